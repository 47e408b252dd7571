/*
 * Recognises fixed-length free text in a heard message and builds the standard set of say message
 * parsers. parse() checks the header character, then the length, and only then stores the text, so
 * a rejected block leaves the memory untouched. The parsers made by the factory share one
 * AudioMemory.
 */
#include "vemo/common/free_message_parser.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace vemo {

template <unsigned N>
int FreeMessageParser<N>::parse(int sender, const double&, const char* msg,
                                const GameTime& current) {
  // Zero means the block is not this parser's, unlike -1, which reports a block with its header
  // but too little text.
  if (msg[0] != sheader()) {
    return 0;
  }
  // strnlen: only whether N characters follow matters, the rest belongs to
  // the next blocks.
  if (strnlen(msg + 1, N) < N) {
    std::cerr << "free_message_parser:" << __LINE__
              << " FreeMessageParser: Illegal message length. message=" << msg + 1
              << " must be length " << N << std::endl;
    return -1;
  }
  // Copies exactly N characters: with N = 3, "abcde" after the header stores "abc".
  M_memory->setFreeMessage(sender, std::string(msg + 1, N), current);
  return slength();
}

// The template's body is visible only in this source file, so a length without a line here would
// fail to link elsewhere.
template class FreeMessageParser<1>;
template class FreeMessageParser<2>;
template class FreeMessageParser<3>;
template class FreeMessageParser<4>;
template class FreeMessageParser<5>;
template class FreeMessageParser<6>;
template class FreeMessageParser<7>;
template class FreeMessageParser<8>;
template class FreeMessageParser<9>;

namespace {

// One parser of each given class, all storing into memory.
template <typename... Parsers>
std::vector<std::shared_ptr<SayMessageParser>> makeParsers(
    const std::shared_ptr<AudioMemory>& memory) {
  // The braces keep the order of the type list in the vector.
  return {std::make_shared<Parsers>(memory)...};
}

}  // namespace

std::vector<std::shared_ptr<SayMessageParser>> standardSayMessageParsers(
    const std::shared_ptr<AudioMemory>& memory) {
  return makeParsers<BallMessageParser, PassMessageParser, InterceptMessageParser,
                     GoalieMessageParser, OffsideLineMessageParser, DefenseLineMessageParser,
                     WaitRequestMessageParser, PassRequestMessageParser, DribbleMessageParser,
                     BallGoalieMessageParser, OnePlayerMessageParser, BallPlayerMessageParser,
                     FreeMessageParser<9>, FreeMessageParser<8>, FreeMessageParser<7>,
                     FreeMessageParser<6>, FreeMessageParser<5>, FreeMessageParser<4>,
                     FreeMessageParser<3>, FreeMessageParser<2>, FreeMessageParser<1>>(memory);
}

}  // namespace vemo
