/*
 * Checks the event log by writing events to a temporary file and reading them back as lines of
 * JSON. The life of a log is open, then events, then one end: nothing is written before opening or
 * after the end. The fixture keeps one log open on the file for the tests that need it, while the
 * test of endings opens its own logs on the same path. The lines are read while the log is still
 * open, so an event must have reached the file when its call returns.
 */
#include "vemo/coach/event_log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/param_guard.h"
#include "vemo/common/game_time.h"
#include "vemo/common/player_param.h"
#include "vemo/common/server_param.h"

namespace {

using vemo::EventLog;
using vemo::GameTime;

// Some tests change the server parameters the log reports.
class EventLogFile : public vemo_test::ParamTest {
 protected:
  // A fatal failure in SetUp() makes the framework skip the test body, so no test runs on a log
  // that did not open.
  void SetUp() override { ASSERT_TRUE(log.open(file.path())); }

  std::vector<std::string> written() const { return vemo_test::splitLines(file.contents()); }

  // Declared before the log and therefore destroyed after it; the path outlives the log that
  // writes there.
  const vemo_test::TempFile file{"vemo_event_log_test.jsonl"};
  EventLog log;
};

// The exact line of each event: its name and time first, then its fields.
TEST_F(EventLogFile, EachEventIsOneLineStampedWithItsTime) {
  const GameTime t(12, 3);
  struct Case {
    // The call is stored and not made at once, so that the loop can count the lines before and
    // after it.
    std::function<void()> write;
    std::string line;
  };
  // Raw strings keep the JSON quotes readable. The delimiter j is used where the text itself
  // contains a closing parenthesis followed by a quote, which would end a plain raw string early.
  // The byte 0xFF comes back as the three bytes EF BF BD, the UTF-8 replacement character, and
  // these stand in an ordinary literal because raw strings do not process escapes. The tab is
  // written as the two characters \t.
  const std::vector<Case> cases = {
      {[&] { log.registered(t, "Team \"A\"", 'r', 13.0); },
       R"({"event":"registered","cycle":12,"stopped":3,"team":"Team \"A\"","side":"r",)"
       R"("version":13.0})"},
      {[&] { log.substitution(t, 9, 7, false); },
       R"({"event":"substitution","cycle":12,"stopped":3,"unum":9,"type":7,"sent":false})"},
      {[&] { log.substitutionAccepted(t, 9, 7); },
       R"({"event":"substitution_ok","cycle":12,"stopped":3,"unum":9,"type":7})"},
      {[&] { log.refresh(t, 5, 14, "recovery fallen", 1150, true); },
       R"({"event":"refresh","cycle":12,"stopped":3,"unum":5,"type":14,)"
       R"("reason":"recovery fallen","saving":1150,"sent":true})"},
      {[&] { log.refreshForgotten(t, 5, 14); },
       R"({"event":"refresh_forgotten","cycle":12,"stopped":3,"unum":5,"type":14})"},
      {[&] { log.opponentSubstitution(t, 11); },
       R"({"event":"opponent_substitution","cycle":12,"stopped":3,"unum":11})"},
      // Uniform numbers the server cannot mean are left out.
      {[&] { log.opponentSubstitution(t, 12); }, ""},
      {[&] { log.announcement(t, "(player_types (1 0))", true); },
       R"j({"event":"announcement","cycle":12,"stopped":3,"text":"(player_types (1 0))",)j"
       R"j("sent":true})j"},
      {[&] { log.announcementAccepted(t); },
       R"({"event":"announcement_ok","cycle":12,"stopped":3})"},
      // Bytes from the network that are not UTF-8 are replaced, not fatal.
      {[&] { log.refusal(t, "(error \xff\tx)"); },
       std::string(R"j({"event":"refusal","cycle":12,"stopped":3,"text":"(error )j") +
           "\xEF\xBF\xBD" + R"j(\tx)"})j"},
      {[&] { log.playMode(t, "goal_l_1"); },
       R"({"event":"play_mode","cycle":12,"stopped":3,"mode":"goal_l_1"})"},
  };
  for (const Case& c : cases) {
    // The file is not emptied between rows, so an event is recognised by the growth of the line
    // count.
    const std::vector<std::string>::size_type before = written().size();
    c.write();
    const std::vector<std::string> lines = written();
    if (c.line.empty()) {
      EXPECT_EQ(before, lines.size()) << lines.back();
    } else {
      // Fatal, because a missing line would make the next comparison look at the line of an
      // earlier row.
      ASSERT_EQ(before + 1, lines.size()) << c.line;
      EXPECT_EQ(c.line, lines.back());
    }
  }
}

TEST_F(EventLogFile, ParametersCarryTheFiguresTheCoachUses) {
  // The two values show the kinds apart: synch_mode 1 is a flag and is logged as true, while
  // slow_down_factor stays the number 2.
  vemo::ServerParam::instance().parse("(server_param (synch_mode 1)(slow_down_factor 2))", 13.0);
  log.serverParam(GameTime(0, 0), vemo::ServerParam::i());
  log.playerParam(GameTime(0, 0), vemo::PlayerParam::i());
  const std::vector<std::string> lines = written();
  ASSERT_EQ(2u, lines.size());
  // Finding the text at position 0 tests just the beginning of the line, so parameters added after
  // it do not disturb the test.
  EXPECT_EQ(0u, lines[0].find(R"({"event":"parameters","cycle":0,"stopped":0,)"
                              R"("kind":"server_param","synch_mode":true,"slow_down_factor":2,)"))
      << lines[0];
  EXPECT_EQ(0u, lines[1].find(R"({"event":"parameters","cycle":0,"stopped":0,)"
                              R"("kind":"player_param","player_types":)"))
      << lines[1];
}

TEST_F(EventLogFile, TheEndIsWrittenOnceWithTheFirstReasonNoted) {
  struct Case {
    std::vector<const char*> reasons;  // noted in order, each with status 7
    bool killed;
    std::string end;
  };
  const std::vector<Case> cases = {
      {{}, false, R"("reason":"stopped","status":0})"},
      {{"server_silent", "game_over"}, false, R"("reason":"server_silent","status":7})"},
      // A signal decides the status whatever was noted before.
      {{"game_over"}, true, R"("reason":"signal","status":1})"},
  };
  for (const Case& c : cases) {
    // A new log on the same path for each row. One line is expected every time, so open() has to
    // start the file afresh and not append to what the row before left.
    EventLog end_log;
    ASSERT_TRUE(end_log.open(file.path()));
    for (const char* reason : c.reasons) {
      // Noting a reason writes nothing yet; end() puts it into the line. The first note wins, so
      // "game_over" after "server_silent" is ignored. Without a note the line says "stopped" with
      // status 0.
      end_log.noteEnd(reason, 7);
    }
    end_log.end(GameTime(300, 0), c.killed);
    // Nothing gets in after the end, not even a second end.
    end_log.playMode(GameTime(300, 0), "play_on");
    // Given another cycle, 301, so that a second end line would be told apart from the first.
    end_log.end(GameTime(301, 0), false);
    const std::vector<std::string> lines = written();
    ASSERT_EQ(1u, lines.size()) << c.end;
    EXPECT_EQ(R"({"event":"end","cycle":300,"stopped":0,)" + c.end, lines[0]);
  }
}

TEST(EventLog, WritesNothingUntilOpenedAndFailsOnAnUnwritablePath) {
  EventLog log;
  // Calls on a log that was never opened have to be harmless, as the caller does not ask isOpen()
  // first.
  log.playMode(GameTime(1, 0), "play_on");
  log.end(GameTime(1, 0), false);
  EXPECT_FALSE(log.isOpen());
  EXPECT_FALSE(log.open("/nonexistent/dir/x.jsonl"));
}

}  // namespace
