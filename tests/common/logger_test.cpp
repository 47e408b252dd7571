/*
 * Exercises the buffered Logger by writing records and comparing the resulting file as exact text.
 * A record needs an open file, an enabled level and a GameTime that supplies its cycle; it then
 * waits in a buffer. The buffer reaches the file through flush(), through a text record that
 * pushes it past a threshold, or on reopening, destruction or process exit. Expected lines hold
 * the cycle, the level, a type letter and the fields, so a change of format shows up here as a
 * text mismatch.
 */
#include "vemo/common/logger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/support/capture.h"
#include "vemo/common/game_time.h"
#include "vemo/geom/angle_deg.h"
#include "vemo/geom/sector_2d.h"

namespace vemo {
namespace {

// A logger writing to a temporary file with levels on at time.
struct LogFile {
  // The logger receives the address of time and reads the cycle through it at each write, so the
  // caller's GameTime has to outlive the writes.
  LogFile(const std::string& name, const GameTime& time, int levels) : log("vemo_logger_" + name) {
    logger.open(log.path());
    logger.setLogFlag(&time, levels, true);
  }
  // Members are destroyed in reverse order, so logger does its final flush while this file object
  // still exists. Swapping the two would break that.
  vemo_test::TempFile log;
  Logger logger;
};

// Records added before open() are discarded, not held back: only the later line appears in the
// file. A flag set before open() stays in force after it.
TEST(Logger, WritesNothingBeforeFileAndFlags) {
  const GameTime time(3, 0);
  vemo_test::TempFile log("vemo_logger_admission");
  Logger logger;
  logger.setLogFlag(&time, Logger::SYSTEM, true);
  logger.addText(Logger::SYSTEM, "no file yet");
  logger.addPoint(Logger::SYSTEM, 1.0, 2.0, "red");

  logger.open(log.path());
  ASSERT_TRUE(logger.isOpen());
  logger.addText(Logger::SYSTEM, "kept");
  logger.flush();
  EXPECT_EQ(log.contents(), "3 1 M kept\n");

  Logger unflagged;
  vemo_test::TempFile other("vemo_logger_unflagged");
  unflagged.open(other.path());
  // Level -1 has every bit set, but with no level enabled there is no bit to share, so neither
  // call writes.
  unflagged.addText(-1, "no level and no time");
  unflagged.addCircle(-1, 0.0, 0.0, 1.0, 0, 0, 0, false);
  unflagged.flush();
  EXPECT_EQ(other.contents(), "");
}

// A record passes when its level and the enabled mask have a bit in common. With just SENSOR left
// on, SYSTEM | SENSOR and -1 pass, while 0 has no bit to share.
TEST(Logger, AdmitsLevelsSharingAnEnabledBit) {
  GameTime time(9, 0);
  LogFile file("levels", time, Logger::SENSOR | Logger::WORLD);
  // Switching WORLD off clears that bit alone; SENSOR, enabled in the same call, stays on.
  file.logger.setLogFlag(&time, Logger::WORLD, false);

  struct Case {
    int level;
    bool written;
  };
  const Case cases[] = {
      {Logger::SYSTEM, false},
      {Logger::SENSOR, true},
      {Logger::SYSTEM | Logger::SENSOR, true},
      {-1, true},
      {Logger::WORLD, false},
      {0, false},
  };
  std::string expected;
  for (const Case& c : cases) {
    file.logger.addText(c.level, "level %d", c.level);
    if (c.written) {
      // The line carries the level as passed, not the part that matched: SYSTEM | SENSOR is 1 | 2
      // and prints as 3.
      expected += "9 " + std::to_string(c.level) + " M level " + std::to_string(c.level) + "\n";
    }
  }
  // the cycle is read at every write
  time.assign(10, 0);
  file.logger.addText(Logger::SENSOR, "later");
  expected += "10 2 M later\n";
  file.logger.flush();
  EXPECT_EQ(file.log.contents(), expected);
}

// Three colour numbers become two hex digits each, so 255, 0, 16 gives #ff0010, while a colour
// string is copied as it is. A true last argument makes the type letter of a circle, triangle,
// rectangle or sector a capital. An arc's start is an AngleDeg, so 190 prints as -170, but its
// span is a plain number and 400 stays 400.
TEST(Logger, RecordLineFormats) {
  const GameTime time(7, 0);
  // A sector's two angles are written as a start and a span: from -30 to 60 is 90 degrees.
  const Sector2D forward(Vector2D(1.0, -1.0), 0.5, 2.0, AngleDeg(-30.0), AngleDeg(60.0));
  // With the angles swapped the span runs the long way round: from 60 to -30, which is 330, gives
  // 270 degrees.
  const Sector2D backward(Vector2D(0.0, 0.0), 1.0, 3.0, AngleDeg(60.0), AngleDeg(-30.0));
  struct Case {
    std::function<void(Logger&)> write;
    std::string line;
  };
  const Case cases[] = {
      {[](Logger& l) { l.addText(Logger::SYSTEM, "x=%d", 5); }, "7 1 M x=5\n"},
      {[](Logger& l) { l.addText(-1, "%s", "banner"); }, "7 -1 M banner\n"},
      {[](Logger& l) { l.addPoint(4, 1.0, 2.0, 255, 0, 16); }, "7 4 p 1.0000 2.0000 #ff0010\n"},
      {[](Logger& l) { l.addPoint(4, -1.5, 0.25, "red"); }, "7 4 p -1.5000 0.2500 red\n"},
      {[](Logger& l) { l.addPoint(4, 1.0, 2.0, nullptr); }, "7 4 p 1.0000 2.0000 \n"},
      {[](Logger& l) { l.addLine(4, 1.0, 2.0, 3.0, 4.0, 1, 2, 3); },
       "7 4 l 1.0000 2.0000 3.0000 4.0000 #010203\n"},
      {[](Logger& l) { l.addLine(4, 1.0, 2.0, 3.0, 4.0, "blue"); },
       "7 4 l 1.0000 2.0000 3.0000 4.0000 blue\n"},
      {[](Logger& l) { l.addArc(4, 0.0, 1.0, 2.0, AngleDeg(190.0), 45.5, 0, 255, 0); },
       "7 4 a 0.0000 1.0000 2.0000 -170.0000 45.5000 #00ff00\n"},
      {[](Logger& l) { l.addArc(4, 0.0, 1.0, 2.0, AngleDeg(10.0), 400.0, "#abcdef"); },
       "7 4 a 0.0000 1.0000 2.0000 10.0000 400.0000 #abcdef\n"},
      {[](Logger& l) { l.addCircle(4, 1.0, 2.0, 3.0, 255, 0, 16, true); },
       "7 4 C 1.0000 2.0000 3.0000 #ff0010\n"},
      {[](Logger& l) { l.addCircle(4, 1.0, 2.0, 3.0, "white", false); },
       "7 4 c 1.0000 2.0000 3.0000 white\n"},
      {[](Logger& l) { l.addTriangle(4, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 0, 0, 0, false); },
       "7 4 t 1.0000 2.0000 3.0000 4.0000 5.0000 6.0000 #000000\n"},
      {[](Logger& l) { l.addTriangle(4, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, "gray", true); },
       "7 4 T 1.0000 2.0000 3.0000 4.0000 5.0000 6.0000 gray\n"},
      {[](Logger& l) { l.addRect(4, -1.0, -2.0, 3.0, 4.0, 16, 32, 64, false); },
       "7 4 r -1.0000 -2.0000 3.0000 4.0000 #102040\n"},
      {[](Logger& l) { l.addRect(4, -1.0, -2.0, 3.0, 4.0, "cyan", true); },
       "7 4 R -1.0000 -2.0000 3.0000 4.0000 cyan\n"},
      {[](Logger& l) {
         l.addSector(4, 1.0, 2.0, 0.5, 3.0, AngleDeg(-45.0), 90.0, 255, 255, 255, true);
       },
       "7 4 S 1.0000 2.0000 0.5000 3.0000 -45.0000 90.0000 #ffffff\n"},
      {[](Logger& l) { l.addSector(4, 1.0, 2.0, 0.5, 3.0, AngleDeg(-45.0), 90.0, "red", false); },
       "7 4 s 1.0000 2.0000 0.5000 3.0000 -45.0000 90.0000 red\n"},
      {[&forward](Logger& l) { l.addSector(4, forward, 1, 1, 1, false); },
       "7 4 s 1.0000 -1.0000 0.5000 2.0000 -30.0000 90.0000 #010101\n"},
      {[&backward](Logger& l) { l.addSector(4, backward, "black", true); },
       "7 4 S 0.0000 0.0000 1.0000 3.0000 60.0000 270.0000 black\n"},
      {[](Logger& l) { l.addMessage(4, 1.0, 2.0, "hello world", 255, 0, 16); },
       "7 4 m 1.0000 2.0000 (c #ff0010) hello world\n"},
      {[](Logger& l) { l.addMessage(4, 1.0, 2.0, "hi", "red"); },
       "7 4 m 1.0000 2.0000 (c red) hi\n"},
      {[](Logger& l) { l.addMessage(4, 1.0, 2.0, "hi", nullptr); }, "7 4 m 1.0000 2.0000 hi\n"},
      // a null message is written as an empty text rather than read
      {[](Logger& l) { l.addMessage(4, 1.0, 2.0, nullptr, "red"); },
       "7 4 m 1.0000 2.0000 (c red) \n"},
  };
  for (const Case& c : cases) {
    // A new file for each case keeps the comparison to a single line. Level 4 in the table passes
    // because of WORLD, since SYSTEM is 1.
    LogFile file("formats", time, Logger::SYSTEM | Logger::WORLD);
    c.write(file.logger);
    file.logger.flush();
    EXPECT_EQ(file.log.contents(), c.line);
  }
}

// The text limit counts the formatted message alone, so 2047 characters follow the 6-character
// head. The point limit counts the whole record: its 20-character head leaves 107 characters for
// the colour. Both cut records keep their line end, so the next record still starts on its own
// line.
TEST(Logger, OverlongTextIsCut) {
  const GameTime time(1, 0);
  LogFile file("cut", time, Logger::SYSTEM);

  const std::string text(3000, 'a');
  file.logger.addText(Logger::SYSTEM, "%s", text.c_str());
  // a drawing record is cut to 127 characters before its line end
  const std::string colour(200, 'b');
  file.logger.addPoint(Logger::SYSTEM, 0.0, 0.0, colour.c_str());
  // a positioned message keeps its text whole
  file.logger.addMessage(Logger::SYSTEM, 0.0, 0.0, text.c_str(), nullptr);
  file.logger.flush();

  const std::string point_head = "1 1 p 0.0000 0.0000 ";
  const std::string expected = "1 1 M " + std::string(2047, 'a') + "\n" + point_head +
                               std::string(127 - point_head.size(), 'b') + "\n" +
                               "1 1 m 0.0000 0.0000 " + text + "\n";
  EXPECT_EQ(file.log.contents(), expected);
}

TEST(Logger, WritesBufferOnlyWhenTextPushesItPastTheThreshold) {
  const GameTime time(1, 0);
  LogFile file("threshold", time, Logger::SYSTEM);

  // "1 1 M " + 94 characters + newline: 243 lines make 24543 characters,
  // still within the 24576 that may stay buffered.
  const std::string text(94, 'z');
  const std::size_t line_size = 101;
  for (int i = 0; i < 243; ++i) {
    file.logger.addText(Logger::SYSTEM, "%s", text.c_str());
  }
  EXPECT_EQ(file.log.contents(), "");

  // The 244th line brings the buffer to 24644 characters, past 24576. The write includes the line
  // that caused it, so the file holds 244 lines without a flush().
  file.logger.addText(Logger::SYSTEM, "%s", text.c_str());
  EXPECT_EQ(file.log.contents().size(), 244 * line_size);

  // the write emptied the buffer
  file.logger.addText(Logger::SYSTEM, "tail");
  EXPECT_EQ(file.log.contents().size(), 244 * line_size);
  file.logger.flush();
  EXPECT_EQ(file.log.contents().size(), 244 * line_size + std::string("1 1 M tail\n").size());
}

// addPoint() does not check the threshold, so 28000 characters stay in memory until a text record
// arrives. They then go out together with that record.
TEST(Logger, DrawingRecordsNeverTriggerAWrite) {
  const GameTime time(1, 0);
  LogFile file("records", time, Logger::SYSTEM);

  // 1000 records of 28 characters are well past the threshold
  for (int i = 0; i < 1000; ++i) {
    file.logger.addPoint(Logger::SYSTEM, 0.0, 0.0, 0, 0, 0);
  }
  EXPECT_EQ(file.log.contents(), "");
  file.logger.addText(Logger::SYSTEM, "go");
  EXPECT_EQ(file.log.contents().size(), 28000u + std::string("1 1 M go\n").size());
}

// clear() empties the buffer but leaves the file open and the flags set, so the next record is
// written as usual.
TEST(Logger, ClearDropsBufferedLines) {
  const GameTime time(2, 0);
  LogFile file("clear", time, Logger::SYSTEM);
  file.logger.addText(Logger::SYSTEM, "dropped");
  file.logger.clear();
  file.logger.addText(Logger::SYSTEM, "kept");
  file.logger.flush();
  EXPECT_EQ(file.log.contents(), "2 1 M kept\n");
}

TEST(Logger, DestructionFlushesAndReopeningKeepsEarlierLines) {
  const GameTime time(4, 0);
  vemo_test::TempFile first("vemo_logger_first");
  vemo_test::TempFile second("vemo_logger_second");
  {
    Logger logger;
    logger.open(first.path());
    logger.setLogFlag(&time, Logger::SYSTEM, true);
    logger.addText(Logger::SYSTEM, "one");
    // Opening another file sends the pending line to the first one. The flags and the time carry
    // over without a second setLogFlag().
    logger.open(second.path());
    logger.addText(Logger::SYSTEM, "two");
    // Still buffered; the line reaches the file when the logger leaves this scope.
    EXPECT_EQ(second.contents(), "");
  }
  EXPECT_EQ(first.contents(), "4 1 M one\n");
  EXPECT_EQ(second.contents(), "4 1 M two\n");
}

// After the failed open nothing more is asserted: the remaining calls just have to return normally
// without a file.
TEST(Logger, FailedOpenDropsEverything) {
  const GameTime time(4, 0);
  Logger logger;
  logger.open("/nonexistent-directory/log");
  EXPECT_FALSE(logger.isOpen());
  logger.setLogFlag(&time, Logger::SYSTEM, true);
  logger.addText(Logger::SYSTEM, "lost");
  logger.flush();
}

// EXPECT_EXIT runs the block in a child process, so the parent's dlog keeps its state. std::exit
// destroys static objects but not locals: the buffer is written without a flush() call, and the
// destructor of log does not run in the child, which leaves the file to the parent.
TEST(Logger, GlobalLogIsWrittenAtProcessExit) {
  vemo_test::TempFile log("vemo_logger_exit");
  EXPECT_EXIT(
      {
        static const GameTime S_time(42, 0);
        dlog.open(log.path());
        dlog.setLogFlag(&S_time, Logger::SYSTEM, true);
        dlog.addText(Logger::SYSTEM, "last words");
        dlog.addLine(Logger::SYSTEM, 0.0, 0.0, 1.0, 1.0, "red");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(log.contents(), "42 1 M last words\n42 1 l 0.0000 0.0000 1.0000 1.0000 red\n");
}

}  // namespace
}  // namespace vemo
