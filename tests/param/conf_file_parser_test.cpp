/*
 * Writes real configuration files to the test temp directory, parses them, and checks which option
 * values change and what is reported on stderr. A test puts text into a TempFile, gives its path
 * and a fresh Options to parseFile, and compares the returned Outcome and the variables in Options
 * with what it expects. The map in Options writes through the addresses registered in it, so a
 * changed member shows that a line was applied. The values in the files differ from the defaults,
 * such as port 6000, so an ignored line shows as well.
 */
#include "vemo/param/conf_file_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "vemo/param/param_map.h"

namespace {

using vemo::BoolSwitch;
using vemo::ConfFileParser;
using vemo::ParamMap;
using namespace std::string_literals;

// A configuration file that exists for the lifetime of the object.
class TempFile {
 public:
  // The running test's name is part of the path, so tests do not overwrite each other's files. Two
  // objects alive in the same test would share one path, which is why the loops below create one
  // per pass.
  explicit TempFile(const std::string& content)
      : M_path(testing::TempDir() + "conf_file_parser_test_" +
               testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf") {
    // Binary mode keeps "\r", line feeds and NUL bytes exactly as the case wrote them. The stream
    // closes when the constructor ends, so the content is written out before a parser opens the
    // file.
    std::ofstream out(M_path, std::ios::binary);
    out << content;
  }
  ~TempFile() { std::remove(M_path.c_str()); }
  // A copy would remove the file while the other object still names it.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return M_path; }

 private:
  std::string M_path;
};

// The map stores into the members of this very object, so parseFile takes it by reference and the
// test reads the results from the same object.
struct Options {
  int port = 6000;
  double version = 13.0;
  std::string host = "localhost";
  bool use_eye = true;
  bool debug = false;
  ParamMap map;

  Options() {
    // use_eye needs a value while debug is a switch, so "debug" alone turns it on and "use_eye"
    // alone is refused. The range on port makes 70000 a readable integer that is still refused.
    map.add()("port", "p", &port, "", vemo::IntRange{1, 65535})("version", "v", &version, "")(
        "host", "h", &host, "")("use_eye", "", &use_eye, "")("debug", "", BoolSwitch(&debug), "");
  }
};

struct Outcome {
  bool result;
  std::string report;
};

// Capturing starts before the parser is built, so reports from construction and from parsing are
// both caught. The characters in ":=" may part a name from its value in addition to blanks, and an
// empty group reads lines without a "group::" prefix.
Outcome parseFile(const std::string& path, Options& options, const std::string& group = "") {
  vemo_test::CaptureStderr err;
  ConfFileParser parser(path, ":=", group);
  const bool result = parser.parse(options.map);
  return {result, std::regex_replace(err.str(), std::regex("param_map\\.cpp:[0-9]+"), "<loc>")};
}

TEST(ConfFileParser, ReadsNameValueLinesWithAnyDelimiter) {
  struct Case {
    std::string line;
    int port;
    std::string report;  // after the file's path and line number
  };
  // The value is the first word after the delimiter, so "7000 8000", "7000\r" and "7000 # note"
  // all give 7000. A comment mark counts at the start of a line, after optional blanks; a single
  // "/" is read as a name.
  const std::vector<Case> cases = {
      {"port 7000", 7000, ""},
      {"port:7000", 7000, ""},
      {"port=7000", 7000, ""},
      {"port : 7000", 7000, ""},
      {"  port\t= 7000", 7000, ""},
      {"port 7000 8000", 7000, ""},
      {"port 7000\r", 7000, ""},
      {"port 7000 # note", 7000, ""},
      {"# port 7000", 6000, ""},
      {"   ; port 7000", 6000, ""},
      {"\t// port 7000", 6000, ""},
      {"/ port 7000", 6000, "unknown option [/]"},
      {"Port 7000", 6000, "unknown option [Port], nearest known [port]"},
      {"prot 7000", 6000, "unknown option [prot], nearest known [port]"},
      {"p 7000", 6000, "unknown option [p]"},  // short names are not used in files
      {"", 6000, ""},
      {" \t ", 6000, ""},
      {"unknown 1", 6000, "unknown option [unknown]"},
  };
  for (const Case& c : cases) {
    Options options;
    TempFile file(c.line + "\n");
    const Outcome outcome = parseFile(file.path(), options);
    // An unknown name is a warning only: the file may serve other programs too.
    EXPECT_TRUE(outcome.result) << c.line;
    EXPECT_EQ(outcome.report, c.report.empty() ? ""
                                               : "***WARNING*** ConfFileParser. [" + file.path() +
                                                     "] line 1: " + c.report + "\n")
        << c.line;
    EXPECT_EQ(options.port, c.port) << c.line;
  }
}

TEST(ConfFileParser, ReadsAWholeFile) {
  Options options;
  TempFile file(
      "# coach settings\n"
      "\n"
      "port : 7001\n"
      "version = 9.5\n"
      "host\tserver.example extra words\n"
      "use_eye off\n"
      "debug\n");
  const Outcome outcome = parseFile(file.path(), options);
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(outcome.report, "");
  EXPECT_EQ(options.port, 7001);
  EXPECT_DOUBLE_EQ(options.version, 9.5);
  EXPECT_EQ(options.host, "server.example");
  EXPECT_FALSE(options.use_eye);
  EXPECT_TRUE(options.debug);
}

// The ":" ends the name, so the "=" after it already belongs to the value. The value is the first
// word, "=", and "value" is dropped as an extra word.
TEST(ConfFileParser, OnlyTheFirstDelimiterSeparates) {
  Options options;
  TempFile file("host := value\n");
  parseFile(file.path(), options);
  EXPECT_EQ(options.host, "=");
}

TEST(ConfFileParser, ReportsBadLinesByNumberAndGoesOn) {
  Options options;
  // With "port " in front this line has 5005 characters, within the line bound of 8192, so it is
  // read; the value is then refused for passing 4096 characters.
  const std::string long_value(5000, '9');
  TempFile file(
      "# comment counts as a line\n"
      "port 70x0\n"
      "use_eye\n"  // a valued bool alone has an empty value
      "debug maybe\n"
      "port " +
      long_value + "\n" + "version 1 2\n" + "host " + std::string(9000, 'h') + "\n" +
      "port 70000\n");
  const Outcome outcome = parseFile(file.path(), options);
  EXPECT_FALSE(outcome.result);
  const std::string at = "***ERROR*** ConfFileParser. [" + file.path() + "] line ";
  EXPECT_EQ(outcome.report,
            at + "2: invalid value. name=[port] value=[70x0]: not an integer\n" + at +
                "3: invalid value. name=[use_eye] value=[]: no value\n" + at +
                "4: invalid value. name=[debug] value=[maybe]: not one of true, on, 1, yes, "
                "false, off, 0, no\n" +
                at + "5: invalid value. name=[port] value=[" + std::string(80, '9') +
                "...]: longer than 4096 characters\n" + at +
                "7: a line of 9005 characters, longer than 8192, skipped: [host " +
                std::string(75, 'h') + "...]\n" + at +
                "8: invalid value. name=[port] value=[70000]: outside 1..65535\n");
  EXPECT_EQ(options.port, 6000);
  EXPECT_TRUE(options.use_eye);
  EXPECT_FALSE(options.debug);
  EXPECT_EQ(options.host, "localhost");
  EXPECT_DOUBLE_EQ(options.version, 1.0);  // later lines still apply
}

TEST(ConfFileParser, HoldsNoMoreThanItsBoundsOfAnyFile) {
  struct Case {
    const char* what;
    std::string content;
    std::string report;  // after the file's path and " line "
    int port;
  };
  const std::size_t max_file = ConfFileParser::MAX_FILE_BYTES;
  // Reading stops at the file's bound before the line's end is found, so the report can only say
  // "more than" instead of an exact length.
  const std::string line_of_more =
      "1: a line of more than " + std::to_string(max_file) + " characters, longer than 8192, ";
  // "port 7003" has 9 characters, so padding it with MAX_LINE_LENGTH - 9 blanks meets the line
  // bound exactly.
  const std::vector<Case> cases = {
      {"a line of exactly the bound is read",
       "port 7003" + std::string(ConfFileParser::MAX_LINE_LENGTH - 9, ' ') + "\n", "", 7003},
      {"a line one longer is skipped, and the next one read",
       std::string(ConfFileParser::MAX_LINE_LENGTH + 1, 'x') + "\nport 7004\n",
       "1: a line of 8193 characters, longer than 8192, skipped: [" + std::string(80, 'x') +
           "...]\n",
       7004},
      {"a line without end is left at the file's bound",
       std::string(max_file + 10, '\0') + "\nport 7005\n",
       line_of_more + "skipped: [" + std::string(80, '\0') + "...]; the file is read no further\n",
       6000},
      {"a file of short lines beyond the bound is read no further",
       [] {
         // One "# a comment\n" is 12 bytes, and the loop stops with the first line that passes the
         // bound. That is line max_file / 12 + 1, the one the report names, so "port 7006" after
         // it is not applied.
         std::string lines;
         while (lines.size() <= ConfFileParser::MAX_FILE_BYTES) lines += "# a comment\n";
         return lines + "port 7006\n";
       }(),
       std::to_string(max_file / 12 + 1) + ": the file is longer than " + std::to_string(max_file) +
           " bytes; it is read no further\n",
       6000},
  };
  for (const Case& c : cases) {
    Options options;
    TempFile file(c.content);
    const Outcome outcome = parseFile(file.path(), options);
    EXPECT_EQ(outcome.result, c.report.empty()) << c.what;
    std::string expected =
        c.report.empty() ? ""
                         : "***ERROR*** ConfFileParser. [" + file.path() + "] line " + c.report;
    // NUL bytes are shown escaped.
    std::string shown;
    // The excerpt is cut to 80 characters before escaping, so 80 NUL bytes become 80 copies of
    // "\x00".
    for (char ch : expected) shown += ch == '\0' ? std::string("\\x00") : std::string(1, ch);
    EXPECT_EQ(outcome.report, shown) << c.what;
    EXPECT_EQ(options.port, c.port) << c.what;
  }
}

TEST(ConfFileParser, SurvivesBinaryJunk) {
  Options options;
  // The literal is split after "\x7f" because a hex escape would otherwise take in the "E" as
  // another digit. The s suffix keeps the text beyond its first NUL byte.
  std::string junk =
      "\x7f"
      "ELF\x02\x01\x01\0\0\0\n\xff\xfe\0port\0 1\n"s;
  junk += "port \0\x01\n"s;
  junk += "\x80\x81\x82 \x83\n";
  junk += "port 7002\n";
  junk += std::string(5000, '\0');  // no final line end
  TempFile file(junk);
  const Outcome outcome = parseFile(file.path(), options);
  EXPECT_FALSE(outcome.result);
  EXPECT_EQ(options.port, 7002);
  // Every report is one line of plain text.
  const std::string at = "ConfFileParser. [" + file.path() + "] line ";
  EXPECT_EQ(
      outcome.report, "***WARNING*** " + at +
                          "1: unknown option [\\x7fELF\\x02\\x01\\x01\\x00\\x00\\x00]\n" +
                          "***WARNING*** " + at + "2: unknown option [\\xff\\xfe\\x00port\\x00]\n" +
                          "***ERROR*** " + at +
                          "3: invalid value. name=[port] value=[\\x00\\x01]: not an integer\n" +
                          "***WARNING*** " + at + "4: unknown option [\\x80\\x81\\x82]\n" +
                          "***WARNING*** " + at + "6: unknown option [" +
                          [] {
                            std::string nuls;
                            for (int i = 0; i < 80; ++i) nuls += "\\x00";
                            return nuls;
                          }() +
                          "...]\n");
}

TEST(ConfFileParser, AppliesOnlyLinesOfItsGroup) {
  struct Case {
    std::string line;
    int port;
  };
  // The group must match as a whole, so "coaches" is not "coach", and a single ":" does not mark a
  // group. Lines without the group are passed over silently, unlike unknown names in an ungrouped
  // file.
  const std::vector<Case> cases = {
      {"coach::port 7000", 7000},     {"  coach :: port : 7000", 7000},
      {"coach\t::\tport=7000", 7000}, {"player::port 7000", 6000},
      {"coaches::port 7000", 6000},   {"port 7000", 6000},
      {"coach:port 7000", 6000},      {"coach::", 6000},
  };
  for (const Case& c : cases) {
    Options options;
    TempFile file(c.line + "\n");
    const Outcome outcome = parseFile(file.path(), options, "coach");
    EXPECT_TRUE(outcome.result) << c.line;
    EXPECT_EQ(outcome.report, "") << c.line;
    EXPECT_EQ(options.port, c.port) << c.line;
  }
}

TEST(ConfFileParser, ReportsFilesThatCannotBeRead) {
  Options options;
  const std::string missing = testing::TempDir() + "conf_file_parser_test_missing.conf";
  // Opening fails here, so the report differs from the one for the directory below, where opening
  // works and reading fails.
  Outcome outcome = parseFile(missing, options);
  EXPECT_FALSE(outcome.result);
  EXPECT_EQ(outcome.report,
            "***ERROR*** ConfFileParser. Failed to open config file [" + missing + "]\n");

  // A directory opens but cannot be read to its end.
  const std::string dir = VEMO_SOURCE_DIR;
  outcome = parseFile(dir, options);
  EXPECT_FALSE(outcome.result);
  EXPECT_EQ(outcome.report,
            "***ERROR*** ConfFileParser. Parser did not reach the end of file. [" + dir + "]\n");
  EXPECT_EQ(options.port, 6000);
}

}  // namespace
