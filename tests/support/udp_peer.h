#ifndef VEMO_TESTS_SUPPORT_UDP_PEER_H
#define VEMO_TESTS_SUPPORT_UDP_PEER_H

#include <string>
#include <vector>

namespace vemo_test {

// A plain loopback UDP endpoint standing in for the server (or for a
// stranger), bound to the given address and a port of the system's choice.
// A datagram that never comes fails the test after 5 s instead of hanging it.
class UdpPeer {
 public:
  explicit UdpPeer(const char* address = "127.0.0.1");
  ~UdpPeer();
  UdpPeer(const UdpPeer&) = delete;
  UdpPeer& operator=(const UdpPeer&) = delete;

  int port() const { return M_port; }

  // Sends bytes as they are to 127.0.0.1:port.
  void sendTo(int port, const std::string& bytes) const;

  // One datagram as it came (empty after a 5 s wait); from_port gets the
  // sender's port (-1 when none came).
  std::string receive(int* from_port = nullptr);

  // The coach's side of a conversation: the next command as text, without
  // its closing NUL (empty when none came).
  std::string receiveText();
  // Every command already waiting, in arrival order. Loopback delivery is
  // done when the sender's call returns, so nothing is still on its way.
  std::vector<std::string> drainTexts();
  // Sends msg with its NUL to the port the last datagram came from.
  void reply(const std::string& msg) const;

  // The local port of a socket descriptor.
  static int localPort(int fd);

 private:
  std::string read(int flags, int* from_port);

  int M_fd;
  int M_port;
  int M_last_sender_port;
};

}  // namespace vemo_test

#endif
