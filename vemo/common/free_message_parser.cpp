#include "vemo/common/free_message_parser.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace vemo {

template <unsigned N>
int FreeMessageParser<N>::parse(int sender, const double&, const char* msg,
                                const GameTime& current) {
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
  M_memory->setFreeMessage(sender, std::string(msg + 1, N), current);
  return slength();
}

template class FreeMessageParser<1>;
template class FreeMessageParser<2>;
template class FreeMessageParser<3>;
template class FreeMessageParser<4>;
template class FreeMessageParser<5>;
template class FreeMessageParser<6>;
template class FreeMessageParser<7>;
template class FreeMessageParser<8>;
template class FreeMessageParser<9>;

std::vector<std::shared_ptr<SayMessageParser>> standardSayMessageParsers(
    const std::shared_ptr<AudioMemory>& memory) {
  return {
      std::make_shared<BallMessageParser>(memory),
      std::make_shared<PassMessageParser>(memory),
      std::make_shared<InterceptMessageParser>(memory),
      std::make_shared<GoalieMessageParser>(memory),
      std::make_shared<OffsideLineMessageParser>(memory),
      std::make_shared<DefenseLineMessageParser>(memory),
      std::make_shared<WaitRequestMessageParser>(memory),
      std::make_shared<PassRequestMessageParser>(memory),
      std::make_shared<DribbleMessageParser>(memory),
      std::make_shared<BallGoalieMessageParser>(memory),
      std::make_shared<OnePlayerMessageParser>(memory),
      std::make_shared<BallPlayerMessageParser>(memory),
      std::make_shared<FreeMessageParser<9>>(memory),
      std::make_shared<FreeMessageParser<8>>(memory),
      std::make_shared<FreeMessageParser<7>>(memory),
      std::make_shared<FreeMessageParser<6>>(memory),
      std::make_shared<FreeMessageParser<5>>(memory),
      std::make_shared<FreeMessageParser<4>>(memory),
      std::make_shared<FreeMessageParser<3>>(memory),
      std::make_shared<FreeMessageParser<2>>(memory),
      std::make_shared<FreeMessageParser<1>>(memory),
  };
}

}  // namespace vemo
