#ifndef VEMO_TESTS_TOP_LOOPBACK_SERVER_H
#define VEMO_TESTS_TOP_LOOPBACK_SERVER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace vemo_test {

// A loopback UDP endpoint standing in for the soccer server: it sees the
// coach's commands as texts and answers to the port they came from.
class LoopbackServer {
 public:
  LoopbackServer() : M_fd(::socket(AF_INET, SOCK_DGRAM, 0)), M_port(0), M_client_port(0) {
    sockaddr_in addr = makeAddr(0);
    ::bind(M_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(M_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    M_port = ntohs(addr.sin_port);
    // A datagram that never comes must fail the test, not hang it.
    timeval wait{5, 0};
    ::setsockopt(M_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
  }
  ~LoopbackServer() { ::close(M_fd); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return M_port; }

  // The next command (empty when none came), without its closing NUL.
  std::string receive() { return read(0); }

  // Every command already waiting, in arrival order. Loopback delivery is
  // done when the sender's call returns, so nothing is still on its way.
  std::vector<std::string> drain() {
    std::vector<std::string> commands;
    for (std::string command = read(MSG_DONTWAIT); !command.empty(); command = read(MSG_DONTWAIT)) {
      commands.push_back(command);
    }
    return commands;
  }

  // Sends msg with its NUL to the port the last command came from.
  void send(const std::string& msg) const {
    sockaddr_in to = makeAddr(M_client_port);
    ::sendto(M_fd, msg.c_str(), msg.size() + 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
  }

 private:
  std::string read(int flags) {
    char buf[8192];
    sockaddr_in from;
    socklen_t len = sizeof(from);
    const ssize_t n =
        ::recvfrom(M_fd, buf, sizeof(buf), flags, reinterpret_cast<sockaddr*>(&from), &len);
    if (n <= 0) {
      return std::string();
    }
    M_client_port = ntohs(from.sin_port);
    std::string command(buf, static_cast<std::size_t>(n));
    if (!command.empty() && command.back() == '\0') {
      command.pop_back();
    }
    return command;
  }

  static sockaddr_in makeAddr(int port) {
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
  }

  int M_fd;
  int M_port;
  int M_client_port;
};

}  // namespace vemo_test

#endif
