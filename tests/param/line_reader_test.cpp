#include "vemo/param/line_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using vemo::LineReader;
using namespace std::string_literals;

// What a reader of at most 4 characters makes of each line of an input,
// skipping cut lines in steps of `step` bytes.
std::vector<std::string> readAll(const std::string& input, std::size_t step) {
  std::istringstream in(input);
  LineReader reader(4);
  std::vector<std::string> lines;
  while (reader.read(in)) {
    if (!reader.cut()) {
      lines.push_back(reader.text());
      continue;
    }
    int steps = 1;
    while (!reader.skipRest(in, step)) {
      ++steps;
    }
    lines.push_back("cut " + std::to_string(reader.length()) + " in " + std::to_string(steps) +
                    " [" + reader.excerpt() + "]");
  }
  return lines;
}

TEST(LineReader, ReadsLinesUpToItsBoundAndSkipsLongerOnes) {
  struct Case {
    std::string input;
    std::size_t step;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", 100, {}},
      {"ab\n\ncd", 100, {"ab", "", "cd"}},
      {"abcd\nabcd", 100, {"abcd", "abcd"}},  // exactly the bound, with and without end
      {"abcde\nx\n", 100, {"cut 5 in 1 [abcd...]", "x"}},
      {"abcde", 100, {"cut 5 in 1 [abcd...]"}},  // the last line, without end
      {"abcdefghij\nx", 3, {"cut 10 in 2 [abcd...]", "x"}},
      // A line feed right at the end of a step is passed, not taken as the
      // start of another line.
      {"abcdefg\nx", 3, {"cut 7 in 1 [abcd...]", "x"}},
      {"abcdefgh\nx", 3, {"cut 8 in 2 [abcd...]", "x"}},
      {"a\0b\n"s, 100, {"a\0b"s}},  // NUL bytes are characters
      {"\0\x01\xff\x7f\n"s
       "z"s,
       100,
       {"\0\x01\xff\x7f"s, "z"}},
      {"\t\0\x01\xff\x7f\n"s, 100, {"cut 5 in 1 [\\x09\\x00\\x01\\xff...]"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readAll(c.input, c.step), c.lines) << vemo::excerpt(c.input);
  }
}

TEST(LineReader, HoldsOnlyItsBoundOfALongLine) {
  // Ten mebibytes in one line pass through a buffer of 64 KiB.
  const std::string input = std::string(10 << 20, 'x') + "\nend\n";
  std::istringstream in(input);
  LineReader reader(1 << 16);
  ASSERT_TRUE(reader.read(in));
  EXPECT_TRUE(reader.cut());
  EXPECT_EQ(reader.length(), std::size_t{1} << 16);
  EXPECT_TRUE(reader.skipRest(in, std::size_t{100} << 20));
  EXPECT_EQ(reader.length(), std::size_t{10} << 20);
  EXPECT_EQ(reader.excerpt(), std::string(80, 'x') + "...");
  ASSERT_TRUE(reader.read(in));
  EXPECT_EQ(reader.text(), "end");
  EXPECT_FALSE(reader.read(in));
}

TEST(Excerpt, ShowsTheStartAsOneLineOfPlainText) {
  EXPECT_EQ(vemo::excerpt("port 6000"), "port 6000");
  EXPECT_EQ(vemo::excerpt(std::string(80, 'a')), std::string(80, 'a'));
  EXPECT_EQ(vemo::excerpt(std::string(81, 'a')), std::string(80, 'a') + "...");
  EXPECT_EQ(vemo::excerpt("a\nb\r\0c\x80"s), "a\\x0ab\\x0d\\x00c\\x80");
}

}  // namespace
