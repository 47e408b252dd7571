/*
 * Runs messages through GZCompressor and GZDecompressor, and crosses them with plain zlib streams
 * that frame data as the server does. Each message becomes a block with its own zlib header and a
 * sync flush at the end, but no trailer, so any block can be read alone. That is why a good call
 * ends in Z_BUF_ERROR and not in Z_STREAM_END: zlib has used up the input and can make no more
 * progress, yet has seen no end of stream. The objects are reused between calls on purpose, to
 * show that neither old data nor an earlier error leaks into the next message.
 */
#include "vemo/gz/gzcompressor.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/gz/server_zlib.h"

namespace {

using vemo::GZCompressor;
using vemo::GZDecompressor;
using vemo_test::serverDeflate;
using vemo_test::serverInflate;

// A copy would share the zlib stream and free it twice.
static_assert(!std::is_copy_constructible<GZCompressor>::value &&
                  !std::is_copy_assignable<GZCompressor>::value &&
                  !std::is_copy_constructible<GZDecompressor>::value &&
                  !std::is_copy_assignable<GZDecompressor>::value,
              "compressors own their zlib stream");

// A message text with its terminating NUL, as the client compresses it.
std::string withNul(const std::string& text) { return text + '\0'; }

// Bytes that do not compress, so the output is larger than the input.
std::string noise(std::size_t size) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 gen(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    c = static_cast<char>(gen() & 0xff);
  }
  return bytes;
}

// The length comes from size() and not from a terminator, since both messages and blocks contain
// NUL bytes.
int call(GZCompressor& c, const std::string& src, std::string& dest) {
  return c.compress(src.data(), static_cast<int>(src.size()), dest);
}

int call(GZDecompressor& d, const std::string& src, std::string& dest) {
  return d.decompress(src.data(), static_cast<int>(src.size()), dest);
}

TEST(GZCompressor, MessagesOfVeryDifferentSizesRoundTripEachOnItsOwn) {
  // The first message is tiny, so both buffers grow several times later.
  const std::vector<std::string> messages = {
      withNul("(ok)"),
      std::string(1, '\0'),
      withNul("(see_global ((b) 0 0 0 0) ((p \"A\" 1 goalie) -50 0 0 0 0 0))"),
      withNul(std::string(8191, 'x')),
      noise(60000),
      withNul(std::string(300000, 'a')),  // inflates to far more than twice its block
      withNul("(think)"),
  };
  GZCompressor compressor(6);
  GZDecompressor decompressor;
  for (const std::string& message : messages) {
    std::string block;
    EXPECT_EQ(call(compressor, message, block), Z_BUF_ERROR) << message.size();
    ASSERT_FALSE(block.empty()) << message.size();
    // A sync flush ends in an empty stored block, whose length 0 and its complement give these
    // four bytes. The explicit count 4 is needed because the literal begins with NUL.
    EXPECT_EQ(block.substr(block.size() - 4), std::string("\0\0\xff\xff", 4))
        << "no sync flush end, size " << message.size();

    std::string text;
    EXPECT_EQ(call(decompressor, block, text), Z_BUF_ERROR) << message.size();
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing up to 300001 bytes.
    EXPECT_TRUE(text == message) << message.size();
    EXPECT_TRUE(serverInflate(block, message.size()) == message) << message.size();

    // A decompressor with no history can read the block only if it does not refer back to earlier
    // messages.
    GZDecompressor fresh;
    std::string alone;
    call(fresh, block, alone);
    EXPECT_TRUE(alone == message) << message.size();
  }
}

TEST(GZDecompressor, GivesBackABlockGrownForAnOutsizedMessage) {
  GZCompressor compressor(9);
  GZDecompressor decompressor;
  std::string block;
  std::string text;
  call(compressor, withNul(std::string(8300000, 'x')), block);
  EXPECT_EQ(call(decompressor, block, text), Z_BUF_ERROR);
  EXPECT_EQ(text.size(), 8300001u);
  // The 8300001 bytes needed a far larger buffer, which must be back to at most 64 KiB once the
  // call returns.
  EXPECT_LE(decompressor.bufferCapacity(), 65536u);
  call(compressor, withNul("(think)"), block);
  EXPECT_EQ(call(decompressor, block, text), Z_BUF_ERROR);
  EXPECT_EQ(text, withNul("(think)"));
  // The small message that follows must still find or get a working buffer, so giving the memory
  // back may not leave the object unusable.
  EXPECT_GT(decompressor.bufferCapacity(), 0u);
  EXPECT_LE(decompressor.bufferCapacity(), 65536u);
}

TEST(GZDecompressor, ReadsTheServersFraming) {
  GZDecompressor decompressor;
  for (const std::string& message :
       {withNul("(init l ok)"), withNul(std::string(20000, 'z')), withNul("(think)")}) {
    std::string text;
    EXPECT_EQ(call(decompressor, serverDeflate(message), text), Z_BUF_ERROR) << message.size();
    EXPECT_TRUE(text == message) << message.size();
  }
}

TEST(GZDecompressor, DamagedBlocksGiveAnErrorWithoutOverrun) {
  // The text is 5000 + 3000 bytes and a NUL, 8001 in all, which is the bound the checks below use.
  const std::string block = serverDeflate(withNul(std::string(5000, 'q') + noise(3000)));
  struct Case {
    const char* name;
    std::string input;
    bool error;
  };
  // Where error is false the status is left unchecked: a cut block is a valid beginning, so only
  // the limits on the text apply.
  const std::vector<Case> cases = {
      {"plain text", "(see_global)", true},
      {"bad header", std::string("\x78\x9c\xff\xff\xff\xff", 6), true},
      {"cut block", block.substr(0, block.size() / 2), false},
      {"empty", "", false},
  };
  GZDecompressor decompressor;
  for (const Case& c : cases) {
    // The old content shows that the destination is replaced even when nothing can be decoded.
    std::string text = "stale";
    const int status = call(decompressor, c.input, text);
    if (c.error) {
      EXPECT_NE(status, Z_BUF_ERROR) << c.name;
      EXPECT_NE(status, Z_STREAM_END) << c.name;
    }
    EXPECT_LT(text.size(), 8001u) << c.name;
    EXPECT_EQ(text.find("stale"), std::string::npos) << c.name;
  }
  // The stream is reset after a damaged block.
  std::string text;
  call(decompressor, block, text);
  EXPECT_EQ(text.size(), 8001u);

  // The text still holds 8001 bytes here, so the refusal of a negative length must also clear it.
  EXPECT_EQ(decompressor.decompress("x", -1, text), Z_STREAM_ERROR);
  EXPECT_TRUE(text.empty());
}

TEST(GZCompressor, LevelIsClampedToOneToNine) {
  // The second header byte tells the level class of the stream.
  struct Case {
    int level;
    unsigned char flags;
  };
  // The top two bits of that byte hold the class: 0x01 gives 0, 0x9c gives 2 and 0xda gives 3.
  // Level 0 must therefore act as 1, and 12 as 9.
  const std::vector<Case> cases = {
      {-5, 0x01}, {0, 0x01}, {1, 0x01}, {6, 0x9c}, {9, 0xda}, {12, 0xda},
  };
  for (const Case& c : cases) {
    GZCompressor compressor(c.level);
    std::string block;
    call(compressor, withNul("(look)"), block);
    ASSERT_GE(block.size(), 2u) << c.level;
    EXPECT_EQ(static_cast<unsigned char>(block[1]), c.flags) << c.level;

    // Starting from level 1 makes the cases 6, 9 and 12 prove that setLevel reaches the header of
    // the next block.
    GZCompressor changed(1);
    EXPECT_EQ(changed.setLevel(c.level), Z_OK) << c.level;
    call(changed, withNul("(look)"), block);
    EXPECT_EQ(static_cast<unsigned char>(block[1]), c.flags) << "setLevel " << c.level;
  }
}

// A zlib header tells a compressed datagram from a text; the level field
// names the band of the sender's level.
TEST(ZlibHeaderLevel, ReadsTheHeaderOfEveryLevelAndNothingElse) {
  for (int level = 1; level <= 9; ++level) {
    GZCompressor compressor(level);
    std::string block;
    call(compressor, withNul("(look)"), block);
    // Two bits cannot tell nine levels apart, so 2 to 5 share a band, as do 7 to 9, and each band
    // is named by its highest level.
    const int band = level == 1 ? 1 : level <= 5 ? 5 : level == 6 ? 6 : 9;
    EXPECT_EQ(vemo::zlibHeaderLevel(block.data(), block.size()), band) << level;
  }
  struct Case {
    const char* name;
    std::string bytes;
    int level;
  };
  // Level 0 means no usable header. The two bytes, read as a big-endian number, must divide by 31:
  // 0x7918 is 31000 = 31 * 1000, so that case passes the check and is refused only for its method.
  const std::vector<Case> cases = {
      {"the server's framing", serverDeflate(withNul("(think)")), 6},
      // "(S" is a zlib header too (a 1 KiB window): only the receiver's
      // rule that texts start with '(' tells it apart.
      {"a text that reads as a header", "(Sx)", 5},
      {"a text", "(see_global 1)", 0},
      {"a bad check", std::string("\x78\x9d", 2), 0},
      {"a preset dictionary", std::string("\x78\xbb", 2), 0},
      {"not deflate", std::string("\x79\x18", 2), 0},
      {"a window over 32 KiB", std::string("\x88\x98", 2), 0},
      {"one byte", "x", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vemo::zlibHeaderLevel(c.bytes.data(), c.bytes.size()), c.level) << c.name;
  }
}

}  // namespace
