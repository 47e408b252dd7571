/*
 * Cuts a team picture into tiles and writes the tiles back as text. A file is first read into a
 * list of strings, which createXpmTiles checks as a whole before it replaces the current picture.
 * Broadcasts take the other way in: parse adds one tile per message to whatever is there, and
 * isValid tells whether the tiles so far leave no gap. Both ways read numbers through TextCursor,
 * and both share each colour string between the picture and its tiles.
 */
#include "vemo/common/team_graphic.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <fstream>
#include <iostream>

namespace vemo {

namespace {

// Longest string, and longest gap before a string, read from an XPM file or a
// tile broadcast. Keeps a damaged or endless input from growing memory or
// looping forever; a real picture line is far shorter.
const std::size_t MAX_XPM_STRING = 8191;

// Walks a NUL-terminated text piece by piece, the way the server writes tile
// headers and broadcasts. Never reads past the terminating NUL.
class TextCursor {
 public:
  // The text is not copied, so it must outlive the cursor.
  explicit TextCursor(const char* text) : M_pos(text) {}

  const char* pos() const { return M_pos; }

  void skipSpace() {
    // The cast matters: isspace is undefined for negative char values. NUL is not a space, so the
    // loop ends with the text at the latest.
    while (std::isspace(static_cast<unsigned char>(*M_pos))) {
      ++M_pos;
    }
  }

  bool literal(const char* text) {
    const std::size_t len = std::strlen(text);
    // strncmp stops at a NUL, so a text shorter than the literal is a plain mismatch. The cursor
    // moves only on a match.
    if (std::strncmp(M_pos, text, len) != 0) {
      return false;
    }
    M_pos += len;
    return true;
  }

  bool readChar(char& c) {
    if (*M_pos == '\0') {
      return false;
    }
    c = *M_pos++;
    return true;
  }

  // A decimal integer after optional blanks and sign. A number that does not
  // fit an int is not read, so absurd header values cannot wrap into legal ones.
  bool readInt(int& value) {
    skipSpace();
    // Works on a copy of the position: on failure the cursor has passed the blanks but not the
    // sign or digits.
    const char* p = M_pos;
    const bool negative = (*p == '-');
    if (*p == '-' || *p == '+') {
      ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
      return false;
    }
    long long result = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
      result = result * 10 + (*p - '0');
      // Tested after each digit, so the long long itself cannot overflow. The limit is one above
      // INT_MAX to let the digits of INT_MIN through: 2147483648 passes here, and the range check
      // below then accepts it only with a minus sign.
      if (result > static_cast<long long>(INT_MAX) + 1) {
        return false;
      }
    }
    if (negative) {
      result = -result;
    }
    if (result > INT_MAX || result < INT_MIN) {
      return false;
    }
    value = static_cast<int>(result);
    M_pos = p;
    return true;
  }

  // A double-quoted string of 1 to MAX_XPM_STRING characters, with the
  // blanks around it.
  bool readQuoted(std::string& str) {
    skipSpace();
    if (!literal("\"")) {
      return false;
    }
    const char* begin = M_pos;
    const char* end = begin;
    while (*end != '\0' && *end != '"' && static_cast<std::size_t>(end - begin) < MAX_XPM_STRING) {
      ++end;
    }
    // Refuses an empty string, a text that ends before the closing quote, and a string that
    // reached the length limit without one. The opening quote is already consumed by then, so a
    // caller cannot retry from the same place.
    if (end == begin || *end != '"') {
      return false;
    }
    str.assign(begin, end);
    M_pos = end + 1;
    skipSpace();
    return true;
  }

 private:
  const char* M_pos;
};

// Reads width, height, number of colours and characters per pixel from an
// XPM header; returns how many of the four were read.
int scanHeader(const char* header, int values[4]) {
  TextCursor cursor(header);
  int count = 0;
  // Stops at the first number that cannot be read and leaves the remaining values as the caller
  // set them: "16 8 2" gives 3. Text after the fourth number is ignored.
  while (count < 4 && cursor.readInt(values[count])) {
    ++count;
  }
  return count;
}

// Skips to the next double quote and reads up to the closing one. False when
// the stream ends (or the limit is reached) first; str then holds what was read.
bool read_xpm_string(std::istream& is, std::string& str) {
  str.clear();
  char c = 0;
  // Whatever stands between two strings is skipped alike, be it commas, line breaks or C
  // declarations. A gap of MAX_XPM_STRING characters is still accepted; one more ends the read.
  for (std::size_t skipped = 0; is.get(c) && c != '"'; ++skipped) {
    if (skipped >= MAX_XPM_STRING) {
      return false;
    }
  }
  // The loop also ends when get fails, and only the stream state tells that apart from a quote
  // that was found.
  if (!is) {
    return false;
  }
  while (is.get(c)) {
    if (c == '"') {
      return true;
    }
    if (str.size() >= MAX_XPM_STRING) {
      return false;
    }
    str += c;
  }
  return false;
}

bool read_xpm_header(std::istream& is, std::vector<std::string>& xpm, int& width, int& height,
                     int& n_colors) {
  std::string header;
  if (!read_xpm_string(is, header)) {
    std::cerr << "team_graphic " << __LINE__ << ": (read_xpm_header) could not read xpm line. ["
              << header << "]" << std::endl;
    return false;
  }
  int values[4] = {0, 0, 0, 0};
  if (scanHeader(header.c_str(), values) != 4) {
    std::cerr << "team_graphic " << __LINE__ << ": (read_xpm_header) Illegal xpm header [" << header
              << "]" << std::endl;
    return false;
  }
  width = values[0];
  height = values[1];
  n_colors = values[2];
  const int cpp = values[3];
  // createXpmTiles tests the sizes again because it can also be called directly. Here the test
  // comes early, since width and height decide how the rest of the file is read.
  if (width % TeamGraphic::TILE_SIZE != 0 || width > TeamGraphic::MAX_WIDTH ||
      height % TeamGraphic::TILE_SIZE != 0 || height > TeamGraphic::MAX_HEIGHT || n_colors <= 0 ||
      cpp != 1) {
    std::cerr << "team_graphic " << __LINE__ << ": (read_xpm_header) Unsupported xpm data. ["
              << header << "]\n"
              << " width=" << width << " height=" << height << " nr_colors=" << n_colors
              << " cpp=" << cpp << "\n  Width must be " << TeamGraphic::TILE_SIZE
              << " x N and less then equal " << TeamGraphic::MAX_WIDTH << "\n  Height must be "
              << TeamGraphic::TILE_SIZE << " x N and less then equel " << TeamGraphic::MAX_HEIGHT
              << "\n  The number of color must be less than equal " << TeamGraphic::MAX_COLOR
              << "\n  And, cpp(characters per pixel) must be 1." << std::endl;
    return false;
  }
  xpm.push_back(header);
  return true;
}

bool read_xpm_colors(std::istream& is, std::vector<std::string>& xpm, int n_colors) {
  std::string color;
  for (int i = 0; i < n_colors; ++i) {
    // An empty colour is refused because its first character is the pixel key.
    if (!read_xpm_string(is, color) || color.empty()) {
      std::cerr << "team_graphic " << __LINE__ << ": (read_xpm_colors) Illegal xpm color [" << color
                << "]" << std::endl;
      return false;
    }
    xpm.push_back(color);
  }
  return true;
}

bool read_xpm_body(std::istream& is, std::vector<std::string>& xpm, int width, int height) {
  std::string line;
  for (int i = 0; i < height; ++i) {
    // With one character per pixel, which the header check has ensured, a line has exactly width
    // characters.
    if (!read_xpm_string(is, line) || static_cast<int>(line.size()) != width) {
      std::cerr << "team_graphic " << __LINE__ << ": (read_xpm_body) Illegal xpm line [" << line
                << "]" << std::endl;
      return false;
    }
    xpm.push_back(line);
  }
  return true;
}

bool read_xpm(std::istream& is, std::vector<std::string>& xpm) {
  int width = 0;
  int height = 0;
  int n_colors = 0;
  // The order is that of the file, and each step stops the chain on failure. xpm may then be
  // partly filled, so it is usable only when the result is true.
  return read_xpm_header(is, xpm, width, height, n_colors) && read_xpm_colors(is, xpm, n_colors) &&
         read_xpm_body(is, xpm, width, height);
}

}  // namespace

TeamGraphic::XpmTile::XpmTile(int width, int height, int cpp)
    : M_width(width), M_height(height), M_cpp(cpp) {
  M_pixel_lines.reserve(TILE_SIZE);
}

std::ostream& TeamGraphic::XpmTile::print(std::ostream& os) const {
  // The colour count is taken from the tile's own table, so the header agrees with the strings
  // that follow: a tile using two colours starts with "8 8 2 1".
  os << '"' << M_width << ' ' << M_height << ' ' << M_colors.size() << ' ' << M_cpp << '"';
  for (const ColorPtr& color : M_colors) {
    os << " \"" << *color << '"';
  }
  for (const std::string& line : M_pixel_lines) {
    os << " \"" << line << '"';
  }
  return os;
}

TeamGraphic::TeamGraphic() : M_width(0), M_height(0), M_cpp(1) {}

void TeamGraphic::clear() {
  M_width = 0;
  M_height = 0;
  M_cpp = 1;
  M_colors.clear();
  M_tiles.clear();
}

bool TeamGraphic::readXpmFile(const char* file_path) {
  std::ifstream fin(file_path, std::ios::binary);
  if (!fin.is_open()) {
    std::cerr << "Could not open the xpm file [" << file_path << "]" << std::endl;
    return false;
  }

  std::vector<std::string> xpm;
  if (!read_xpm(fin, xpm)) {
    std::cerr << "Illegal xpm file [" << file_path << "]" << std::endl;
    return false;
  }

  std::vector<const char*> data;
  data.reserve(xpm.size() + 1);
  // These pointers lead into the strings of xpm, which must stay unchanged until createXpmTiles
  // returns. That method copies what it keeps.
  for (const std::string& line : xpm) {
    data.push_back(line.c_str());
  }
  data.push_back(nullptr);
  return createXpmTiles(data.data());
}

bool TeamGraphic::createXpmTiles(const char* const* xpm_data) {
  if (!xpm_data) {
    return false;
  }

  const char* header = xpm_data[0];
  int values[4] = {0, 0, 0, 0};
  // Zero and negative sizes have to be refused here, because 0 and -8 would pass the multiple-of-8
  // test below.
  if (!header || scanHeader(header, values) != 4 || values[0] <= 0 || values[1] <= 0 ||
      values[2] <= 0 || values[3] <= 0) {
    std::cerr << "Illegal xpm header line [" << (header ? header : "") << "]" << std::endl;
    return false;
  }
  const int width = values[0];
  const int height = values[1];
  const int n_colors = values[2];
  const int cpp = values[3];

  if (width % TILE_SIZE != 0 || width > MAX_WIDTH || height % TILE_SIZE != 0 ||
      height > MAX_HEIGHT || n_colors > MAX_COLOR || cpp != 1) {
    std::cerr << "Unsupported xpm data. \n"
              << "  width=" << width << " height=" << height << " nr_colors=" << n_colors
              << " cpp=" << cpp << "\n  Width must be " << TILE_SIZE << " x N and less then equal "
              << MAX_WIDTH << "\n  Height must be " << TILE_SIZE << " x N and less then equel "
              << MAX_HEIGHT << "\n  The number of color must be less than equal " << MAX_COLOR
              << "\n  And, characters per pixel must be 1." << std::endl;
    return false;
  }

  const char* const* colors = xpm_data + 1;
  // Checked in order, so an array that ends early with a null is caught at that null, before
  // anything behind it is read.
  for (int i = 0; i < n_colors; ++i) {
    if (!colors[i]) {
      std::cerr << "Illegal xpm data. The number of color is not valid." << std::endl;
      return false;
    }
  }

  const char* const* rows = colors + n_colors;
  for (int i = 0; i < height; ++i) {
    // The bound of width + 1 is enough to tell a longer row without scanning it to its end: at
    // width 16, a row of 20 characters gives 17.
    if (!rows[i] || strnlen(rows[i], width + 1) != static_cast<std::size_t>(width)) {
      std::cerr << "Illegal xpm data format." << std::endl;
      return false;
    }
  }

  // Every check has passed: only now is the previous picture replaced.
  M_width = width;
  M_height = height;
  M_cpp = cpp;
  M_colors.clear();
  M_tiles.clear();

  for (int i = 0; i < n_colors; ++i) {
    M_colors.push_back(std::make_shared<const std::string>(colors[i]));
  }

  const int span = TILE_SIZE * cpp;
  for (int y = 0, row = 0; y < height; y += TILE_SIZE, ++row) {
    const int y_end = std::min(y + TILE_SIZE, height);
    for (int x = 0, col = 0; x < width; x += span, ++col) {
      const int x_end = std::min(x + span, width);
      Ptr tile = std::make_shared<XpmTile>((x_end - x) / cpp, y_end - y, cpp);
      for (int r = y; r < y_end; ++r) {
        tile->addPixelLine(std::string(rows[r] + x, x_end - x));
      }
      M_tiles.emplace(Index(col, row), tile);
    }
  }

  // Each tile lists only the colours it uses, in the picture's order.
  for (const ColorPtr& color : M_colors) {
    if (color->empty()) {
      continue;
    }
    // One character is the whole key, since cpp is 1 here.
    const char key = (*color)[0];
    for (Map::value_type& entry : M_tiles) {
      for (const std::string& line : entry.second->pixelLines()) {
        if (line.find(key) != std::string::npos) {
          entry.second->addColor(color);
          // One matching line is enough; going on would list the colour again for the same tile.
          break;
        }
      }
    }
  }

  return true;
}

bool TeamGraphic::parse(const char* msg) {
  if (!msg) {
    return false;
  }

  TextCursor cursor(msg);
  char side = 0;
  int x = -1;
  int y = -1;
  // The side letter is checked further down but not stored, so the caller must keep a separate
  // object for each team.
  if (!cursor.literal("(team_graphic_") || !cursor.readChar(side)) {
    return false;
  }
  cursor.skipSpace();
  if (!cursor.literal("(") || !cursor.readInt(x) || !cursor.readInt(y)) {
    return false;
  }
  cursor.skipSpace();
  if ((side != 'l' && side != 'r') || x < 0 || y < 0) {
    return false;
  }

  // Compared by index, so a huge index cannot overflow into a legal size.
  if (x >= MAX_WIDTH / TILE_SIZE || y >= MAX_HEIGHT / TILE_SIZE) {
    // The legal indexes are 0 to 31 across (256 / 8) and 0 to 7 down (64 / 8).
    std::cerr << "Unsupported xpm tile index [" << x << "," << y << "]" << std::endl;
    return false;
  }

  const char* rest = cursor.pos();
  int values[4] = {0, 0, 0, 0};
  cursor.skipSpace();
  bool header_ok = cursor.literal("\"");
  // Read through this cursor and not scanHeader, because the colours must be read on from where
  // the header ends. Values not reached stay 0 and fail the size check.
  for (int i = 0; header_ok && i < 4; ++i) {
    header_ok = cursor.readInt(values[i]);
  }
  if (header_ok) {
    cursor.skipSpace();
    header_ok = cursor.literal("\"");
    cursor.skipSpace();
  }
  const int width = values[0];
  const int height = values[1];
  const int n_colors = values[2];
  const int cpp = values[3];
  if (!header_ok || width != TILE_SIZE || height != TILE_SIZE || n_colors <= 0 || cpp != 1) {
    std::cerr << "Illegal xpm header [" << rest << "]" << std::endl;
    return false;
  }

  Ptr tile = std::make_shared<XpmTile>(width, height, cpp);

  // New colours join the picture only when the whole tile has been read, so a
  // broken message leaves the picture as it was.
  ColorCont new_colors;
  std::string str;
  for (int i = 0; i < n_colors; ++i) {
    if (!cursor.readQuoted(str)) {
      // Nothing but local objects has been filled so far, so leaving here drops the half-read
      // tile.
      return false;
    }
    // Looks among the picture's colours first, then among those new in this message, so that equal
    // strings end up as one shared object.
    ColorPtr color = findColor(str);
    for (const ColorPtr& c : new_colors) {
      if (!color && *c == str) {
        color = c;
      }
    }
    if (!color) {
      color = std::make_shared<const std::string>(str);
      new_colors.push_back(color);
    }
    tile->addColor(color);
  }

  for (int i = 0; i < height; ++i) {
    if (!cursor.readQuoted(str) || static_cast<int>(str.size()) != width * cpp) {
      return false;
    }
    tile->addPixelLine(str);
  }

  M_colors.insert(M_colors.end(), new_colors.begin(), new_colors.end());
  M_tiles.emplace(Index(x, y), tile);
  // The picture grows to cover its furthest tile, whatever order the tiles come in: tile (3, 1)
  // makes it at least 32x16.
  M_width = std::max(M_width, (x + 1) * TILE_SIZE);
  M_height = std::max(M_height, (y + 1) * TILE_SIZE);
  return true;
}

bool TeamGraphic::isValid() const {
  if (M_colors.empty() || M_tiles.empty() || M_width <= 0 || M_height <= 0 || M_cpp != 1) {
    return false;
  }
  // The map is ordered by column first, so its last key has the highest column. The highest row
  // can be in any column and needs the loop.
  const int max_col = M_tiles.rbegin()->first.first;
  int max_row = 0;
  for (const Map::value_type& entry : M_tiles) {
    max_row = std::max(max_row, entry.first.second);
  }
  // Indexes are unique and not negative, so the count equals the area only when no place is empty:
  // (0, 0), (1, 0) and (1, 1) are 3 tiles for 4 places. The rectangle is the one spanned by the
  // tiles present, not a size announced beforehand.
  return M_tiles.size() == static_cast<std::size_t>(max_col + 1) * (max_row + 1);
}

std::ostream& TeamGraphic::print(std::ostream& os) const {
  for (const Map::value_type& entry : M_tiles) {
    os << '(' << entry.first.first << ' ' << entry.first.second << ' ';
    entry.second->print(os);
    os << ')' << '\n';
  }
  return os;
}

TeamGraphic::ColorPtr TeamGraphic::findColor(const std::string& color) const {
  // Compares the whole colour line, not just its key, so two lines with the same key but different
  // colours stay separate.
  for (const ColorPtr& c : M_colors) {
    if (*c == color) {
      return c;
    }
  }
  return ColorPtr();
}

}  // namespace vemo
