/*
 * Plays the other end of a UDP conversation in a test, on a port the system picks. Reading goes
 * through read(), which notes the sender's port, and reply() answers that port, so a datagram has
 * to be received before the first reply. Texts leave through reply() with a closing NUL, and the
 * text readers take one off again, while sendTo() and receive() pass the bytes unchanged.
 */
#include "tests/support/udp_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace vemo_test {

namespace {

sockaddr_in makeAddr(const char* address, int port) {
  sockaddr_in addr;
  std::memset(&addr, 0, sizeof(addr));
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, address, &addr.sin_addr);
  return addr;
}

std::string withoutClosingNul(std::string text) {
  if (!text.empty() && text.back() == '\0') {
    text.pop_back();
  }
  return text;
}

}  // namespace

UdpPeer::UdpPeer(const char* address)
    : M_fd(::socket(AF_INET, SOCK_DGRAM, 0)), M_port(0), M_last_sender_port(-1) {
  sockaddr_in addr = makeAddr(address, 0);
  ::bind(M_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  // Binding to port 0 leaves the choice to the system, so the number can be asked for only after
  // the bind.
  M_port = localPort(M_fd);
  // A waiting read gives up after five seconds and returns empty, so a missing datagram cannot
  // hang the test.
  timeval wait{5, 0};
  ::setsockopt(M_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
}

UdpPeer::~UdpPeer() { ::close(M_fd); }

void UdpPeer::sendTo(int port, const std::string& bytes) const {
  sockaddr_in to = makeAddr("127.0.0.1", port);
  ::sendto(M_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
}

std::string UdpPeer::receive(int* from_port) { return read(0, from_port); }

std::string UdpPeer::receiveText() { return withoutClosingNul(read(0, nullptr)); }

std::vector<std::string> UdpPeer::drainTexts() {
  std::vector<std::string> texts;
  // MSG_DONTWAIT takes only what is already queued. An empty datagram ends the loop just as an
  // empty queue does.
  for (std::string datagram = read(MSG_DONTWAIT, nullptr); !datagram.empty();
       datagram = read(MSG_DONTWAIT, nullptr)) {
    texts.push_back(withoutClosingNul(datagram));
  }
  return texts;
}

void UdpPeer::reply(const std::string& msg) const {
  // The extra byte is the NUL that c_str() keeps behind the text: "ab" is sent as three bytes.
  sendTo(M_last_sender_port, std::string(msg.c_str(), msg.size() + 1));
}

int UdpPeer::localPort(int fd) {
  sockaddr_in addr;
  socklen_t len = sizeof(addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  return ntohs(addr.sin_port);
}

std::string UdpPeer::read(int flags, int* from_port) {
  // Larger than any datagram a test sends, so that none is cut.
  std::string buf(70000, '\0');
  sockaddr_in from;
  socklen_t len = sizeof(from);
  const ssize_t n =
      ::recvfrom(M_fd, &buf[0], buf.size(), flags, reinterpret_cast<sockaddr*>(&from), &len);
  if (n >= 0) {
    // A failed read leaves the last sender in place, so reply() still reaches it.
    M_last_sender_port = ntohs(from.sin_port);
  }
  if (from_port) {
    *from_port = n < 0 ? -1 : ntohs(from.sin_port);
  }
  // Failure and an empty datagram both return an empty string; only from_port, -1 on failure,
  // tells them apart.
  buf.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return buf;
}

}  // namespace vemo_test
