#ifndef VEMO_COMMON_SAY_MESSAGE_PARSER_H
#define VEMO_COMMON_SAY_MESSAGE_PARSER_H

#include <memory>
#include <utility>

#include "vemo/common/audio_memory.h"
#include "vemo/common/game_time.h"

namespace vemo {

// Reader of one kind of coded block of a player's say message. A block is a
// one-character header followed by a fixed-length payload.
class SayMessageParser {
 public:
  virtual ~SayMessageParser() = default;

  // The header character of the block kind this parser reads.
  virtual char header() const = 0;

  // Reads the block at msg (a NUL-terminated text that may hold further
  // blocks) said by uniform number sender, heard at current; dir is unused.
  // Returns 0 when msg does not start with header(), -1 after a report when
  // the block is short or cannot be decoded (nothing is stored), otherwise the
  // block length, after storing the decoded values in the audio memory.
  virtual int parse(int sender, const double& dir, const char* msg, const GameTime& current) = 0;
};

// Reader of a fixed-format block. Every kind takes the same steps: the header,
// the length, the parts of the payload decoded in order, then the values
// stored. What differs between kinds (the reports, the codecs of the parts,
// what is stored) is each class's Format, defined with the parsers.
class FixedSayMessageParser : public SayMessageParser {
 public:
  char header() const override { return M_header; }
  int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

 protected:
  // How one kind of block is reported, decoded and stored.
  struct Format;

  // length is the block length, header included; format outlives the parser.
  FixedSayMessageParser(std::shared_ptr<AudioMemory> memory, char header, int length,
                        const Format& format)
      : M_memory(std::move(memory)), M_header(header), M_length(length), M_format(format) {}

 private:
  std::shared_ptr<AudioMemory> M_memory;
  char M_header;
  int M_length;
  const Format& M_format;
};

// Declares a fixed-format parser: its class-level header sheader(), its total
// block length slength() (header included), and its format.
#define VEMO_DECLARE_SAY_MESSAGE_PARSER(NAME, HEADER, LENGTH)                   \
  class NAME : public FixedSayMessageParser {                                   \
   public:                                                                      \
    explicit NAME(std::shared_ptr<AudioMemory> memory)                          \
        : FixedSayMessageParser(std::move(memory), HEADER, LENGTH, S_format) {} \
    static char sheader() { return HEADER; }                                    \
    static int slength() { return LENGTH; }                                     \
                                                                                \
   private:                                                                     \
    static const Format S_format;                                               \
  }

// "b": ball position and velocity.
VEMO_DECLARE_SAY_MESSAGE_PARSER(BallMessageParser, 'b', 6);
// "p": pass receiver and receive point, then ball position and velocity.
VEMO_DECLARE_SAY_MESSAGE_PARSER(PassMessageParser, 'p', 10);
// "i": interceptor number (1..22) and its cycles to reach the ball.
VEMO_DECLARE_SAY_MESSAGE_PARSER(InterceptMessageParser, 'i', 3);
// "g": opponent goalie position and body direction.
VEMO_DECLARE_SAY_MESSAGE_PARSER(GoalieMessageParser, 'g', 5);
// "o": offside line as a rate of the attacking half.
VEMO_DECLARE_SAY_MESSAGE_PARSER(OffsideLineMessageParser, 'o', 2);
// "d": defence line as a rate.
VEMO_DECLARE_SAY_MESSAGE_PARSER(DefenseLineMessageParser, 'd', 2);
// "w": wait request, the header alone.
VEMO_DECLARE_SAY_MESSAGE_PARSER(WaitRequestMessageParser, 'w', 1);
// "h": the point where the sender wants the ball.
VEMO_DECLARE_SAY_MESSAGE_PARSER(PassRequestMessageParser, 'h', 4);
// "s": the sender's stamina rate.
VEMO_DECLARE_SAY_MESSAGE_PARSER(StaminaMessageParser, 's', 2);
// "r": the sender's recovery rate.
VEMO_DECLARE_SAY_MESSAGE_PARSER(RecoveryMessageParser, 'r', 2);
// "D": dribble target and queued action count.
VEMO_DECLARE_SAY_MESSAGE_PARSER(DribbleMessageParser, 'D', 4);
// "G": ball position and velocity with the opponent goalie.
VEMO_DECLARE_SAY_MESSAGE_PARSER(BallGoalieMessageParser, 'G', 10);
// "P": one player's number and position.
VEMO_DECLARE_SAY_MESSAGE_PARSER(OnePlayerMessageParser, 'P', 4);
// "Q": two players, each as in "P".
VEMO_DECLARE_SAY_MESSAGE_PARSER(TwoPlayerMessageParser, 'Q', 7);
// "R": three players, each as in "P".
VEMO_DECLARE_SAY_MESSAGE_PARSER(ThreePlayerMessageParser, 'R', 10);
// "S": the sender's own position, body and stamina.
VEMO_DECLARE_SAY_MESSAGE_PARSER(SelfMessageParser, 'S', 5);
// "T": a teammate's number, position and body.
VEMO_DECLARE_SAY_MESSAGE_PARSER(TeammateMessageParser, 'T', 5);
// "O": an opponent's number, position and body.
VEMO_DECLARE_SAY_MESSAGE_PARSER(OpponentMessageParser, 'O', 5);
// "B": ball position and velocity with one player's number, position and body.
VEMO_DECLARE_SAY_MESSAGE_PARSER(BallPlayerMessageParser, 'B', 10);

#undef VEMO_DECLARE_SAY_MESSAGE_PARSER

}  // namespace vemo

#endif
