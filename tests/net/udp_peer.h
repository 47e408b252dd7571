#ifndef VEMO_TESTS_NET_UDP_PEER_H
#define VEMO_TESTS_NET_UDP_PEER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace vemo_test {

// A plain loopback UDP endpoint standing in for the server (or for a
// stranger), bound to the given address and a port of the system's choice.
class UdpPeer {
 public:
  explicit UdpPeer(const char* address = "127.0.0.1") : M_fd(::socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in addr = makeAddr(address, 0);
    ::bind(M_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(M_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    M_port = ntohs(addr.sin_port);
    // A lost datagram must fail the test, not hang it.
    timeval wait{5, 0};
    ::setsockopt(M_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
  }
  ~UdpPeer() { ::close(M_fd); }
  UdpPeer(const UdpPeer&) = delete;
  UdpPeer& operator=(const UdpPeer&) = delete;

  int port() const { return M_port; }

  // Sends bytes to 127.0.0.1:port.
  void sendTo(int port, const std::string& bytes) const {
    sockaddr_in to = makeAddr("127.0.0.1", port);
    ::sendto(M_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
  }

  // Receives one datagram (empty after a 5 s wait); from_port gets the
  // sender's port.
  std::string receive(int* from_port = nullptr) const {
    std::string buf(70000, '\0');
    sockaddr_in from;
    socklen_t len = sizeof(from);
    const ssize_t n =
        ::recvfrom(M_fd, &buf[0], buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (from_port) {
      *from_port = n < 0 ? -1 : ntohs(from.sin_port);
    }
    buf.resize(n < 0 ? 0 : n);
    return buf;
  }

  // The local port of a socket descriptor.
  static int localPort(int fd) {
    sockaddr_in addr;
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
  }

 private:
  static sockaddr_in makeAddr(const char* address, int port) {
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address, &addr.sin_addr);
    return addr;
  }

  int M_fd;
  int M_port;
};

}  // namespace vemo_test

#endif
