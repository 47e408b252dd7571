/*
 * Checks that a parser for N characters claims a block by its leading digit, stores the N
 * characters after it in the shared AudioMemory and answers how much it consumed. A block with
 * another digit is left alone, and one that is too short is reported and stores nothing.
 */
#include "vemo/common/free_message_parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "tests/support/capture.h"

namespace {

using vemo::AudioMemory;
using vemo::FreeMessageParser;
using vemo::GameTime;

TEST(FreeMessageParser, StoresExactlyItsLengthOfText) {
  struct Case {
    const char* block;
    int used;
    const char* stored;
  };
  const Case cases[] = {
      {"1x", 2, "x"},
      {"3abcdef", 4, "abc"},  // the rest belongs to the next block
      {"9(hello_ )", 10, "(hello_ )"},
      {"9(hello_ )w", 10, "(hello_ )"},
  };
  for (const Case& c : cases) {
    const auto memory = std::make_shared<AudioMemory>();
    FreeMessageParser<1> one(memory);
    FreeMessageParser<3> three(memory);
    FreeMessageParser<9> nine(memory);
    // All three parsers see each block and share one memory. Only the one whose digit matches may
    // add to used: "3abcdef" gives 0 + 4 + 0, one for the digit and three for the text.
    vemo::SayMessageParser* parsers[] = {&one, &three, &nine};
    int used = 0;
    for (vemo::SayMessageParser* parser : parsers) {
      used += parser->parse(6, 0.0, c.block, GameTime(40, 2));
    }
    EXPECT_EQ(used, c.used) << c.block;
    ASSERT_EQ(memory->freeMessage().size(), 1u) << c.block;
    EXPECT_EQ(memory->freeMessage()[0].sender, 6);
    EXPECT_EQ(memory->freeMessage()[0].message, c.stored) << c.block;
    EXPECT_EQ(memory->freeMessageTime(), GameTime(40, 2));
  }
}

TEST(FreeMessageParser, RejectsAShortBlock) {
  struct Case {
    const char* block;
    const char* report;
  };
  const Case cases[] = {
      {"3ab",
       "free_message_parser:L FreeMessageParser: Illegal message length. message=ab must be "
       "length 3\n"},
      {"3",
       "free_message_parser:L FreeMessageParser: Illegal message length. message= must be "
       "length 3\n"},
  };
  for (const Case& c : cases) {
    const auto memory = std::make_shared<AudioMemory>();
    FreeMessageParser<3> parser(memory);
    vemo_test::CaptureStderr err;
    // -1 marks a block that has the right digit but too little text, unlike the 0 for a digit of
    // another parser.
    EXPECT_EQ(parser.parse(6, 0.0, c.block, GameTime(40, 0)), -1) << c.block;
    EXPECT_TRUE(memory->freeMessage().empty()) << c.block;
    // The digits after the file name are replaced by L, so the expected text does not depend on
    // them.
    EXPECT_EQ(std::regex_replace(err.str(), std::regex(":[0-9]+ "), ":L "), c.report) << c.block;
  }
}

TEST(FreeMessageParser, HeaderIsTheDigitOfItsLength) {
  EXPECT_EQ(FreeMessageParser<1>::sheader(), '1');
  EXPECT_EQ(FreeMessageParser<9>::sheader(), '9');
  // One character for the digit and nine for the text.
  EXPECT_EQ(FreeMessageParser<9>::slength(), 10);
  EXPECT_EQ(FreeMessageParser<4>(std::make_shared<AudioMemory>()).header(), '4');
}

}  // namespace
