#ifndef VEMO_COACH_COMMAND_SENDER_H
#define VEMO_COACH_COMMAND_SENDER_H

#include <ostream>
#include <streambuf>
#include <string>

namespace vemo {

class BasicClient;
class CoachCommand;

// Writes each command of the coach into one text kept for the sender's life
// and sends it as one datagram, so that sending allocates nothing once warm.
class CommandSender {
 public:
  CommandSender() = default;
  CommandSender(const CommandSender&) = delete;
  CommandSender& operator=(const CommandSender&) = delete;

  // Empties the command text and gives back its stream in a fresh stream's
  // state and format, so that no command inherits another's settings.
  std::ostream& start();
  // Sends the text written since start() through client; false without a
  // client, with an empty text or a failed send.
  bool send(BasicClient* client) const;
  // Writes com and sends it.
  bool send(BasicClient* client, const CoachCommand& com);

 private:
  // A stream buffer that appends what is written to a string its owner
  // keeps, so that a text can be built again and again in the same room.
  class TextAppender : public std::streambuf {
   public:
    explicit TextAppender(std::string& text) : M_text(text) {}

   protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

   private:
    std::string& M_text;
  };

  std::string M_text;
  TextAppender M_buffer{M_text};
  std::ostream M_stream{&M_buffer};
};

}  // namespace vemo

#endif
