/*
 * Builds each command's text in one reused string and sends it: start() empties the string,
 * toStr() writes into it through the stream, and send() passes it to the client.
 */
#include "vemo/coach/command_sender.h"

#include <cstddef>

#include "vemo/coach/coach_command.h"
#include "vemo/common/basic_client.h"

namespace vemo {

// No put area is set, so single characters arrive here; returning eof would signal a failed write.
CommandSender::TextAppender::int_type CommandSender::TextAppender::overflow(int_type ch) {
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    M_text.push_back(traits_type::to_char_type(ch));
  }
  return traits_type::not_eof(ch);
}

std::streamsize CommandSender::TextAppender::xsputn(const char* s, std::streamsize n) {
  M_text.append(s, static_cast<std::size_t>(n));
  return n;
}

std::ostream& CommandSender::start() {
  M_text.clear();
  // Error bits left by an earlier command would block all further writing.
  M_stream.clear();
  M_stream.flags(std::ios_base::skipws | std::ios_base::dec);
  M_stream.precision(6);
  M_stream.width(0);
  M_stream.fill(' ');
  return M_stream;
}

bool CommandSender::send(BasicClient* client) const {
  // An invalid command wrote nothing and stops here.
  if (M_text.empty() || !client) {
    return false;
  }
  return client->sendMessage(M_text.c_str()) > 0;
}

bool CommandSender::send(BasicClient* client, const CoachCommand& com) {
  com.toStr(start());
  return send(client);
}

}  // namespace vemo
