/*
 * Checks the three ways a TeamGraphic gets its picture: from strings in memory, from an XPM file,
 * and tile by tile from team_graphic messages. Results are compared mostly as printed text, since
 * print writes one line per tile and parse accepts such a line once it is wrapped in a message.
 * Refusals are checked by the exact text on standard error, and for the two XPM readers also by
 * the earlier picture staying whole. The reader tests use SMALL as that earlier picture, so a
 * change to it must be carried over to SMALL_PRINTED.
 */
#include "vemo/common/team_graphic.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/capture.h"

namespace {

using vemo::TeamGraphic;

std::string printed(const TeamGraphic& graphic) {
  std::ostringstream os;
  graphic.print(os);
  return os.str();
}

std::string printed(const TeamGraphic::XpmTile& tile) {
  std::ostringstream os;
  tile.print(os);
  return os.str();
}

// The quoted strings of a file, in order: an independent view of the picture.
std::vector<std::string> quotedStrings(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> result;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (std::size_t open = text.find('"'); open != std::string::npos;) {
    const std::size_t close = text.find('"', open + 1);
    result.push_back(text.substr(open + 1, close - open - 1));
    open = text.find('"', close + 1);
  }
  return result;
}

// Runs createXpmTiles on a list of strings, closed by a null entry.
bool create(TeamGraphic& graphic, std::vector<const char*> xpm) {
  // The list came in by value, so the caller's table, SMALL for one, stays without the null and
  // can be used again.
  xpm.push_back(nullptr);
  return graphic.createXpmTiles(xpm.data());
}

// Report lines carry the source line number, which is not part of the contract.
std::string withoutLineNumbers(const std::string& report) {
  return std::regex_replace(report, std::regex("team_graphic [0-9]+: "), "team_graphic N: ");
}

// Named after the process, so test runs of several builds at once do not collide.
std::string writeTempFile(const std::string& name, const std::string& content) {
  const std::string path = testing::TempDir() + std::to_string(getpid()) + "_" + name;
  // Binary mode keeps the bytes as given, which the case with raw bytes needs, and the unnamed
  // stream closes here, so a reader opened next finds the full content.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// A 16x8 picture: the left tile in one colour, the right tile in two (one
// of them a blank), and a colour used nowhere.
const std::vector<const char*> SMALL = {
    "16 8 4 1",         "a c #FF0000",      "  c None",         "b c #00FF00",
    "c c #0000FF",      "aaaaaaaab  bbbbb", "aaaaaaaab  bbbbb", "aaaaaaaab  bbbbb",
    "aaaaaaaab  bbbbb", "aaaaaaaab  bbbbb", "aaaaaaaab  bbbbb", "aaaaaaaab  bbbbb",
    "aaaaaaaabbbbbbbb",
};

// One line per tile: column, row, header, colours, pixel rows. The 16 pixel width gives two tiles.
// Each header counts that tile's own colours, 1 and 2, and the colour c appears in neither line
// because no pixel uses it.
const char* const SMALL_PRINTED =
    "(0 0 \"8 8 1 1\" \"a c #FF0000\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" "
    "\"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\")\n"
    "(1 0 \"8 8 2 1\" \"  c None\" \"b c #00FF00\" \"b  bbbbb\" \"b  bbbbb\" \"b  bbbbb\" "
    "\"b  bbbbb\" \"b  bbbbb\" \"b  bbbbb\" \"b  bbbbb\" \"bbbbbbbb\")\n";

// Both readers end their size reports with these three lines before adding one of their own.
// Reports are compared exactly, so the spelling here has to stay the same as in the printed text.
const std::string LONG_REPORT_TAIL =
    "\n  Width must be 8 x N and less then equal 256"
    "\n  Height must be 8 x N and less then equel 64"
    "\n  The number of color must be less than equal 256";

TEST(TeamGraphic, CutsLogoIntoTilesListingOnlyTheirOwnColours) {
  const std::string path = vemo_test::testDataPath("graphic/team_logo.xpm");
  const std::vector<std::string> xpm = quotedStrings(path);
  // The first 32 strings are the header and 31 colours; what follows are the pixel rows. A logo
  // with another number of colours needs another offset here.
  const std::vector<std::string> rows(xpm.begin() + 32, xpm.end());
  ASSERT_EQ(rows.size(), 32u);

  TeamGraphic graphic;
  ASSERT_TRUE(graphic.readXpmFile(path.c_str()));
  EXPECT_EQ(graphic.width(), 184);
  EXPECT_EQ(graphic.height(), 32);
  ASSERT_EQ(graphic.colors().size(), 31u);
  // 184 / 8 = 23 columns times 32 / 8 = 4 rows makes 92 tiles, with (22, 3) as the largest index.
  ASSERT_EQ(graphic.tiles().size(), 92u);
  EXPECT_EQ(graphic.tiles().begin()->first, TeamGraphic::Index(0, 0));
  EXPECT_EQ(graphic.tiles().rbegin()->first, TeamGraphic::Index(22, 3));
  EXPECT_TRUE(graphic.isValid());

  for (const auto& entry : graphic.tiles()) {
    const int col = entry.first.first;
    const int row = entry.first.second;
    const TeamGraphic::XpmTile& tile = *entry.second;
    SCOPED_TRACE(testing::Message() << "tile (" << col << "," << row << ")");
    ASSERT_EQ(tile.pixelLines().size(), 8u);
    std::set<char> used;
    for (int i = 0; i < 8; ++i) {
      // Tile (22, 3) at i = 7, for example, must hold characters 176 to 183 of row 31.
      EXPECT_EQ(tile.pixelLines()[i], rows[row * 8 + i].substr(col * 8, 8));
      used.insert(tile.pixelLines()[i].begin(), tile.pixelLines()[i].end());
    }
    // The picture's own shared strings, in the picture's order.
    TeamGraphic::ColorCont expected;
    for (const TeamGraphic::ColorPtr& color : graphic.colors()) {
      if (used.count((*color)[0])) {
        expected.push_back(color);
      }
    }
    // ColorPtr values compare by address, so a tile holding equal copies of the strings would
    // fail.
    EXPECT_EQ(tile.colors(), expected);
    const std::string header = "\"8 8 " + std::to_string(used.size()) + " 1\"";
    EXPECT_EQ(printed(tile).substr(0, header.size()), header);
  }

  // The same strings held in memory give the same picture.
  std::vector<const char*> data;
  for (const std::string& s : xpm) {
    data.push_back(s.c_str());
  }
  TeamGraphic from_memory;
  ASSERT_TRUE(create(from_memory, data));
  EXPECT_EQ(printed(from_memory), printed(graphic));
}

TEST(TeamGraphic, SmallPictureHasOneColourTileAndBlankKey) {
  TeamGraphic graphic;
  ASSERT_TRUE(create(graphic, SMALL));
  EXPECT_EQ(printed(graphic), SMALL_PRINTED);
  ASSERT_EQ(graphic.colors().size(), 4u);
  EXPECT_EQ(*graphic.colors()[3], "c c #0000FF");  // used nowhere, still listed
  // The lookup goes by the whole string, not the key: changing just the last digit finds nothing.
  EXPECT_EQ(graphic.findColor("b c #00FF00"), graphic.colors()[2]);
  EXPECT_EQ(graphic.findColor("b c #00FF01"), nullptr);

  graphic.clear();
  EXPECT_EQ(printed(graphic), "");
  EXPECT_EQ(graphic.width(), 0);
  EXPECT_TRUE(graphic.colors().empty());
  EXPECT_FALSE(graphic.isValid());
}

TEST(TeamGraphic, MemoryReaderRefusesAndKeepsPreviousPicture) {
  // Named strings rather than temporaries, because the table below stores pointers from c_str that
  // are read only when the loop runs.
  const std::string row8(8, 'a');
  const std::string row7(7, 'a');
  const std::string row9(9, 'a');
  const std::string unsupported = "Unsupported xpm data. \n  width=";
  const std::string last = "\n  And, characters per pixel must be 1.\n";
  struct Case {
    const char* name;
    std::vector<const char*> xpm;
    std::string report;
  };
  // Sizes fail for different reasons: 264 and 72 exceed the limits, while 12 is within them but no
  // multiple of 8. 4294967304 is 2^32 + 8, which would pass as a width of 8 if it were cut to 32
  // bits. The size cases need no rows, and 257 colours not even a colour, since the header alone
  // gets them refused.
  const Case cases[] = {
      {"width 264", {"264 8 1 1", "a c red"}, unsupported + "264 height=8 nr_colors=1 cpp=1"},
      {"height 72", {"8 72 1 1", "a c red"}, unsupported + "8 height=72 nr_colors=1 cpp=1"},
      {"width 12", {"12 8 1 1", "a c red"}, unsupported + "12 height=8 nr_colors=1 cpp=1"},
      {"257 colours", {"8 8 257 1"}, unsupported + "8 height=8 nr_colors=257 cpp=1"},
      {"cpp 2", {"8 8 1 2", "aa c red"}, unsupported + "8 height=8 nr_colors=1 cpp=2"},
      {"width 0", {"0 8 1 1"}, "Illegal xpm header line [0 8 1 1]\n"},
      {"three numbers", {"8 8 1"}, "Illegal xpm header line [8 8 1]\n"},
      {"not numbers", {"eight 8 1 1"}, "Illegal xpm header line [eight 8 1 1]\n"},
      {"number beyond int", {"4294967304 8 1 1"}, "Illegal xpm header line [4294967304 8 1 1]\n"},
      {"null header", {nullptr}, "Illegal xpm header line []\n"},
      {"missing colour",
       {"8 8 2 1", "a c red"},
       "Illegal xpm data. The number of color is not valid.\n"},
      {"missing rows",
       {"8 8 1 1", "a c red", row8.c_str(), row8.c_str()},
       "Illegal xpm data format.\n"},
      {"short row",
       {"8 8 1 1", "a c red", row8.c_str(), row8.c_str(), row8.c_str(), row7.c_str(), row8.c_str(),
        row8.c_str(), row8.c_str(), row8.c_str()},
       "Illegal xpm data format.\n"},
      {"long row",
       {"8 8 1 1", "a c red", row9.c_str(), row8.c_str(), row8.c_str(), row8.c_str(), row8.c_str(),
        row8.c_str(), row8.c_str(), row8.c_str()},
       "Illegal xpm data format.\n"},
  };
  for (const Case& c : cases) {
    TeamGraphic graphic;
    // A valid picture is loaded first, so a reader that changed the object before finishing its
    // checks would show up in the last three expectations.
    ASSERT_TRUE(create(graphic, SMALL));
    vemo_test::CaptureStderr err;
    EXPECT_FALSE(create(graphic, c.xpm)) << c.name;
    const std::string expected = c.report.compare(0, unsupported.size(), unsupported) == 0
                                     ? c.report + LONG_REPORT_TAIL + last
                                     : c.report;
    EXPECT_EQ(err.str(), expected) << c.name;
    EXPECT_EQ(printed(graphic), SMALL_PRINTED) << c.name;
    EXPECT_EQ(graphic.width(), 16) << c.name;
    EXPECT_EQ(graphic.colors().size(), 4u) << c.name;
  }

  TeamGraphic graphic;
  vemo_test::CaptureStderr err;
  // A null list is refused without a report, unlike a list whose first entry is null, which is
  // reported as an empty header.
  EXPECT_FALSE(graphic.createXpmTiles(nullptr));
  EXPECT_EQ(err.str(), "");
}

TEST(TeamGraphic, FileReaderRefusesAndKeepsPreviousPicture) {
  const std::string rows7 =
      "\"aaaaaaaa\",\n\"aaaaaaaa\",\n\"aaaaaaaa\",\n\"aaaaaaaa\",\n"
      "\"aaaaaaaa\",\n\"aaaaaaaa\",\n\"aaaaaaaa\",\n";
  const std::string head = "/* XPM */\nstatic char * x_xpm[] = {\n";
  const std::string unsupported = "team_graphic N: (read_xpm_header) Unsupported xpm data. [";
  const std::string tail = LONG_REPORT_TAIL + "\n  And, cpp(characters per pixel) must be 1.\n";
  struct Case {
    const char* name;
    std::string content;
    std::string report;  // before the closing "Illegal xpm file [path]" line
    bool file_report;    // whether that closing line follows
  };
  // The raw-byte case passes its length, 16, because a string built from the literal alone would
  // end at the first NUL and lose the quoted part. An unclosed string is reported with what was
  // read so far, newline included, and a missing one as empty brackets. In "endless gap" a valid
  // header behind 10000 blanks counts as unreadable.
  const Case cases[] = {
      {"empty file", "", "team_graphic N: (read_xpm_header) could not read xpm line. []\n", true},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\"\x01\xff\"\0\"", 16),
       std::string("team_graphic N: (read_xpm_header) Illegal xpm header [\x01\xff]\n"), true},
      {"header never closes", head + "\"8 8 1 1,\n",
       "team_graphic N: (read_xpm_header) could not read xpm line. [8 8 1 1,\n]\n", true},
      {"header number beyond int", head + "\"99999999999 8 1 1\"",
       "team_graphic N: (read_xpm_header) Illegal xpm header [99999999999 8 1 1]\n", true},
      {"width 264", head + "\"264 8 1 1\"",
       unsupported + "264 8 1 1]\n width=264 height=8 nr_colors=1 cpp=1" + tail, true},
      {"height 72", head + "\"8 72 1 1\"",
       unsupported + "8 72 1 1]\n width=8 height=72 nr_colors=1 cpp=1" + tail, true},
      {"width 12", head + "\"12 8 1 1\"",
       unsupported + "12 8 1 1]\n width=12 height=8 nr_colors=1 cpp=1" + tail, true},
      {"cpp 2", head + "\"8 8 1 2\"",
       unsupported + "8 8 1 2]\n width=8 height=8 nr_colors=1 cpp=2" + tail, true},
      {"no colours", head + "\"8 8 0 1\"",
       unsupported + "8 8 0 1]\n width=8 height=8 nr_colors=0 cpp=1" + tail, true},
      {"empty colour", head + "\"8 8 1 1\",\n\"\",\n" + rows7 + "\"aaaaaaaa\"};\n",
       "team_graphic N: (read_xpm_colors) Illegal xpm color []\n", true},
      {"colour missing", head + "\"8 8 2 1\",\n\"a c red\"",
       "team_graphic N: (read_xpm_colors) Illegal xpm color []\n", true},
      {"row missing", head + "\"8 8 1 1\",\n\"a c red\",\n" + rows7 + "};\n",
       "team_graphic N: (read_xpm_body) Illegal xpm line []\n", true},
      {"row short", head + "\"8 8 1 1\",\n\"a c red\",\n" + rows7 + "\"aaaaaaa\"};\n",
       "team_graphic N: (read_xpm_body) Illegal xpm line [aaaaaaa]\n", true},
      {"row long", head + "\"8 8 1 1\",\n\"a c red\",\n\"aaaaaaaaa\",\n" + rows7,
       "team_graphic N: (read_xpm_body) Illegal xpm line [aaaaaaaaa]\n", true},
      {"truncated row", head + "\"8 8 1 1\",\n\"a c red\",\n" + rows7 + "\"aaaa",
       "team_graphic N: (read_xpm_body) Illegal xpm line [aaaa]\n", true},
      {"endless gap", std::string(10000, ' ') + "\"8 8 1 1\"",
       "team_graphic N: (read_xpm_header) could not read xpm line. []\n", true},
      // Left to the memory reader, with its own report and no file report.
      {"width 0", head + "\"0 8 1 1\",\n\"a c red\",\n\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"};\n",
       "Illegal xpm header line [0 8 1 1]\n", false},
      {"257 colours",
       head + "\"8 8 257 1\",\n" +
           [] {
             std::string colors;
             // The file reader must find as many colour strings as the header announces, and eight
             // rows after them, or it would stop with its own report before the memory reader is
             // reached.
             for (int i = 0; i < 257; ++i) colors += "\"a c red\",\n";
             return colors;
           }() +
           rows7 + "\"aaaaaaaa\"};\n",
       "Unsupported xpm data. \n  width=8 height=8 nr_colors=257 cpp=1" + LONG_REPORT_TAIL +
           "\n  And, characters per pixel must be 1.\n",
       false},
  };
  for (const Case& c : cases) {
    // The same file is rewritten for each case and removed right after the read; path stays in use
    // below because the closing report line quotes it.
    const std::string path = writeTempFile("team_graphic_refused.xpm", c.content);
    TeamGraphic graphic;
    ASSERT_TRUE(create(graphic, SMALL));
    vemo_test::CaptureStderr err;
    EXPECT_FALSE(graphic.readXpmFile(path.c_str())) << c.name;
    std::remove(path.c_str());
    const std::string expected =
        c.report + (c.file_report ? "Illegal xpm file [" + path + "]\n" : std::string());
    EXPECT_EQ(withoutLineNumbers(err.str()), expected) << c.name;
    EXPECT_EQ(printed(graphic), SMALL_PRINTED) << c.name;
  }

  TeamGraphic graphic;
  vemo_test::CaptureStderr err;
  EXPECT_FALSE(graphic.readXpmFile("/nonexistent/logo.xpm"));
  EXPECT_EQ(err.str(), "Could not open the xpm file [/nonexistent/logo.xpm]\n");
}

TEST(TeamGraphic, FileReaderIgnoresHotSpotAndTrailingText) {
  const std::string path = writeTempFile(
      "team_graphic_hotspot.xpm",
      "/* XPM */\nstatic char * x_xpm[] = {\n/* w h n cpp x y */\n\"8 8 1 1 3 4\",\n\"a c red\",\n"
      "\"aaaaaaaa\",\n\"aaaaaaaa\",\n\"aaaaaaaa\",\n\"aaaaaaaa\",\n\"aaaaaaaa\",\n\"aaaaaaaa\",\n"
      "\"aaaaaaaa\",\n\"aaaaaaaa\"\n\"XPMEXT ext\"};\n");
  TeamGraphic graphic;
  // The result is kept so the file can be removed before the assertion, which on failure would
  // leave the test and the file behind.
  const bool read = graphic.readXpmFile(path.c_str());
  std::remove(path.c_str());
  ASSERT_TRUE(read);
  ASSERT_EQ(graphic.tiles().size(), 1u);
  // Nineteen characters cover the two quoted strings of 9 each and the space between. The hot spot
  // 3 4 must be gone from the header.
  EXPECT_EQ(printed(*graphic.tiles().begin()->second).substr(0, 19), "\"8 8 1 1\" \"a c red\"");
}

TEST(TeamGraphic, ParseRebuildsPrintedPicture) {
  TeamGraphic source;
  ASSERT_TRUE(create(source, SMALL));
  TeamGraphic rebuilt;
  std::istringstream lines(printed(source));
  for (std::string line; std::getline(lines, line);) {
    // print leaves out the message name, so each tile line is wrapped to become one complete
    // team_graphic_r message.
    EXPECT_TRUE(rebuilt.parse(("(team_graphic_r " + line + ")").c_str())) << line;
  }
  EXPECT_EQ(printed(rebuilt), SMALL_PRINTED);
  // Messages carry no picture size; it follows from the highest index seen, here column 1: (1 + 1)
  // * 8 = 16.
  EXPECT_EQ(rebuilt.width(), 16);
  EXPECT_EQ(rebuilt.height(), 8);
  EXPECT_TRUE(rebuilt.isValid());
  // Only colours that occur in some tile come back, each string once.
  ASSERT_EQ(rebuilt.colors().size(), 3u);
}

TEST(TeamGraphic, ParseChecksIndexHeaderAndStrings) {
  // Ten strings, two colours and eight rows, followed by the two brackets that close the tile and
  // the message. The cases that use it put their own index and header in front.
  const std::string body =
      " \"a c red\" \"b c blue\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"bbbbbbbb\""
      " \"bbbbbbbb\" \"bbbbbbbb\" \"bbbbbbbb\"))";
  struct Case {
    std::string msg;
    bool ok;
    std::string report;
    int width;  // of the picture afterwards
    int height;
  };
  // Index (31, 7) is the last one allowed, giving (31 + 1) * 8 = 256 by (7 + 1) * 8 = 64;
  // 2147483647 would overflow an int if one were added before the range check. An index that fits
  // an int but is too large is reported, and so is a bad header, with the rest of the message. The
  // other refusals, among them -1 and 99999999999, are silent. A header of 3 colours asks for 11
  // strings where the body has 10.
  const Case cases[] = {
      {"(team_graphic_l (31 7 \"8 8 2 1\"" + body, true, "", 256, 64},
      {"(team_graphic_r (0 0 \"8 8 2 1\"" + body, true, "", 8, 8},
      {"(team_graphic_l (32 0 \"8 8 2 1\"" + body, false, "Unsupported xpm tile index [32,0]\n", 0,
       0},
      {"(team_graphic_l (0 8 \"8 8 2 1\"" + body, false, "Unsupported xpm tile index [0,8]\n", 0,
       0},
      {"(team_graphic_l (2147483647 0 \"8 8 2 1\"" + body, false,
       "Unsupported xpm tile index [2147483647,0]\n", 0, 0},
      {"(team_graphic_x (0 0 \"8 8 2 1\"" + body, false, "", 0, 0},
      {"(team_graphic_l (-1 0 \"8 8 2 1\"" + body, false, "", 0, 0},
      {"(team_graphic_l 0 0 \"8 8 2 1\"" + body, false, "", 0, 0},
      {"(team_graphic_l (99999999999 0 \"8 8 2 1\"" + body, false, "", 0, 0},
      {"(team_graphic_l", false, "", 0, 0},
      {"(team_graphic_l (1 2 \"16 8 2 1\"" + body, false,
       "Illegal xpm header [\"16 8 2 1\"" + body + "]\n", 0, 0},
      {"(team_graphic_l (1 2 \"8 8 0 1\"" + body, false,
       "Illegal xpm header [\"8 8 0 1\"" + body + "]\n", 0, 0},
      {"(team_graphic_l (1 2 \"8 8 2 1 x" + body, false,
       "Illegal xpm header [\"8 8 2 1 x" + body + "]\n", 0, 0},
      {"(team_graphic_l (1 2 \"8 8 3 1\"" + body, false, "", 0, 0},
      {"(team_graphic_l (1 2 \"8 8 2 1\" \"a c red\" \"\" \"aaaaaaaa\"))", false, "", 0, 0},
      {"(team_graphic_l (1 2 \"8 8 2 1\" \"a c red\" \"b c blue\" \"aaaaaaa\"))", false, "", 0, 0},
      {"(team_graphic_l (1 2 \"8 8 2 1\" \"a c red\" \"b c blue\" \"aaaaaaaa", false, "", 0, 0},
  };
  for (const Case& c : cases) {
    TeamGraphic graphic;
    vemo_test::CaptureStderr err;
    EXPECT_EQ(graphic.parse(c.msg.c_str()), c.ok) << c.msg;
    EXPECT_EQ(err.str(), c.report) << c.msg;
    EXPECT_EQ(graphic.width(), c.width) << c.msg;
    EXPECT_EQ(graphic.height(), c.height) << c.msg;
    EXPECT_EQ(graphic.tiles().size(), c.ok ? 1u : 0u) << c.msg;
    // A refused message must leave nothing behind, not even colours read before the fault was
    // found.
    EXPECT_EQ(graphic.colors().size(), c.ok ? 2u : 0u) << c.msg;
  }
}

TEST(TeamGraphic, ParseKeepsFirstTileAndSharesColours) {
  TeamGraphic graphic;
  ASSERT_TRUE(graphic.parse(
      "(team_graphic_l (0 0 \"8 8 1 1\" \"a c red\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" "
      "\"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\"))"));
  // A second tile for an index already taken is accepted as a message but its pixels are dropped,
  // so parse still returns true.
  ASSERT_TRUE(graphic.parse(
      "(team_graphic_l (0 0 \"8 8 1 1\" \"b c blue\" \"bbbbbbbb\" \"bbbbbbbb\" \"bbbbbbbb\" "
      "\"bbbbbbbb\" \"bbbbbbbb\" \"bbbbbbbb\" \"bbbbbbbb\" \"bbbbbbbb\"))"));
  ASSERT_TRUE(graphic.parse(
      "(team_graphic_l (1 1 \"8 8 1 1\" \"a c red\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" "
      "\"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\"))"));

  ASSERT_EQ(graphic.tiles().size(), 2u);
  const TeamGraphic::XpmTile& first = *graphic.tiles().at(TeamGraphic::Index(0, 0));
  EXPECT_EQ(first.pixelLines()[0], "aaaaaaaa");
  // Same address, not just equal text: two messages naming the same colour share one string.
  EXPECT_EQ(first.colors()[0], graphic.tiles().at(TeamGraphic::Index(1, 1))->colors()[0]);
  EXPECT_EQ(graphic.colors().size(), 2u);  // the dropped tile's colour stays listed
  // Tiles (1, 0) and (0, 1) are missing from the 2x2 rectangle.
  EXPECT_FALSE(graphic.isValid());
}

}  // namespace
