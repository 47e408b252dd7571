/*
 * Checks the option registry: which names and targets it accepts, how an option converts text into
 * its variable, and how values and help are printed. A test registers local variables through
 * add(), looks an option up by name, calls analyze() on it and then reads the variable.
 * Registration problems go to stderr, while analyze() prints nothing and hands its refusal back as
 * text, so that the caller can add where the value came from. Tables of cases use a fresh map and
 * variable per case, with a starting value that shows whether anything was stored.
 */
#include "vemo/param/param_map.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/capture.h"

namespace {

using vemo::BoolSwitch;
using vemo::NegateBool;
using vemo::NegateSwitch;
using vemo::ParamMap;

// Reports of the registry may start with "param_map.cpp:<line>"; tests
// compare the rest exactly.
std::string withoutLocation(const std::string& text) {
  // The line number changes with edits to param_map.cpp, so it is replaced by a fixed mark before
  // comparing.
  return std::regex_replace(text, std::regex("param_map\\.cpp:[0-9]+"), "<loc>");
}

TEST(ParamMap, RefusesBadOrDuplicateNames) {
  struct Case {
    std::string long_name;
    std::string short_name;
    bool accepted;
    std::string report;
  };
  // Every case registers against a map that already holds "port" / "p".
  const std::vector<Case> cases = {
      {"port", "", false,
       " ***ERROR***  the option name [port] or [] has already been registered.\n"},
      {"other", "p", false,
       " ***ERROR***  the option name [other] or [p] has already been registered.\n"},
      {"other", "", true, ""},
      {"p", "port", true, ""},  // long and short names live in separate indexes
      {"same", "same", true, ""},
      {"a=b", "", false,
       " ***ERROR***  the option name [a=b] or [] contains an illegal character '='.\n"},
      {"other", "=", false,
       " ***ERROR***  the option name [other] or [=] contains an illegal character '='.\n"},
      {"-", "", false, " ***ERROR***  '-' cannot be used as the option name.\n"},
      {"other", "-", false, " ***ERROR***  '-' cannot be used as the option name.\n"},
      {"-abc", "", true, ""},
      {"", "x", false,
       "<loc> ***ERROR*** ParamMap::add(). Empty parameter name! parameter was not registered.\n"},
  };
  for (const Case& c : cases) {
    ParamMap map;
    int port = 1;
    int other = 2;
    map.add()("port", "p", &port, "");
    std::string report;
    {
      vemo_test::CaptureStderr err;
      // Capturing covers just this second registration, and the block ends it before the checks
      // run.
      map.add()(c.long_name, c.short_name, &other, "");
      report = withoutLocation(err.str());
    }
    EXPECT_EQ(report, c.report) << c.long_name << " / " << c.short_name;
    // A refused duplicate still finds an option under its long name: for "port", analyze("9")
    // succeeds but writes to port and leaves other at 2. The test on other == 9 tells the two
    // registrations apart.
    EXPECT_EQ(map.findLongName(c.long_name) != nullptr &&
                  map.findLongName(c.long_name)->analyze("9") && other == 9,
              c.accepted)
        << c.long_name << " / " << c.short_name;
    // The first registration keeps its variable whatever happened.
    ASSERT_TRUE(map.findLongName("port"));
    // The check above may have set port to 9, so a new value is stored here to show that the name
    // still leads to the first variable.
    EXPECT_TRUE(map.findLongName("port")->analyze("7"));
    EXPECT_EQ(port, 7) << c.long_name << " / " << c.short_name;
    ASSERT_TRUE(map.findShortName("p"));
    // Holds also after the long name "p" was registered with the short name "port", since each
    // index is searched on its own.
    EXPECT_EQ(map.findShortName("p")->longName(), "port") << c.long_name << " / " << c.short_name;
  }
}

// An empty short name means there is none. It is not entered in the index, so two such options do
// not collide and a search for "" finds nothing.
TEST(ParamMap, AcceptsSeveralOptionsWithoutShortName) {
  ParamMap map;
  int a = 0;
  int b = 0;
  vemo_test::CaptureStderr err;
  map.add()("a", "", &a, "")("b", "", &b, "");
  EXPECT_EQ(err.str(), "");
  EXPECT_TRUE(map.findLongName("a"));
  EXPECT_TRUE(map.findLongName("b"));
  EXPECT_FALSE(map.findShortName(""));
}

TEST(ParamMap, RefusesNullTargetsAndNullOptions) {
  ParamMap map;
  vemo_test::CaptureStderr err;
  // The casts give each null pointer a type, which picks the overload of the option kind; a bare
  // nullptr would not say which one is meant.
  map.add()("b", "", static_cast<bool*>(nullptr), "")("i", "", static_cast<int*>(nullptr), "")(
      "d", "", static_cast<double*>(nullptr), "")("s", "", static_cast<std::string*>(nullptr), "")(
      "ns", "", NegateSwitch(nullptr), "")("nb", "", NegateBool(nullptr), "");
  map.add(ParamMap::ParamPtr());
  EXPECT_EQ(withoutLocation(err.str()),
            "***ERROR*** detected null pointer for the option b\n"
            "***ERROR*** detected null pointer for the option i\n"
            "***ERROR*** detected null pointer for the option d\n"
            "***ERROR*** detected null pointer for the option s\n"
            "***ERROR*** detected null pointer for the option ns\n"
            "***ERROR*** detected null pointer for the option nb\n"
            "<loc> ***ERROR*** ParamMap::add(). detected null ParamPtr.\n");
  // A refused option must leave no entry behind, or a later analyze() would write through a null
  // pointer.
  EXPECT_TRUE(map.longNameMap().empty());
}

TEST(ParamMap, FindsNamesExactly) {
  ParamMap map;
  int port = 0;
  map.add()("port", "p", &port, "");
  EXPECT_TRUE(map.findLongName("port"));
  EXPECT_TRUE(map.findShortName("p"));
  // Tries a change of case, a missing last letter, one letter too many, the short name and the
  // empty name; a search by prefix or without regard to case would find some of them.
  for (const char* name : {"Port", "por", "ports", "p", ""}) {
    EXPECT_FALSE(map.findLongName(name)) << name;
  }
  for (const char* name : {"P", "port", ""}) {
    EXPECT_FALSE(map.findShortName(name)) << name;
  }
}

TEST(ParamGenericInt, ConvertsOnlyWholeDecimalTextWithinItsRange) {
  struct Case {
    std::string text;
    vemo::IntRange range;
    std::string refusal;  // empty when stored
    int value;            // expected afterwards; 42 is the value before
  };
  const vemo::IntRange any;
  const vemo::IntRange port{1, 65535};
  const std::string not_int = "not an integer";
  // Text is converted first and checked against the range afterwards. So "2147483648", one above
  // the largest int, is "not an integer", while "65536" converts and is then "outside 1..65535".
  // "010" is read as decimal 10, not as octal 8. A range open at one end, such as 10 up to the
  // largest int, names just the end that was missed.
  const std::vector<Case> cases = {
      {"6000", any, "", 6000},
      {"+12", any, "", 12},
      {"-12", any, "", -12},
      {"010", any, "", 10},
      {"-2147483648", any, "", std::numeric_limits<int>::min()},
      {"", any, "no value", 42},
      {" 5", any, not_int, 42},
      {"5 ", any, not_int, 42},
      {"5\t", any, not_int, 42},
      {"5x", any, not_int, 42},
      {"0x10", any, not_int, 42},
      {"1.0", any, not_int, 42},
      {"2147483648", any, not_int, 42},
      {"-", any, not_int, 42},
      {"five", any, not_int, 42},
      {"1", port, "", 1},
      {"65535", port, "", 65535},
      {"0", port, "outside 1..65535", 42},
      {"65536", port, "outside 1..65535", 42},
      {"-1", port, "outside 1..65535", 42},
      {"9", {10, std::numeric_limits<int>::max()}, "less than 10", 42},
      {"5", {std::numeric_limits<int>::min(), 4}, "more than 4", 42},
      {std::string(vemo::MAX_VALUE_LENGTH + 1, '1'), any, "longer than 4096 characters", 42},
  };
  for (const Case& c : cases) {
    ParamMap map;
    int value = 42;
    map.add()("n", "", &value, "", c.range);
    vemo_test::CaptureStderr err;
    // Starting from "unset" shows that analyze() also clears the refusal when it succeeds.
    std::string refusal = "unset";
    EXPECT_EQ(map.findLongName("n")->analyze(c.text, &refusal), c.refusal.empty())
        << "[" << c.text << "]";
    EXPECT_EQ(refusal, c.refusal) << "[" << c.text << "]";
    // A refused text must leave the variable at 42, so an option keeps its earlier value after a
    // bad one.
    EXPECT_EQ(value, c.value) << "[" << c.text << "]";
    // The caller reports, naming where the value came from.
    EXPECT_EQ(err.str(), "") << "[" << c.text << "]";
  }
}

TEST(ParamGenericDouble, ConvertsOnlyWholeFiniteNumbers) {
  struct Case {
    std::string text;
    std::string refusal;  // empty when stored
    double value;         // expected afterwards; 0.25 is the value before
  };
  const std::string bad = "not a number";
  // The whole text has to be used up, so "1e", with no exponent digits, and "1.5x" fail. "1e400"
  // is beyond the range of a double, and words for infinity or NaN are refused as well, which
  // keeps the stored values finite.
  const std::vector<Case> cases = {
      {"13", "", 13.0},   {"1.5", "", 1.5},    {"-1.5", "", -1.5},       {".5", "", 0.5},
      {"5.", "", 5.0},    {"1e3", "", 1000.0}, {"", "no value", 0.25},   {" 1", bad, 0.25},
      {"1 ", bad, 0.25},  {"1.5x", bad, 0.25}, {"1e", bad, 0.25},        {"1e400", bad, 0.25},
      {"inf", bad, 0.25}, {"nan", bad, 0.25},  {"-infinity", bad, 0.25},
  };
  for (const Case& c : cases) {
    ParamMap map;
    double value = 0.25;
    map.add()("x", "", &value, "");
    vemo_test::CaptureStderr err;
    std::string refusal = "unset";
    EXPECT_EQ(map.findLongName("x")->analyze(c.text, &refusal), c.refusal.empty())
        << "[" << c.text << "]";
    EXPECT_EQ(refusal, c.refusal) << "[" << c.text << "]";
    // Exact comparison works because these values, such as 0.5 and 1.5, have exact binary forms.
    EXPECT_EQ(value, c.value) << "[" << c.text << "]";
    EXPECT_EQ(err.str(), "") << "[" << c.text << "]";
  }
}

TEST(ParamGenericString, KeepsAServerNameToTheServersCharactersAndLength) {
  struct Case {
    std::string text;
    bool ok;
  };
  // The explicit length 7 keeps the NUL inside "Dor\0vel"; without it the text would end at "Dor"
  // and be accepted. "\xc3\xb6" is one accented letter in UTF-8, but its bytes are not among the
  // allowed characters.
  const std::vector<Case> cases = {
      {"Dorvel", true},
      {"team_A-2", true},
      {"123456789012345", true},  // the server reads 15 characters
      {"1234567890123456", false},
      {"", false},
      {"((((", false},
      {"Dor)(vel", false},
      {"Dor vel", false},
      {std::string("Dor\0vel", 7), false},
      {"Dor+vel", false},
      {"D\xc3\xb6r", false},
  };
  for (const Case& c : cases) {
    ParamMap map;
    std::string value = "old";
    // ServerName{15} limits this one option; the test after this one registers a plain string that
    // takes any of its texts.
    map.add()("t", "", &value, "", vemo::ServerName{15});
    std::string refusal;
    EXPECT_EQ(map.findLongName("t")->analyze(c.text, &refusal), c.ok) << "[" << c.text << "]";
    EXPECT_EQ(refusal, c.ok ? "" : "not a name of 1 to 15 letters, digits, '-' or '_'")
        << "[" << c.text << "]";
    EXPECT_EQ(value, c.ok ? c.text : "old") << "[" << c.text << "]";
  }
}

TEST(ParamGenericString, TakesTheWholeTextUntouched) {
  // A plain string accepts even the empty text, which the number and valued bool options refuse as
  // "no value". Blanks, "=" and quotes are stored without trimming or unquoting.
  for (const std::string text : {"", " spaced value ", "a=b", "\"quoted\""}) {
    ParamMap map;
    std::string value = "old";
    map.add()("s", "", &value, "");
    // The refusal argument may be left out when only the result matters.
    EXPECT_TRUE(map.findLongName("s")->analyze(text)) << "[" << text << "]";
    EXPECT_EQ(value, text);
  }
}

// Runs analyze on a fresh option of the given kind with the variable at
// `before` and returns (result, variable afterwards, refusal).
struct BoolOutcome {
  bool ok;
  bool value;
  // Holds the refusal text from analyze(), empty when the value was stored; captured stderr is
  // checked separately in analyzeBool.
  std::string report;
};

// The negated kinds store the opposite of what the text says. The two switch kinds also accept an
// empty text, which the other two refuse.
enum class BoolKind { Bool, NegatedBool, Switch, NegatedSwitch };

// Registers one option "f" of the given kind, so that a table row can pick the kind as data
// although each kind is a different type in the call to add().
BoolOutcome analyzeBool(BoolKind kind, const std::string& text, bool before) {
  ParamMap map;
  bool value = before;
  switch (kind) {
    case BoolKind::Bool:
      map.add()("f", "", &value, "");
      break;
    case BoolKind::NegatedBool:
      map.add()("f", "", NegateBool(&value), "");
      break;
    case BoolKind::Switch:
      map.add()("f", "", BoolSwitch(&value), "");
      break;
    case BoolKind::NegatedSwitch:
      map.add()("f", "", NegateSwitch(&value), "");
      break;
  }
  // Capturing starts after registration, so the check below concerns analyze() alone.
  vemo_test::CaptureStderr err;
  std::string refusal;
  const bool ok = map.findLongName("f")->analyze(text, &refusal);
  EXPECT_EQ(err.str(), "") << "[" << text << "]";
  return {ok, value, refusal};
}

// One analyze call on a fresh option of kind, its variable at `before`
// first, and the outcome expected.
struct BoolCase {
  BoolKind kind;
  std::string text;
  bool before;
  BoolOutcome expected;
};

// Compares the variable for refused texts too, where it must still be at its starting value.
void expectAnalyzed(const std::vector<BoolCase>& cases) {
  for (const BoolCase& c : cases) {
    const BoolOutcome got = analyzeBool(c.kind, c.text, c.before);
    EXPECT_EQ(got.ok, c.expected.ok) << "[" << c.text << "]";
    EXPECT_EQ(got.value, c.expected.value) << "[" << c.text << "]";
    EXPECT_EQ(got.report, c.expected.report) << "[" << c.text << "]";
  }
}

TEST(ParamGenericBool, AcceptsExactTrueAndFalseWords) {
  const std::string bad = "not one of true, on, 1, yes, false, off, 0, no";
  // For accepted texts the variable starts at the opposite of the expected value, so a missing
  // store fails the test. For example, a NegatedBool given "off" goes from false to true. Words
  // match exactly: "Yes", "TRUE" and "true " with a trailing blank are refused.
  expectAnalyzed({
      {BoolKind::Bool, "true", false, {true, true, ""}},
      {BoolKind::Bool, "on", false, {true, true, ""}},
      {BoolKind::Bool, "1", false, {true, true, ""}},
      {BoolKind::Bool, "yes", false, {true, true, ""}},
      {BoolKind::Bool, "false", true, {true, false, ""}},
      {BoolKind::Bool, "off", true, {true, false, ""}},
      {BoolKind::Bool, "0", true, {true, false, ""}},
      {BoolKind::Bool, "no", true, {true, false, ""}},
      {BoolKind::Bool, "", true, {false, true, "no value"}},
      {BoolKind::Bool, "Yes", false, {false, false, bad}},
      {BoolKind::Bool, "TRUE", false, {false, false, bad}},
      {BoolKind::Bool, "true ", false, {false, false, bad}},
      {BoolKind::Bool, "2", true, {false, true, bad}},
      {BoolKind::NegatedBool, "true", true, {true, false, ""}},
      {BoolKind::NegatedBool, "off", false, {true, true, ""}},
      {BoolKind::NegatedBool, "", true, {false, true, "no value"}},
      {BoolKind::NegatedBool, "maybe", true, {false, true, bad}},
  });
}

TEST(ParamSwitch, TurnsOnWhenGivenAloneAndHonoursNegation) {
  const std::string bad = "not one of true, on, 1, yes, false, off, 0, no";
  // An empty text stands for a switch given alone. It sets a Switch to true and a NegatedSwitch to
  // false, while an explicit "no" turns the NegatedSwitch's variable to true.
  expectAnalyzed({
      {BoolKind::Switch, "", false, {true, true, ""}},
      {BoolKind::Switch, "on", false, {true, true, ""}},
      {BoolKind::Switch, "yes", false, {true, true, ""}},
      {BoolKind::Switch, "0", true, {true, false, ""}},
      {BoolKind::Switch, "false", true, {true, false, ""}},
      {BoolKind::Switch, "On", false, {false, false, bad}},
      {BoolKind::NegatedSwitch, "", true, {true, false, ""}},
      {BoolKind::NegatedSwitch, "no", false, {true, true, ""}},
      {BoolKind::NegatedSwitch, "x", true, {false, true, bad}},
  });
}

TEST(ParamMap, PrintsFormatsAndValuesOfEveryKind) {
  ParamMap map;
  int port = 6000;
  double version = 13.0;
  // Shows the default stream precision of six significant digits: one third prints as 0.333333,
  // and 13.0 prints as 13.
  double ratio = 1.0 / 3.0;
  std::string host = "local host";
  bool use_eye = true;
  bool quiet = true;  // negated bool: prints the inverse
  bool debug = false;
  bool no_log = true;  // negated switch: prints the inverse
  map.add()("port", "p", &port, "")("version", "", &version, "")("ratio", "", &ratio, "")(
      "host", "h", &host, "")("use_eye", "", &use_eye, "")("verbose", "", NegateBool(&quiet), "")(
      "debug", "d", BoolSwitch(&debug), "")("log", "", NegateSwitch(&no_log), "");

  // Values come out in the order of registration, not sorted by name. Strings are quoted so that
  // blanks stay visible, valued bools print true or false, and switches print on or off.
  std::ostringstream values;
  map.printValues(values);
  EXPECT_EQ(values.str(),
            "port\t6000\nversion\t13\nratio\t0.333333\nhost\t\"local host\"\nuse_eye\ttrue\n"
            "verbose\tfalse\ndebug\toff\nlog\toff\n");

  std::ostringstream formats;
  // printFormat returns the stream it was given, which allows the "|" to be chained after it. The
  // format shows the short name only if there is one, and leaves out "<Value>" for switches.
  map.findLongName("port")->printFormat(formats) << '|';
  map.findLongName("version")->printFormat(formats) << '|';
  map.findLongName("debug")->printFormat(formats) << '|';
  map.findLongName("log")->printFormat(formats);
  EXPECT_EQ(formats.str(), "--port [ -p ] <Value>|--version <Value>|--debug [ -d ]|--log");
  EXPECT_TRUE(map.findLongName("debug")->isSwitch());
  EXPECT_FALSE(map.findLongName("use_eye")->isSwitch());
}

TEST(ParamMap, RemoveDropsTheOptionFromEveryIndex) {
  ParamMap map;
  int a = 0;
  int b = 0;
  map.add()("alpha", "a", &a, "")("beta", "b", &b, "");
  vemo_test::CaptureStderr err;
  map.remove("alpha");
  // Removing an unknown name does nothing and reports nothing; the captured text is still empty at
  // the end of the test.
  map.remove("unknown");
  EXPECT_FALSE(map.findLongName("alpha"));
  EXPECT_FALSE(map.findShortName("a"));
  EXPECT_TRUE(map.findShortName("b"));
  std::ostringstream values;
  map.printValues(values);
  EXPECT_EQ(values.str(), "beta\t0\n");
  // Both names are free again.
  map.add()("alpha", "a", &b, "");
  EXPECT_EQ(err.str(), "");
  // Both indexes must lead to the same option object; a leftover short-name entry would have made
  // the second registration of "a" a duplicate.
  EXPECT_EQ(map.findShortName("a"), map.findLongName("alpha"));
}

TEST(ParamMapHelp, PrintsCaptionHeadsDefaultsAndDescriptions) {
  {
    // With no options, a caption still prints its own line; without a caption just the leading
    // line feed remains.
    ParamMap empty("Coach options");
    std::ostringstream os;
    empty.printHelp(os, true);
    EXPECT_EQ(os.str(), "\n Coach options:\n");
  }
  {
    ParamMap no_caption;
    std::ostringstream os;
    no_caption.printHelp(os, false);
    EXPECT_EQ(os.str(), "\n");
  }
  ParamMap map("System options");
  int port = 6000;
  bool help = false;
  map.add()("port", "p", &port, "server port number.")("help", "", BoolSwitch(&help), "");
  // Heads: "  --port [ -p ] <Value> (=6000)" is 31 long, so the column is 32.
  std::ostringstream with_default;
  // The second argument adds the current value as "(=6000)" or "(=off)". An option with an empty
  // description ends right after its head, without padding, while each printed word of a
  // description is followed by one blank, also at the end of a line.
  map.printHelp(with_default, true);
  EXPECT_EQ(with_default.str(),
            "\n System options:\n"
            "  --port [ -p ] <Value> (=6000) server port number. \n"
            "  --help (=off)\n");
  // Short heads still pad to the minimum column of 23.
  std::ostringstream without_default;
  map.printHelp(without_default, false);
  EXPECT_EQ(without_default.str(),
            "\n System options:\n"
            "  --port [ -p ] <Value> server port number. \n"
            "  --help\n");
}

TEST(ParamMapHelp, WrapsDescriptionsAtColumn80) {
  ParamMap map("Wrap");
  int value = 0;
  bool flag = false;
  std::string words;
  for (int i = 0; i < 40; ++i) {
    // Word lengths run from 1 to 7 letters and every fifth word is followed by a tab instead of a
    // blank. The 40 words and their separators make 195 characters, far more than the 57 columns
    // left between column 23 and column 80, so the text has to wrap.
    words += std::string(1 + i % 7, static_cast<char>('a' + i % 26)) + (i % 5 == 0 ? "\t" : " ");
  }
  map.add()("value", "", &value, words.c_str())("flag", "", BoolSwitch(&flag), "one\ntwo");
  std::ostringstream os;
  map.printHelp(os, false);

  // Column: "  --value <Value>" is shorter than 22, so descriptions start at 23.
  const std::size_t width = 23;
  std::istringstream lines(os.str());
  std::string line;
  std::vector<std::string> body;
  while (std::getline(lines, line)) {
    body.push_back(line);
  }
  ASSERT_GE(body.size(), 5u);
  EXPECT_EQ(body[0], "");
  EXPECT_EQ(body[1], " Wrap:");
  // The head has 17 characters, so 6 blanks bring it to 23.
  EXPECT_EQ(body[2].substr(0, width), "  --value <Value>" + std::string(width - 17, ' '));
  std::string rebuilt;
  std::size_t i = 2;
  // Walks the lines of the first description up to the head of the next option, and leaves i at
  // that line for the checks below. Continuation lines, those after index 2, must start with 23
  // blanks.
  for (; i < body.size() && body[i].compare(0, 8, "  --flag") != 0; ++i) {
    if (i > 2) {
      EXPECT_EQ(body[i].substr(0, width), std::string(width, ' ')) << body[i];
    }
    // A line holds more than one word only when they all end by column 80.
    const std::string text = body[i].substr(width);
    // If the first blank is also the last character, the line holds a single word, which may run
    // past the edge because it cannot be broken.
    if (text.find(' ') != text.length() - 1) {
      EXPECT_LE(body[i].length(), 81u) << body[i];  // the last word is followed by one blank
    }
    rebuilt += text;
  }
  // One unwrapped line would leave i at 3.
  EXPECT_GT(i, 3u) << "description was not wrapped";
  std::istringstream expected_words(words);
  std::string word;
  std::string expected;
  // Extraction splits at tabs and blanks alike, so the expected text has one blank after each
  // word, as the help prints it.
  while (expected_words >> word) {
    expected += word + ' ';
  }
  EXPECT_EQ(rebuilt, expected);
  // Stops the test if the line for "--flag" was not found, since body[i] would then be out of
  // range.
  ASSERT_LT(i, body.size());
  // The line feed in "one\ntwo" counts as a blank between words and does not break the line. The
  // head of 8 characters gets 15 blanks to reach column 23.
  EXPECT_EQ(body[i], "  --flag" + std::string(width - 8, ' ') + "one two ");
}

TEST(ParamMapHelp, BreaksTheLineAfterVeryWidePadding) {
  ParamMap map;
  int a = 0;
  int b = 0;
  const std::string long_name(80, 'x');
  // The first option has a wide head and no description, so it sets the column but prints no
  // padding itself. In the second, "short" follows the break without indentation, and "text" is
  // then indented by the full 93 blanks.
  map.add()(long_name, "", &a, "")("b", "", &b, "short text");
  std::ostringstream os;
  map.printHelp(os, false);
  // Heads: "  --xxx... <Value>" is 92 long, so the column is 93; "  --b <Value>"
  // is 13 long and needs 80 blanks, more than 74: the description follows on
  // the next line. The column is still counted from 93, so every further word
  // starts a new, indented line.
  EXPECT_EQ(os.str(), "\n  --" + long_name + " <Value>\n  --b <Value>" + std::string(80, ' ') +
                          "\nshort \n" + std::string(93, ' ') + "text \n");
}

TEST(ParamMap, NamesTheNearestLongNameOfASlip) {
  ParamMap map;
  int n = 0;
  // All options share one variable, since only their long names matter here.
  map.add()("compression", "", &n, "")("port", "p", &n, "")("host", "h", &n, "")("interval_msec",
                                                                                 "", &n, "");
  // The closest name wins: "pot" needs one added letter to become "port" but two changes to become
  // "host". A long name tolerates more slips, as "intervall_msek" has one letter too many and one
  // wrong. An empty result means that no name is near enough to suggest, which is also the answer
  // for a name of 100000 letters.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"compresion", "compression"},    // a letter dropped
      {"compressions", "compression"},  // one added
      {"prot", "port"},                 // two swapped
      {"intervall_msek", "interval_msec"},
      {"hots", "host"},
      {"pot", "port"},
      {"xyz", ""},  // near nothing
      {"hose_port", ""},
      {"", ""},
      {std::string(100000, 'p'), ""},
  };
  for (const auto& c : cases) {
    // The substr keeps the failure message short for the very long name.
    EXPECT_EQ(map.nearestLongName(c.first), c.second) << c.first.substr(0, 20);
  }
}

}  // namespace
