#ifndef VEMO_COMMON_LOGGER_H
#define VEMO_COMMON_LOGGER_H

#include <cstdio>
#include <string>

#include "vemo/geom/angle_deg.h"

namespace vemo {

class GameTime;
class Sector2D;

// Level-filtered debug log. Text lines and drawing records, stamped with the
// current cycle and their level, collect in one in-memory buffer that reaches
// the file in large blocks. Single-threaded use only.
class Logger {
 public:
  // The levels, one bit each.
  enum Level : int {
    SYSTEM = 0x00000001,
    SENSOR = 0x00000002,
    WORLD = 0x00000004,
    ACTION = 0x00000008,
    INTERCEPT = 0x00000010,
    KICK = 0x00000020,
    DRIBBLE = 0x00000080,
    PASS = 0x00000100,
    CROSS = 0x00000200,
    SHOOT = 0x00000400,
    CLEAR = 0x00000800,
    ROLE = 0x00004000,
    TEAM = 0x00008000,
    ANALYZER = 0x00010000,
    RECURSIVE = 0x00020000,
  };

  // No time, no file, nothing enabled.
  Logger();
  // Flushes and closes the file when one is held.
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  // Stores time (not owned; it must outlive the logger's use) and sets the
  // bits of level when on is true, clears them otherwise.
  void setLogFlag(const GameTime* time, int level, bool on);

  // Opens path for writing, creating or truncating it. On failure no file is
  // held (check isOpen()); nothing is reported here.
  void open(const std::string& path);
  // True when a file is held.
  bool isOpen() const { return M_file != nullptr; }

  // Writes the buffered lines to the file and empties the buffer.
  void flush();
  // Empties the buffer without writing it.
  void clear();

  // Every add* call is admitted only when a file is held, level shares a bit
  // with the enabled levels (-1 matches any) and a time has been given;
  // admits() tells whether a line at level would be written now, so that a
  // caller can spare building one that nobody reads.
  bool admits(int level) const;

  // A printf-style text line; the formatted text is cut to 2047 characters.
  // Writes the buffer to the file once it holds more than 24576 characters.
  void addText(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

  // Drawing records in field coordinates (metres, degrees). The colour is
  // either red, green, blue (0-255 each) or a text written as it is (may be
  // null).
  void addPoint(int level, double x, double y, int r, int g, int b);
  void addPoint(int level, double x, double y, const char* color);
  void addLine(int level, double x1, double y1, double x2, double y2, int r, int g, int b);
  void addLine(int level, double x1, double y1, double x2, double y2, const char* color);
  void addArc(int level, double x, double y, double radius, const AngleDeg& start, double span,
              int r, int g, int b);
  void addArc(int level, double x, double y, double radius, const AngleDeg& start, double span,
              const char* color);
  void addCircle(int level, double x, double y, double radius, int r, int g, int b, bool fill);
  void addCircle(int level, double x, double y, double radius, const char* color, bool fill);
  void addTriangle(int level, double x1, double y1, double x2, double y2, double x3, double y3,
                   int r, int g, int b, bool fill);
  void addTriangle(int level, double x1, double y1, double x2, double y2, double x3, double y3,
                   const char* color, bool fill);
  void addRect(int level, double left, double top, double length, double width, int r, int g, int b,
               bool fill);
  void addRect(int level, double left, double top, double length, double width, const char* color,
               bool fill);
  void addSector(int level, double x, double y, double min_radius, double max_radius,
                 const AngleDeg& start, double span, int r, int g, int b, bool fill);
  void addSector(int level, double x, double y, double min_radius, double max_radius,
                 const AngleDeg& start, double span, const char* color, bool fill);
  void addSector(int level, const Sector2D& sector, int r, int g, int b, bool fill);
  void addSector(int level, const Sector2D& sector, const char* color, bool fill);
  // A text placed at (x, y).
  void addMessage(int level, double x, double y, const char* message, int r, int g, int b);
  void addMessage(int level, double x, double y, const char* message, const char* color);

 private:
  const GameTime* M_time;
  std::FILE* M_file;
  int M_flags;
};

// The process-wide debug log; flushed and closed at process exit.
extern Logger dlog;

}  // namespace vemo

#endif
