#include "vemo/param/cmd_line_parser.h"

#include <gtest/gtest.h>

#include <list>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "vemo/param/param_map.h"

namespace {

using vemo::BoolSwitch;
using vemo::CmdLineParser;
using vemo::ParamMap;

// Builds a parser the way main does, from an argv-style array.
CmdLineParser fromArgv(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"dorvel_coach"};
  for (const std::string& arg : args) {
    argv.push_back(arg.c_str());
  }
  return CmdLineParser(static_cast<int>(argv.size()), argv.data());
}

std::string printed(const CmdLineParser& parser) {
  std::ostringstream os;
  parser.print(os);
  return os.str();
}

// The options a coach start-up typically registers.
struct CoachOptions {
  int port = 6000;
  std::string host = "localhost";
  std::string team = "team";
  int version = 0;
  bool debug = false;
  bool help = false;
  bool use_eye = true;
  ParamMap map;

  CoachOptions() {
    map.add()("port", "p", &port, "")("host", "h", &host, "")("team_name", "t", &team, "")(
        "debug", "d", BoolSwitch(&debug), "")("use_eye", "", &use_eye, "");
  }
};

TEST(CmdLineParser, PreSplitsAtTheFirstEqualsSign) {
  struct Case {
    std::vector<std::string> args;
    std::string items;  // print() form: each item followed by a blank
  };
  const std::vector<Case> cases = {
      {{"--port=6000"}, "--port 6000 "},
      {{"-p=6000"}, "-p 6000 "},
      {{"--opt=a=b"}, "--opt a=b "},
      {{"--opt==x"}, "--opt =x "},
      {{"--team=\"abc\""}, "--team \"abc\" "},  // the quote comes after the '='
      {{"--te\"am=x"}, "--te\"am=x "},          // a quote before the '=' keeps it whole
      {{"--te'am=x"}, "--te'am=x "},
      {{"--port="}, "--port= "},      // '=' at the end
      {{"=6000"}, "=6000 "},          // '=' at the start
      {{"port=6000"}, "port=6000 "},  // not dash-led
      {{"="}, ""},                    // a lone '=' disappears
      {{"--port", "=", "6000"}, "--port 6000 "},
      {{"a", "", "b"}, "a  b "},
  };
  for (const Case& c : cases) {
    const CmdLineParser parser = fromArgv(c.args);
    EXPECT_EQ(printed(parser), c.items) << c.items;
  }
}

TEST(CmdLineParser, ListConstructorKeepsItemsWhole) {
  const CmdLineParser parser(std::list<std::string>{"--port=6000", "="});
  EXPECT_EQ(printed(parser), "--port=6000 = ");
}

TEST(CmdLineParser, ToleratesEmptyArgv) {
  CmdLineParser none(0, nullptr);
  const char* const argv[] = {"coach", nullptr};
  CmdLineParser with_null(2, argv);
  CoachOptions options;
  EXPECT_TRUE(none.parse(options.map));
  EXPECT_TRUE(with_null.parse(options.map));
  EXPECT_FALSE(none.failed());
}

TEST(CmdLineParser, SetsTheSameValueWhicheverWayItIsWritten) {
  const std::vector<std::vector<std::string>> cases = {
      {"--port", "6500"},
      {"--port=6500"},
      {"-p", "6500"},
      {"-p=6500"},
  };
  for (const std::vector<std::string>& args : cases) {
    CoachOptions options;
    CmdLineParser parser = fromArgv(args);
    vemo_test::CaptureStderr err;
    EXPECT_TRUE(parser.parse(options.map)) << args[0];
    EXPECT_EQ(options.port, 6500) << args[0];
    EXPECT_EQ(parser.count("port"), 1) << args[0];
    EXPECT_FALSE(parser.failed()) << args[0];
    EXPECT_EQ(err.str(), "") << args[0];
  }
}

TEST(CmdLineParser, ConsumesKnownOptionsAndLeavesTheRest) {
  struct Case {
    std::vector<std::string> args;
    std::string left;  // print() form
    std::vector<std::string> positional;
    bool failed;
    std::string report;
  };
  const std::vector<Case> cases = {
      // Switches take no value; the next option is still parsed.
      {{"--debug", "--port", "7000"}, "", {}, false, ""},
      {{"-d", "-h", "server"}, "", {}, false, ""},
      // A negative number is a value, not an option.
      {{"--port", "-7"}, "", {}, false, ""},
      {{"--host", "-.5"}, "", {}, false, ""},
      // Unknown options stay silently, with whatever follows them.
      {{"--unknown", "word", "--debug"}, "--unknown word ", {"word"}, true, ""},
      {{"-x"}, "-x ", {}, true, ""},
      // Positional words stay and do not count as failure; a lone dash is positional.
      {{"file", "-", "--debug"}, "file - ", {"file", "-"}, false, ""},
      {{"--"}, "-- ", {}, true, "***ERROR*** CmdLineParser. Empty parameter name\n"},
      // A valued option with nothing after it, or with another option after
      // it, has no value; it is consumed so that it is not reported twice.
      {{"--port"}, "", {}, false, "***ERROR*** CmdLineParser. No value for [--port]\n"},
      {{"-p"}, "", {}, false, "***ERROR*** CmdLineParser. No value for [--p]\n"},
      {{"--team_name", "-x"},
       "-x ",
       {},
       true,
       "***ERROR*** CmdLineParser. No value for [--team_name]\n"},
      {{"--use_eye", "--debug"},
       "",
       {},
       false,
       "***ERROR*** CmdLineParser. No value for [--use_eye]\n"},
      {{"--host", "--unknown", "7"},
       "--unknown 7 ",
       {"7"},
       true,
       "***ERROR*** CmdLineParser. No value for [--host]\n"},
      // A refused value is reported once, with the reason, and consumed.
      {{"--port", "abc", "--debug"},
       "",
       {},
       false,
       "***ERROR*** CmdLineParser. Invalid value. name=[port] value=[abc]: not an integer\n"},
      {{"-p", "1e3"},
       "",
       {},
       false,
       "***ERROR*** CmdLineParser. Invalid value. name=[p] value=[1e3]: not an integer\n"},
      {{"--use_eye", "maybe"},
       "",
       {},
       false,
       "***ERROR*** CmdLineParser. Invalid value. name=[use_eye] value=[maybe]: not one of true, "
       "on, 1, yes, false, off, 0, no\n"},
      // A long or odd value is shown by its start, one line of plain text.
      {{"--host", std::string(5000, 'h')},
       "",
       {},
       false,
       "***ERROR*** CmdLineParser. Invalid value. name=[host] value=[" + std::string(80, 'h') +
           "...]: longer than 4096 characters\n"},
      {{"--port", "6\n\x01"},
       "",
       {},
       false,
       "***ERROR*** CmdLineParser. Invalid value. name=[port] value=[6\\x0a\\x01]: not an "
       "integer\n"},
  };
  for (const Case& c : cases) {
    CoachOptions options;
    CmdLineParser parser = fromArgv(c.args);
    std::string report;
    {
      vemo_test::CaptureStderr err;
      EXPECT_EQ(parser.parse(options.map), c.left.empty()) << c.args[0];
      report = std::regex_replace(err.str(), std::regex("param_map\\.cpp:[0-9]+"), "<loc>");
    }
    EXPECT_EQ(printed(parser), c.left) << c.args[0];
    EXPECT_EQ(parser.positionalArgs(), c.positional) << c.args[0];
    EXPECT_EQ(parser.failed(), c.failed) << c.args[0];
    EXPECT_EQ(report, c.report) << c.args[0];
    // Every report but the empty name's is of a value.
    EXPECT_EQ(parser.valueRefused(), c.report.find("value") != std::string::npos) << c.args[0];
  }
}

TEST(CmdLineParser, StoresParsedValues) {
  CoachOptions options;
  CmdLineParser parser =
      fromArgv({"-d", "--host=server one", "--team_name", "x", "--port", "-7", "--use_eye", "off"});
  parser.parse(options.map);
  EXPECT_TRUE(options.debug);
  EXPECT_EQ(options.host, "server one");
  EXPECT_EQ(options.team, "x");
  EXPECT_EQ(options.port, -7);
  EXPECT_FALSE(options.use_eye);
}

TEST(CmdLineParser, SwitchTakesATrueOrFalseWordAfterIt) {
  struct Case {
    std::vector<std::string> args;
    bool debug;
    std::string left;  // print() form
  };
  const std::vector<Case> cases = {
      {{"--debug", "false"}, false, ""},
      {{"--debug=false"}, false, ""},
      {{"-d", "off"}, false, ""},
      {{"--debug", "0"}, false, ""},
      {{"--debug", "true"}, true, ""},
      {{"--debug=on"}, true, ""},
      {{"--debug", "1"}, true, ""},
      // Any other word is no value of a switch: the switch turns on and the
      // word is left over.
      {{"--debug", "no"}, true, "no "},
      {{"--debug", "False"}, true, "False "},
      {{"--debug", "--port", "7"}, true, ""},
      {{"--debug", "-1"}, true, "-1 "},
  };
  for (const Case& c : cases) {
    CoachOptions options;
    options.debug = !c.debug;
    CmdLineParser parser = fromArgv(c.args);
    parser.parse(options.map);
    EXPECT_EQ(options.debug, c.debug) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(printed(parser), c.left) << c.args[0] << " " << c.args.back();
    EXPECT_FALSE(parser.valueRefused());
  }
}

TEST(CmdLineParser, ReportsLeftoversWithTheNearestKnownName) {
  struct Case {
    std::vector<std::string> args;
    std::string report;
  };
  const std::vector<Case> cases = {
      // A stray word: the second word of a team name given without quotes.
      {{"-t", "My", "WE"},
       "H ***WARNING*** no option takes the word [WE] (a value of several words needs "
       "quotes)\n"},
      // A name written without its dashes.
      {{"prot", "7"},
       "H ***WARNING*** no option takes the word [prot] (a value of several words needs "
       "quotes), nearest known [--port]\n"
       "H ***WARNING*** no option takes the word [7] (a value of several words needs quotes)\n"},
      // A slip in the name of an option, known to either map; the word after
      // an unknown option is its value.
      {{"--hots", "server", "--relpay"},
       "H ***WARNING*** unknown option [--hots], nearest known [--host]\n"
       "H ***WARNING*** unknown option [--relpay], nearest known [--replay]\n"},
      // An unknown option like no known one has said all there is to say.
      {{"--frobnicate", "x"}, ""},
      {{"--port", "7"}, ""},
  };
  for (const Case& c : cases) {
    CoachOptions options;
    bool replay = false;
    ParamMap other;
    other.add()("replay", "", BoolSwitch(&replay), "");
    CmdLineParser parser = fromArgv(c.args);
    parser.parse(options.map);
    parser.parse(other);
    std::ostringstream os;
    parser.reportLeftovers(os, "H ");
    EXPECT_EQ(os.str(), c.report) << c.args[0];
  }
}

TEST(CmdLineParser, InvalidValueKeepsTheOldValue) {
  CoachOptions options;
  CmdLineParser parser = fromArgv({"--port", "60 00", "--use_eye", "Off"});
  vemo_test::CaptureStderr err;
  parser.parse(options.map);
  EXPECT_EQ(options.port, 6000);
  EXPECT_TRUE(options.use_eye);
  EXPECT_EQ(parser.count("port"), 0);
}

TEST(CmdLineParser, ParsesAgainstSeveralMapsInTurn) {
  bool help = false;
  int version = 0;
  ParamMap system("System options");
  system.add()("help", "", BoolSwitch(&help), "");
  ParamMap program;
  program.add()("version", "v", &version, "");

  CmdLineParser parser = fromArgv({"--help", "--version", "15"});
  EXPECT_FALSE(parser.parse(system));
  EXPECT_TRUE(help);
  EXPECT_EQ(version, 0);
  EXPECT_EQ(printed(parser), "--version 15 ");
  EXPECT_TRUE(parser.failed());

  EXPECT_TRUE(parser.parse(program));
  EXPECT_EQ(version, 15);
  EXPECT_EQ(parser.count("help"), 1);
  EXPECT_EQ(parser.count("version"), 1);
  EXPECT_EQ(parser.count("port"), 0);
  EXPECT_FALSE(parser.failed());
  EXPECT_EQ(printed(parser), "");
}

TEST(CmdLineParser, CountsRepeatedOptions) {
  CoachOptions options;
  CmdLineParser parser = fromArgv({"-p", "1", "--debug", "--port=2", "-d"});
  EXPECT_TRUE(parser.parse(options.map));
  EXPECT_EQ(options.port, 2);
  EXPECT_EQ(parser.count("port"), 2);
  EXPECT_EQ(parser.count("debug"), 2);
  EXPECT_EQ(parser.count("p"), 0);  // counted by long name
}

}  // namespace
