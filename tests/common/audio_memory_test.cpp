/*
 * Checks a memory of heard messages that keeps a list of records and a time for each kind of
 * message. A record with the time its kind already has is added to the list, and one with another
 * time starts the list afresh. The debug print shows the kinds whose time is the memory's latest.
 * The tests call the setters, then read the lists, that print and the lines written to the debug
 * log.
 */
#include "vemo/common/audio_memory.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/debug_log.h"
#include "vemo/common/logger.h"

namespace {

using vemo::AudioMemory;
using vemo::GameTime;
using vemo::Logger;
using vemo::Vector2D;

std::string debugPrint(const AudioMemory& memory) {
  std::ostringstream os;
  memory.printDebug(os);
  return os.str();
}

TEST(AudioMemory, StartsEmptyWithTheBallTimeBeforeAnyCycle) {
  const AudioMemory memory;
  EXPECT_EQ(memory.time(), GameTime(0, 0));
  // The ball's time starts at cycle -1, unlike the player's, which already equals time(). The
  // print is empty all the same, because there are no records to show.
  EXPECT_EQ(memory.ballTime(), GameTime(-1, 0));
  EXPECT_EQ(memory.playerTime(), GameTime(0, 0));
  EXPECT_TRUE(memory.ball().empty());
  EXPECT_EQ(debugPrint(memory), "");
}

TEST(AudioMemory, KeepsTheRecordsOfOneTimeAndReplacesThemAtTheNext) {
  AudioMemory memory;
  memory.setBall(3, Vector2D(1.0, 2.0), Vector2D(0.5, 0.0), GameTime(10, 0));
  // The time is the same as before, so this record joins the first one, and the list keeps the
  // order of the calls.
  memory.setBall(5, Vector2D(3.0, 4.0), Vector2D(0.0, 0.5), GameTime(10, 0));
  ASSERT_EQ(memory.ball().size(), 2u);
  EXPECT_EQ(memory.ball()[0].sender, 3);
  EXPECT_EQ(memory.ball()[1].sender, 5);
  EXPECT_EQ(memory.ball()[1].pos.y, 4.0);
  EXPECT_EQ(memory.ball()[1].vel.y, 0.5);

  // A later cycle drops both records of cycle 10 before its own is stored.
  memory.setBall(7, Vector2D(5.0, 6.0), Vector2D(), GameTime(11, 0));
  ASSERT_EQ(memory.ball().size(), 1u);
  EXPECT_EQ(memory.ball()[0].sender, 7);
  EXPECT_EQ(memory.ballTime(), GameTime(11, 0));

  // Another stopped count of the same cycle is another time.
  memory.setBall(8, Vector2D(), Vector2D(), GameTime(11, 1));
  ASSERT_EQ(memory.ball().size(), 1u);
  EXPECT_EQ(memory.ball()[0].sender, 8);
  EXPECT_EQ(memory.time(), GameTime(11, 1));
}

TEST(AudioMemory, KindsKeepTheirOwnTimes) {
  AudioMemory memory;
  memory.setPlayer(2, 4, Vector2D(-10.0, 5.0), GameTime(10, 0));
  memory.setBall(2, Vector2D(), Vector2D(), GameTime(11, 0));
  memory.setBall(6, Vector2D(), Vector2D(), GameTime(11, 0));

  // The player heard at cycle 10 is still in its list after the balls of cycle 11. Its time is
  // behind time(), though, so the print leaves it out.
  ASSERT_EQ(memory.player().size(), 1u);
  EXPECT_EQ(memory.playerTime(), GameTime(10, 0));
  EXPECT_EQ(memory.time(), GameTime(11, 0));
  EXPECT_EQ(debugPrint(memory), "(2 \"Ball\")(6 \"Ball\")");
}

TEST(AudioMemory, SplitsInterceptsIntoOwnAndOpponentRecords) {
  struct Case {
    int unum;
    int cycle;
    bool opponent;
    int interceptor;
    int cycles;
  };
  // Numbers above 11 are opponents and are stored less 11, so 14 becomes 3; 11 and 12 lie on
  // either side of that border. The cycle is stored one lower but not below 0: 5 becomes 4, while
  // 1 and 0 both give 0.
  const Case cases[] = {
      {14, 5, true, 3, 4},
      {2, 0, false, 2, 0},
      {11, 1, false, 11, 0},
      {12, 9, true, 1, 8},
  };
  for (const Case& c : cases) {
    // Each row needs a new memory, since the list of the other side is expected to be empty.
    AudioMemory memory;
    memory.setIntercept(9, c.unum, c.cycle, GameTime(20, 0));
    if (c.opponent) {
      ASSERT_EQ(memory.oppIntercept().size(), 1u) << c.unum;
      EXPECT_TRUE(memory.ourIntercept().empty()) << c.unum;
      EXPECT_EQ(memory.oppIntercept()[0].sender, 9);
      EXPECT_EQ(memory.oppIntercept()[0].interceptor, c.interceptor) << c.unum;
      EXPECT_EQ(memory.oppIntercept()[0].cycle, c.cycles) << c.unum;
      EXPECT_EQ(memory.oppInterceptTime(), GameTime(20, 0));
    } else {
      ASSERT_EQ(memory.ourIntercept().size(), 1u) << c.unum;
      EXPECT_TRUE(memory.oppIntercept().empty()) << c.unum;
      EXPECT_EQ(memory.ourIntercept()[0].interceptor, c.interceptor) << c.unum;
      EXPECT_EQ(memory.ourIntercept()[0].cycle, c.cycles) << c.unum;
      EXPECT_EQ(memory.ourInterceptTime(), GameTime(20, 0));
    }
  }
}

TEST(AudioMemory, PlayerWithoutBodyAndStamina) {
  AudioMemory memory;
  memory.setPlayer(1, 15, Vector2D(3.0, -4.0), GameTime(5, 0));
  memory.setPlayer(1, 3, Vector2D(1.0, 1.0), 45.0, 3000.0, GameTime(5, 0));
  ASSERT_EQ(memory.player().size(), 2u);
  // A player record keeps 15 as it was given, unlike an intercept, and only the print turns it
  // into opponent 4. The short form of setPlayer fills in -360 for the body and -1 for the
  // stamina.
  EXPECT_EQ(memory.player()[0].unum, 15);
  EXPECT_EQ(memory.player()[0].body, -360.0);
  EXPECT_EQ(memory.player()[0].stamina, -1.0);
  EXPECT_EQ(memory.player()[1].body, 45.0);
  EXPECT_EQ(memory.player()[1].stamina, 3000.0);
  EXPECT_EQ(debugPrint(memory), "(1 \"O_4\")(1 \"T_3\")");
}

TEST(AudioMemory, PrintsEveryFreshKindInOrder) {
  AudioMemory memory;
  // All kinds get this one time, because a kind with an older time would be missing from the
  // print.
  const GameTime now(30, 0);
  // Written in reverse order: the print follows the kinds, not the calls.
  memory.setFreeMessage(11, "abc", now);
  memory.setDribbleTarget(10, Vector2D(), 2, now);
  memory.setRecovery(9, 0.5, now);
  memory.setStamina(8, 0.5, now);
  memory.setRunRequest(7, 3, Vector2D(), now);
  memory.setPassRequest(6, Vector2D(), now);
  memory.setWaitRequest(5, now);
  memory.setDefenseLine(4, -30.0, now);
  memory.setOffsideLine(3, 30.0, now);
  memory.setPlayer(2, 5, Vector2D(), now);
  memory.setOpponentGoalie(1, Vector2D(), vemo::AngleDeg(), now);
  // 13 is opponent 2 in the print. This call comes before the one for our own intercept, yet the
  // print puts ours first.
  memory.setIntercept(11, 13, 2, now);
  memory.setIntercept(10, 4, 2, now);
  memory.setPass(9, 2, Vector2D(), now);
  memory.setBall(8, Vector2D(), Vector2D(), now);
  EXPECT_EQ(debugPrint(memory),
            "(8 \"Ball\")(9 \"Pass\")(10 \"OurIntercept:4\")(11 \"OppIntercept:2\")"
            "(1 \"Goalie\")(2 \"T_5\")(3 \"OffsideLine\")(4 \"DefenseLine\")(5 \"Wait\")"
            "(6 \"PassRequest\")(7 \"RunRequest\")(8 \"Stamina\")(9 \"Recovery\")"
            "(10 \"Dribble\")(11 \"FreeMessage\")");

  EXPECT_EQ(memory.freeMessage()[0].message, "abc");
  EXPECT_EQ(memory.runRequest()[0].runner, 3);
  EXPECT_EQ(memory.dribble()[0].queue_count, 2);
  EXPECT_EQ(memory.defenseLine()[0].x, -30.0);
}

TEST(AudioMemory, WritesOneDebugLinePerRecord) {
  // The capture has to exist before the setters run, since they write their lines as they are
  // called. Of the expected lines, the one for the parsed free message has 2 as its second number
  // where the others have 4, and both kinds must get through.
  vemo_test::DebugLogCapture log(Logger::SENSOR | Logger::WORLD);
  AudioMemory memory;
  const GameTime now(3, 0);
  memory.setBall(2, Vector2D(1.0, -2.0), Vector2D(0.25, 0.5), now);
  memory.setIntercept(4, 14, 5, now);
  memory.setPlayer(5, 3, Vector2D(1.0, 2.0), now);
  memory.setPlayer(5, 3, Vector2D(1.0, 2.0), 90.0, 100.0, now);
  memory.setStamina(6, 0.5, now);
  memory.setFreeMessage(7, "hi", now);
  // The lines follow the order of the calls, unlike printDebug. The intercept is logged as it was
  // passed, with 14 and 5, not as the 3 and 4 that are stored. The longer player form logs its
  // body but not its stamina.
  EXPECT_EQ(log.take(),
            "7 4 M audio_memory: set heard ball: sender=2 pos=(1.000, -2.000) vel=(0.25, 0.50)\n"
            "7 4 M audio_memory: set heard opponent intercept: sender=4 unum=14 cycle=5\n"
            "7 4 M audio_memory: set heard player. sender=5 unum=3 pos=(1.00, 2.00) no body\n"
            "7 4 M audio_memory: set heard player. sender=5 unum=3 pos=(1.00, 2.00) body=90.0\n"
            "7 4 M audio_memory: set heard stamina. sender=6 rate=0.500\n"
            "7 2 M FreeMessageParser::parse() success! length=2\n"
            "7 4 M audio_memory: set heard free message. sender=7 message=[hi]\n");
}

}  // namespace
