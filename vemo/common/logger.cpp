/*
 * Turns logging calls into text lines and gathers them in one buffer shared by every Logger in the
 * process. Each call first passes through admits(), which needs a file, a matching level and a
 * time, so setLogFlag() and open() must both have run before anything is kept. A line then starts
 * with the cycle, the level and a letter for its kind. Only addText() checks the buffer size and
 * flushes; drawing records wait for a later text line, an explicit flush(), a reopening or the
 * destructor.
 */
#include "vemo/common/logger.h"

#include <cstdarg>

#include "vemo/common/game_time.h"
#include "vemo/geom/angle_deg.h"
#include "vemo/geom/sector_2d.h"

namespace vemo {

namespace {

// The buffer is written out once it grows past this many characters.
constexpr std::size_t FLUSH_THRESHOLD = 24576;
// A text line adds at most 2079 characters (31 of head, 2047 of text, a newline) to a buffer of at
// most 24576, so text alone stays within this reserve. Drawing records skip the threshold and can
// grow the buffer beyond it.
constexpr std::size_t RESERVED_SIZE = 32768;

// Module state shared by every logger; defined before dlog so that it is
// built before and destroyed after the global logger.
std::string S_line_buffer;
char S_text_buffer[2048] = "";

// Formats at most 127 characters into a stack buffer and appends them as one
// line.
void appendRecord(const char* format, ...) __attribute__((format(printf, 1, 2)));

void appendRecord(const char* format, ...) {
  char line[128];
  va_list args;
  va_start(args, format);
  // An overlong record is cut but still terminated; the newline is added afterwards, so even a cut
  // record ends its line.
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  S_line_buffer += line;
  S_line_buffer += '\n';
}

// A null colour text is written as nothing.
const char* textOf(const char* color) { return color ? color : ""; }

// The kind must be a lowercase letter, since the shift is plain character arithmetic: 'c' (99)
// becomes 99 - 97 + 65 = 67, which is 'C'.
char fillKind(char kind, bool fill) { return fill ? static_cast<char>(kind - 'a' + 'A') : kind; }

}  // namespace

// Static objects in other units have no fixed order against this one, so their constructors and
// destructors must not rely on it.
Logger dlog;

Logger::Logger() : M_time(nullptr), M_file(nullptr), M_flags(0) {
  S_line_buffer.reserve(RESERVED_SIZE);
  S_text_buffer[0] = '\0';
}

Logger::~Logger() {
  if (M_file) {
    flush();
    std::fclose(M_file);
    M_file = nullptr;
  }
}

void Logger::setLogFlag(const GameTime* time, int level, bool on) {
  // The pointer is replaced on every call, also when switching levels off. The cycle is read
  // through it at each record, so stamps follow the caller's clock without another call.
  M_time = time;
  if (on) {
    M_flags |= level;
  } else {
    M_flags &= ~level;
  }
}

void Logger::open(const std::string& path) {
  // Reopening must not leak the previous file nor lose what it still owes.
  if (M_file) {
    flush();
    std::fclose(M_file);
  }
  // A failed fopen leaves null here, so admits() refuses everything and the destructor has nothing
  // to close.
  M_file = std::fopen(path.c_str(), "w");
}

void Logger::flush() {
  if (M_file && !S_line_buffer.empty()) {
    std::fwrite(S_line_buffer.data(), 1, S_line_buffer.size(), M_file);
    // fwrite may leave data in the stdio buffer; fflush hands it to the system, so a later crash
    // of the process loses only lines still in S_line_buffer.
    std::fflush(M_file);
  }
  // The buffer is emptied even without a file, so lines that no file can take are dropped rather
  // than kept for a later one.
  S_line_buffer.clear();
}

void Logger::clear() { S_line_buffer.clear(); }

// The add methods read M_time only after this test, which keeps a null time from being
// dereferenced. Level 0 shares no bit with the flags and is never admitted.
bool Logger::admits(int level) const { return M_file && (level & M_flags) != 0 && M_time; }

void Logger::addText(int level, const char* format, ...) {
  if (!admits(level)) {
    return;
  }
  va_list args;
  va_start(args, format);
  std::vsnprintf(S_text_buffer, sizeof(S_text_buffer), format, args);
  va_end(args);

  // The level goes out in decimal: PASS (0x100) at cycle 30 gives the head "30 256 M ".
  char head[32];
  std::snprintf(head, sizeof(head), "%ld %d M ", M_time->cycle(), level);
  S_line_buffer += head;
  S_line_buffer += S_text_buffer;
  S_line_buffer += '\n';

  if (S_line_buffer.size() > FLUSH_THRESHOLD) {
    flush();
  }
}

void Logger::addPoint(int level, double x, double y, int r, int g, int b) {
  if (admits(level)) {
    // The hex format takes unsigned values and pads each to two digits: 255, 128, 0 gives #ff8000.
    // A component above 255 or below 0 takes more digits, so the colour no longer has six.
    appendRecord("%ld %d p %.4f %.4f #%02x%02x%02x", M_time->cycle(), level, x, y,
                 static_cast<unsigned>(r), static_cast<unsigned>(g), static_cast<unsigned>(b));
  }
}

void Logger::addPoint(int level, double x, double y, const char* color) {
  if (admits(level)) {
    appendRecord("%ld %d p %.4f %.4f %s", M_time->cycle(), level, x, y, textOf(color));
  }
}

void Logger::addLine(int level, double x1, double y1, double x2, double y2, int r, int g, int b) {
  if (admits(level)) {
    appendRecord("%ld %d l %.4f %.4f %.4f %.4f #%02x%02x%02x", M_time->cycle(), level, x1, y1, x2,
                 y2, static_cast<unsigned>(r), static_cast<unsigned>(g), static_cast<unsigned>(b));
  }
}

void Logger::addLine(int level, double x1, double y1, double x2, double y2, const char* color) {
  if (admits(level)) {
    appendRecord("%ld %d l %.4f %.4f %.4f %.4f %s", M_time->cycle(), level, x1, y1, x2, y2,
                 textOf(color));
  }
}

void Logger::addArc(int level, double x, double y, double radius, const AngleDeg& start,
                    double span, int r, int g, int b) {
  if (admits(level)) {
    appendRecord("%ld %d a %.4f %.4f %.4f %.4f %.4f #%02x%02x%02x", M_time->cycle(), level, x, y,
                 radius, start.degree(), span, static_cast<unsigned>(r), static_cast<unsigned>(g),
                 static_cast<unsigned>(b));
  }
}

void Logger::addArc(int level, double x, double y, double radius, const AngleDeg& start,
                    double span, const char* color) {
  if (admits(level)) {
    appendRecord("%ld %d a %.4f %.4f %.4f %.4f %.4f %s", M_time->cycle(), level, x, y, radius,
                 start.degree(), span, textOf(color));
  }
}

void Logger::addCircle(int level, double x, double y, double radius, int r, int g, int b,
                       bool fill) {
  if (admits(level)) {
    // The fill flag shows only in the case of the kind letter: C when filled, c when not.
    appendRecord("%ld %d %c %.4f %.4f %.4f #%02x%02x%02x", M_time->cycle(), level,
                 fillKind('c', fill), x, y, radius, static_cast<unsigned>(r),
                 static_cast<unsigned>(g), static_cast<unsigned>(b));
  }
}

void Logger::addCircle(int level, double x, double y, double radius, const char* color, bool fill) {
  if (admits(level)) {
    appendRecord("%ld %d %c %.4f %.4f %.4f %s", M_time->cycle(), level, fillKind('c', fill), x, y,
                 radius, textOf(color));
  }
}

void Logger::addTriangle(int level, double x1, double y1, double x2, double y2, double x3,
                         double y3, int r, int g, int b, bool fill) {
  if (admits(level)) {
    appendRecord("%ld %d %c %.4f %.4f %.4f %.4f %.4f %.4f #%02x%02x%02x", M_time->cycle(), level,
                 fillKind('t', fill), x1, y1, x2, y2, x3, y3, static_cast<unsigned>(r),
                 static_cast<unsigned>(g), static_cast<unsigned>(b));
  }
}

void Logger::addTriangle(int level, double x1, double y1, double x2, double y2, double x3,
                         double y3, const char* color, bool fill) {
  if (admits(level)) {
    appendRecord("%ld %d %c %.4f %.4f %.4f %.4f %.4f %.4f %s", M_time->cycle(), level,
                 fillKind('t', fill), x1, y1, x2, y2, x3, y3, textOf(color));
  }
}

void Logger::addRect(int level, double left, double top, double length, double width, int r, int g,
                     int b, bool fill) {
  if (admits(level)) {
    appendRecord("%ld %d %c %.4f %.4f %.4f %.4f #%02x%02x%02x", M_time->cycle(), level,
                 fillKind('r', fill), left, top, length, width, static_cast<unsigned>(r),
                 static_cast<unsigned>(g), static_cast<unsigned>(b));
  }
}

void Logger::addRect(int level, double left, double top, double length, double width,
                     const char* color, bool fill) {
  if (admits(level)) {
    appendRecord("%ld %d %c %.4f %.4f %.4f %.4f %s", M_time->cycle(), level, fillKind('r', fill),
                 left, top, length, width, textOf(color));
  }
}

void Logger::addSector(int level, double x, double y, double min_radius, double max_radius,
                       const AngleDeg& start, double span, int r, int g, int b, bool fill) {
  if (admits(level)) {
    appendRecord("%ld %d %c %.4f %.4f %.4f %.4f %.4f %.4f #%02x%02x%02x", M_time->cycle(), level,
                 fillKind('s', fill), x, y, min_radius, max_radius, start.degree(), span,
                 static_cast<unsigned>(r), static_cast<unsigned>(g), static_cast<unsigned>(b));
  }
}

void Logger::addSector(int level, double x, double y, double min_radius, double max_radius,
                       const AngleDeg& start, double span, const char* color, bool fill) {
  if (admits(level)) {
    appendRecord("%ld %d %c %.4f %.4f %.4f %.4f %.4f %.4f %s", M_time->cycle(), level,
                 fillKind('s', fill), x, y, min_radius, max_radius, start.degree(), span,
                 textOf(color));
  }
}

void Logger::addSector(int level, const Sector2D& sector, int r, int g, int b, bool fill) {
  // The level is tested only in the overload called here, so the sector is read even when nothing
  // gets logged.
  addSector(level, sector.center().x, sector.center().y, sector.radiusMin(), sector.radiusMax(),
            sector.angleLeftStart(), sector.span(), r, g, b, fill);
}

void Logger::addSector(int level, const Sector2D& sector, const char* color, bool fill) {
  addSector(level, sector.center().x, sector.center().y, sector.radiusMin(), sector.radiusMax(),
            sector.angleLeftStart(), sector.span(), color, fill);
}

void Logger::addMessage(int level, double x, double y, const char* message, int r, int g, int b) {
  if (!admits(level)) {
    return;
  }
  // The line is assembled here rather than through appendRecord(), so the message is not subject
  // to its 127-character limit.
  char head[128];
  std::snprintf(head, sizeof(head), "%ld %d m %.4f %.4f ", M_time->cycle(), level, x, y);
  char color[8];
  std::snprintf(color, sizeof(color), "#%02x%02x%02x", static_cast<unsigned>(r),
                static_cast<unsigned>(g), static_cast<unsigned>(b));
  S_line_buffer += head;
  S_line_buffer += "(c ";
  S_line_buffer += color;
  S_line_buffer += ") ";
  S_line_buffer += textOf(message);
  S_line_buffer += '\n';
}

void Logger::addMessage(int level, double x, double y, const char* message, const char* color) {
  if (!admits(level)) {
    return;
  }
  char head[128];
  std::snprintf(head, sizeof(head), "%ld %d m %.4f %.4f ", M_time->cycle(), level, x, y);
  S_line_buffer += head;
  // A null colour leaves out the whole "(c ...)" group, whereas the other records keep their
  // layout and end in an empty colour text.
  if (color) {
    S_line_buffer += "(c ";
    S_line_buffer += color;
    S_line_buffer += ") ";
  }
  S_line_buffer += textOf(message);
  S_line_buffer += '\n';
}

}  // namespace vemo
