#ifndef VEMO_COMMON_FREE_MESSAGE_PARSER_H
#define VEMO_COMMON_FREE_MESSAGE_PARSER_H

#include <memory>
#include <utility>
#include <vector>

#include "vemo/common/audio_memory.h"
#include "vemo/common/game_time.h"
#include "vemo/common/say_message_parser.h"

namespace vemo {

// Reader of a free-text block: the digit N as header, then N characters of
// text. Instantiated for N = 1..9.
template <unsigned N>
class FreeMessageParser : public SayMessageParser {
 public:
  static_assert(N >= 1 && N <= 9, "the header of a free-text block is one digit 1..9");

  // memory is the shared audio memory the text is stored in.
  explicit FreeMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

  // The digit character of N.
  static char sheader() { return static_cast<char>('0' + N); }
  // The block length, header included.
  static int slength() { return static_cast<int>(N) + 1; }
  char header() const override { return sheader(); }

  // Stores exactly the N characters after the header and returns N + 1; 0 when
  // msg does not start with the header; -1 after a report when fewer than N
  // characters follow it.
  int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

 private:
  std::shared_ptr<AudioMemory> M_memory;
};

extern template class FreeMessageParser<1>;
extern template class FreeMessageParser<2>;
extern template class FreeMessageParser<3>;
extern template class FreeMessageParser<4>;
extern template class FreeMessageParser<5>;
extern template class FreeMessageParser<6>;
extern template class FreeMessageParser<7>;
extern template class FreeMessageParser<8>;
extern template class FreeMessageParser<9>;

// The parsers the coach registers, each storing into memory: the fixed-format
// blocks it reads, then free text of every length from 9 down to 1.
std::vector<std::shared_ptr<SayMessageParser>> standardSayMessageParsers(
    const std::shared_ptr<AudioMemory>& memory);

}  // namespace vemo

#endif
