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
  explicit TempFile(const std::string& content)
      : M_path(testing::TempDir() + "conf_file_parser_test_" +
               testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf") {
    std::ofstream out(M_path, std::ios::binary);
    out << content;
  }
  ~TempFile() { std::remove(M_path.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return M_path; }

 private:
  std::string M_path;
};

struct Options {
  int port = 6000;
  double version = 13.0;
  std::string host = "localhost";
  bool use_eye = true;
  bool debug = false;
  ParamMap map;

  Options() {
    map.add()("port", "p", &port, "")("version", "v", &version, "")("host", "h", &host, "")(
        "use_eye", "", &use_eye, "")("debug", "", BoolSwitch(&debug), "");
  }
};

struct Outcome {
  bool result;
  std::string report;
};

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
  };
  const std::vector<Case> cases = {
      {"port 7000", 7000},
      {"port:7000", 7000},
      {"port=7000", 7000},
      {"port : 7000", 7000},
      {"  port\t= 7000", 7000},
      {"port 7000 8000", 7000},
      {"port 7000\r", 7000},
      {"port 7000 # note", 7000},
      {"# port 7000", 6000},
      {"   ; port 7000", 6000},
      {"\t// port 7000", 6000},
      {"/ port 7000", 6000},
      {"Port 7000", 6000},
      {"p 7000", 6000},  // short names are not used in files
      {"", 6000},
      {" \t ", 6000},
      {"unknown 1", 6000},
  };
  for (const Case& c : cases) {
    Options options;
    TempFile file(c.line + "\n");
    const Outcome outcome = parseFile(file.path(), options);
    EXPECT_TRUE(outcome.result) << c.line;
    EXPECT_EQ(outcome.report, "") << c.line;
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

TEST(ConfFileParser, OnlyTheFirstDelimiterSeparates) {
  Options options;
  TempFile file("host := value\n");
  parseFile(file.path(), options);
  EXPECT_EQ(options.host, "=");
}

TEST(ConfFileParser, ReportsBadLinesByNumberAndGoesOn) {
  Options options;
  const std::string long_value(100000, '9');
  TempFile file(
      "# comment counts as a line\n"
      "port 70x0\n"
      "use_eye\n"  // a valued bool alone has an empty value
      "debug maybe\n"
      "port " +
      long_value + "\n" + "version 1 2\n");
  const Outcome outcome = parseFile(file.path(), options);
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(outcome.report,
            "bad lexical cast: source type value could not be interpreted as target  [70x0]\n"
            "***ERROR*** ConfFileParser. Parse error at line 2 name=[port] value=[70x0]\n"
            "***ERROR*** ConfFileParser. Parse error at line 3 name=[use_eye] value=[]\n"
            "<loc> ***ERROR*** Unexpected value string: type switch. [maybe]\n"
            "***ERROR*** ConfFileParser. Parse error at line 4 name=[debug] value=[maybe]\n"
            "bad lexical cast: source type value could not be interpreted as target  [" +
                long_value + "]\n" +
                "***ERROR*** ConfFileParser. Parse error at line 5 name=[port] value=[" +
                long_value + "]\n");
  EXPECT_EQ(options.port, 6000);
  EXPECT_TRUE(options.use_eye);
  EXPECT_FALSE(options.debug);
  EXPECT_DOUBLE_EQ(options.version, 1.0);  // later lines still apply
}

TEST(ConfFileParser, SurvivesBinaryJunk) {
  Options options;
  std::string junk =
      "\x7f"
      "ELF\x02\x01\x01\0\0\0\n\xff\xfe\0port\0 1\n"s;
  junk += "port \0\x01\n"s;
  junk += "\x80\x81\x82 \x83\n";
  junk += "port 7002\n";
  junk += std::string(5000, '\0');  // no final line end
  TempFile file(junk);
  const Outcome outcome = parseFile(file.path(), options);
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(options.port, 7002);
  // Only the line naming a known option with a bad value is reported.
  EXPECT_EQ(outcome.report,
            "bad lexical cast: source type value could not be interpreted as target  [" +
                "\0\x01"s + "]\n" +
                "***ERROR*** ConfFileParser. Parse error at line 3 name=[port] value=[" +
                "\0\x01"s + "]\n");
}

TEST(ConfFileParser, AppliesOnlyLinesOfItsGroup) {
  struct Case {
    std::string line;
    int port;
  };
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
  Outcome outcome = parseFile(missing, options);
  EXPECT_FALSE(outcome.result);
  EXPECT_EQ(outcome.report,
            "***ERROR*** ConfFileParser. Failed to open config file [" + missing + "]\n");

  // A directory opens but cannot be read to its end.
  const std::string dir = VEMO_SOURCE_DIR;
  outcome = parseFile(dir, options);
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(outcome.report,
            "***ERROR*** ConfFileParser. Parser did not reach the end of file. [" + dir + "]\n");
  EXPECT_EQ(options.port, 6000);
}

}  // namespace
