#ifndef VEMO_COMMON_TEAM_GRAPHIC_H
#define VEMO_COMMON_TEAM_GRAPHIC_H

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vemo {

// A team's picture (an XPM 3 image) cut into 8x8 tiles, each tile a complete
// XPM image of its own that can be uploaded by itself.
class TeamGraphic {
 public:
  static const int MAX_WIDTH = 256;  // pixels
  static const int MAX_HEIGHT = 64;  // pixels
  static const int TILE_SIZE = 8;    // pixels; width and height must be multiples of it
  static const int MAX_COLOR = 256;

  // One XPM colour line as it stood in the picture: its first cpp characters
  // are the pixel key. Shared by the picture and every tile that uses it.
  typedef std::shared_ptr<const std::string> ColorPtr;
  typedef std::vector<ColorPtr> ColorCont;

  // One 8x8 piece of the picture, with only the colours it uses.
  class XpmTile {
   public:
    // An empty tile of that size (pixels) and characters per pixel.
    XpmTile(int width, int height, int cpp);

    // Appends a colour to the tile's table; the string is shared, not copied.
    void addColor(const ColorPtr& color) { M_colors.push_back(color); }
    // Appends one pixel line (width x cpp characters), top line first.
    void addPixelLine(const std::string& line) { M_pixel_lines.push_back(line); }

    int width() const { return M_width; }
    int height() const { return M_height; }
    int cpp() const { return M_cpp; }
    const ColorCont& colors() const { return M_colors; }
    const std::vector<std::string>& pixelLines() const { return M_pixel_lines; }

    // Writes the tile's text form: quoted header, colour lines and pixel
    // lines separated by single blanks. Returns os.
    std::ostream& print(std::ostream& os) const;

   private:
    int M_width;
    int M_height;
    int M_cpp;
    ColorCont M_colors;
    std::vector<std::string> M_pixel_lines;
  };

  typedef std::shared_ptr<XpmTile> Ptr;
  typedef std::pair<int, int> Index;  // (column, row) in tiles from the top left
  typedef std::map<Index, Ptr> Map;   // ordered by column, then row

  // An empty picture: width 0, height 0, cpp 1, no colours, no tiles.
  TeamGraphic();

  // Back to the empty state.
  void clear();

  // Reads an XPM file and builds the tiles. On failure reports to standard
  // error and returns false; the previous picture is kept.
  bool readXpmFile(const char* file_path);

  // Builds the tiles from XPM strings without quotes: header, one string per
  // colour, one per pixel row. The array must hold as many strings as its
  // header announces. On failure reports to standard error, returns false and
  // keeps the previous picture.
  bool createXpmTiles(const char* const* xpm_data);

  // Adds the one tile carried by a server broadcast "(team_graphic_<side> (X Y ...))".
  // Returns false (sometimes with a report) on a malformed message, and then
  // nothing changes. A tile already present under that index is kept.
  bool parse(const char* msg);

  // Whether the picture is complete: colours, tiles filling a rectangle from (0, 0).
  bool isValid() const;

  // Writes every tile in map order as "(X Y <tile text>)", one per line. Returns os.
  std::ostream& print(std::ostream& os) const;

  // The picture's shared colour string equal to color, or an empty pointer.
  ColorPtr findColor(const std::string& color) const;

  int width() const { return M_width; }
  int height() const { return M_height; }
  const ColorCont& colors() const { return M_colors; }
  const Map& tiles() const { return M_tiles; }

 private:
  int M_width;
  int M_height;
  int M_cpp;
  ColorCont M_colors;
  Map M_tiles;
};

}  // namespace vemo

#endif
