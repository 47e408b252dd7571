/*
 * Checks the text that coach commands write for the server, together with their type, name and
 * reports on standard error. One table drives most of it: a row holds a factory and the expected
 * results, and the loop builds the command, writes it and compares. Refused data shows up as an
 * empty or shortened text plus a report. A second test writes into a stream whose number format
 * was changed beforehand. The rows on player types depend on the shared player parameters still
 * holding their starting values.
 */
#include "vemo/coach/coach_command.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "tests/support/capture.h"
#include "vemo/common/player_param.h"

namespace {

using namespace vemo;

TEST(CoachCommand, WritesEveryTextAndReportsIllegalData) {
  // Player type ids are bounded by the player parameters, which start with 7 types.
  ASSERT_EQ(PlayerParam::i().playerTypes(), 7);

  // Static storage lets the lambda with an empty capture list name this string; an automatic local
  // would have to be captured.
  static const std::string said = "(freeform \"hello team\")";
  const std::string nine_lines[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  struct Case {
    // A factory and not a finished object, because constructors report too and must run while
    // standard error is captured. The caller owns the result.
    std::function<CoachCommand*()> make;
    CoachCommand::Type type;
    std::string name;
    std::string text;
    std::string report;  // written to standard error while building and writing
  };
  // Versions come out with six significant digits and no trailing zeros: 13.0 gives 13, 9.5 stays
  // 9.5 and 18.1234567 is rounded to 18.1235. A coach name that is empty or left out adds no word.
  // With 7 types the ids run from 0 to 6, so 6 is written while -1 and 7 are reported and leave
  // the text empty.
  const Case cases[] = {
      {[] { return new CoachInitCommand("KORVAN_base", 13.0, ""); }, CoachCommand::INIT, "init",
       "(init KORVAN_base (version 13))", ""},
      {[] { return new CoachInitCommand("KORVAN_base", 13.0, "Coach_base"); }, CoachCommand::INIT,
       "init", "(init KORVAN_base Coach_base (version 13))", ""},
      {[] { return new CoachInitCommand("TeamA", 9.5); }, CoachCommand::INIT, "init",
       "(init TeamA (version 9.5))", ""},
      {[] { return new CoachInitCommand("TeamA", 9.1); }, CoachCommand::INIT, "init",
       "(init TeamA (version 9.1))", ""},
      {[] { return new CoachInitCommand("TeamA", 18.1234567); }, CoachCommand::INIT, "init",
       "(init TeamA (version 18.1235))", ""},
      {[] { return new CoachByeCommand; }, CoachCommand::BYE, "bye", "(bye)", ""},
      {[] { return new CoachCheckBallCommand; }, CoachCommand::CHECK_BALL, "check_ball",
       "(check_ball)", ""},
      {[] { return new CoachLookCommand; }, CoachCommand::LOOK, "look", "(look)", ""},
      {[] { return new CoachTeamNamesCommand; }, CoachCommand::TEAM_NAMES, "team_names",
       "(team_names)", ""},
      {[] { return new CoachEyeCommand(true); }, CoachCommand::EYE, "eye", "(eye on)", ""},
      {[] { return new CoachEyeCommand(false); }, CoachCommand::EYE, "eye", "(eye off)", ""},
      {[] { return new CoachChangePlayerTypeCommand(1, 3); }, CoachCommand::CHANGE_PLAYER_TYPE,
       "change_player_type", "(change_player_type 1 3)", ""},
      {[] { return new CoachChangePlayerTypeCommand(11, 6); }, CoachCommand::CHANGE_PLAYER_TYPE,
       "change_player_type", "(change_player_type 11 6)", ""},
      {[] { return new CoachChangePlayerTypeCommand(5, -1); }, CoachCommand::CHANGE_PLAYER_TYPE,
       "change_player_type", "", "CoachChangePlayerTypeCommand: illegal type Id-1\n"},
      {[] { return new CoachChangePlayerTypeCommand(5, 7); }, CoachCommand::CHANGE_PLAYER_TYPE,
       "change_player_type", "", "CoachChangePlayerTypeCommand: illegal type Id7\n"},
      {[] {
         // The pairs are player number and type. Number 3 comes twice, so its type 5 is replaced
         // by 1 with a report, and the text holds one entry per number.
         return new CoachChangePlayerTypesCommand({{3, 5}, {4, 2}, {3, 1}});
       },
       CoachCommand::CHANGE_PLAYER_TYPES, "change_player_types", "(change_player_types (3 1)(4 2))",
       "CoachChangePlayerTypesCommand::add() unum 3 is already registered. overwritten.\n"},
      {[] { return new CoachChangePlayerTypesCommand(11, 0); }, CoachCommand::CHANGE_PLAYER_TYPES,
       "change_player_types", "(change_player_types (11 0))", ""},
      {[] {
         // Each of these pairs breaks one rule: numbers 0 and 12 lie outside 1 to 11, types 7 and
         // -1 outside 0 to 6. They are dropped one by one and the command stays usable, so the
         // pair added next is all that is written. The row after this one has no valid pair left,
         // and there toStr() adds a report of its own and writes nothing.
         auto* command = new CoachChangePlayerTypesCommand({{0, 1}, {12, 1}, {2, 7}, {3, -1}});
         command->add(1, 6);
         return command;
       },
       CoachCommand::CHANGE_PLAYER_TYPES, "change_player_types", "(change_player_types (1 6))",
       "CoachChangePlayerTypesCommand::add() Illegal player number 0\n"
       "CoachChangePlayerTypesCommand::add() Illegal player number 12\n"
       "CoachChangePlayerTypesCommand::add() Illegal player type id 7\n"
       "CoachChangePlayerTypesCommand::add() Illegal player type id -1\n"},
      {[] { return new CoachChangePlayerTypesCommand(0, 1); }, CoachCommand::CHANGE_PLAYER_TYPES,
       "change_player_types", "",
       "CoachChangePlayerTypesCommand::add() Illegal player number 0\n"
       "CoachChangePlayerTypesCommand::toStr()  Empty data!\n"},
      {[] { return new CoachSayCommand(said); }, CoachCommand::SAY, "say",
       "(say (freeform \"hello team\"))", ""},
      {[] {
         // An image line is cut to 8 characters: "a c #FF0000" has 11 and becomes "a c #FF0". The
         // other lines have 7 or 8 and pass whole.
         return new CoachTeamGraphicCommand(22, 3,
                                            {"8 8 2 1", "a c #FF0000", "b c None", "aaaabbbb"});
       },
       CoachCommand::TEAM_GRAPHIC, "team_graphic",
       "(team_graphic (22 3 \"8 8 2 1\" \"a c #FF0\" \"b c None\" \"aaaabbbb\"))",
       "team_graphic: xpm line over flow\n"},
      {[&nine_lines] {
         // At most 8 image lines are kept, so the ninth is dropped and reported.
         return new CoachTeamGraphicCommand(0, 0, {std::begin(nine_lines), std::end(nine_lines)});
       },
       CoachCommand::TEAM_GRAPHIC, "team_graphic",
       "(team_graphic (0 0 \"1\" \"2\" \"3\" \"4\" \"5\" \"6\" \"7\" \"8\"))",
       "team_graphic: xpm over flow\n"},
      {[] { return new CoachTeamGraphicCommand(1, 2, {}); }, CoachCommand::TEAM_GRAPHIC,
       "team_graphic", "(team_graphic (1 2))", ""},
      {[] { return new CoachCompressionCommand(6); }, CoachCommand::COMPRESSION, "compression",
       "(compression 6)", ""},
      {[] { return new CoachDoneCommand; }, CoachCommand::DONE, "done", "(done)", ""},
  };
  for (const Case& c : cases) {
    // Has to exist before the factory runs, or the reports of the constructor would be missed.
    vemo_test::CaptureStderr err;
    std::unique_ptr<CoachCommand> command(c.make());
    std::ostringstream text;
    command->toStr(text);
    EXPECT_EQ(text.str(), c.text) << c.text;
    EXPECT_EQ(err.str(), c.report) << c.text;
    EXPECT_EQ(command->type(), c.type) << c.text;
    EXPECT_EQ(command->name(), c.name) << c.text;
  }
}

TEST(CoachCommand, VersionTextIgnoresCallerStreamFormat) {
  std::ostringstream text;
  // Written straight into this stream, 19.0 would come out as 19.00, so the command has to format
  // the version independently of the stream's settings.
  text.precision(2);
  text.setf(std::ios::fixed);
  CoachInitCommand("TeamA", 19.0).toStr(text);
  EXPECT_EQ(text.str(), "(init TeamA (version 19))");
}

}  // namespace
