/*
 * Wraps the system's IPv4 socket calls around one descriptor and one stored peer address. open()
 * must come first, since the other calls act on the descriptor it creates; setAddr() then fills
 * the peer address that connecting, datagram sends and the sender check in datagram receives all
 * read. A received datagram may in turn update the stored peer port. Failure in bind() or
 * setAddr() runs close(), which resets both descriptor and peer, so a half-prepared socket does
 * not stay open.
 */
#include "vemo/net/basic_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace vemo {

// The peer address and socket type, defined here so that the header needs no system socket types.
// A sin_family of 0 means that no peer is set; setAddr() makes it AF_INET and close() zeroes it
// again.
struct AddrImpl {
  sockaddr_in M_addr;
  // The system's SOCK_ value, or -1 until open() accepts a type; close() leaves it as it is.
  int M_socket_type;

  AddrImpl() : M_socket_type(-1) { std::memset(&M_addr, 0, sizeof(M_addr)); }
};

namespace {

std::string senderText(const sockaddr_in& addr) {
  char host[INET_ADDRSTRLEN] = "";
  ::inet_ntop(AF_INET, &addr.sin_addr, host, sizeof(host));
  return std::string(host) + ":" + std::to_string(ntohs(addr.sin_port));
}

// Whether a datagram from sender comes from the server at server. The
// system answers for every local address from 127.0.0.1, so a server
// addressed by another loopback address (a host name mapped to 127.0.1.1)
// or by the any-address speaks from there.
bool fromServer(const in_addr& sender, const in_addr& server) {
  if (sender.s_addr == server.s_addr) {
    return true;
  }
  // In host byte order the first octet is the top byte, so the shift by 24 matches the whole
  // 127.x.x.x block.
  const std::uint32_t host = ntohl(server.s_addr);
  const bool local_alias = (host >> 24) == 127 || host == INADDR_ANY;
  return local_alias && ntohl(sender.s_addr) == INADDR_LOOPBACK;
}

}  // namespace

BasicSocket::BasicSocket() : M_fd(-1), M_impl(new AddrImpl) {}

BasicSocket::~BasicSocket() { close(); }

bool BasicSocket::open(SocketType type) {
  int system_type = -1;
  switch (type) {
    case UDP:
      system_type = SOCK_DGRAM;
      break;
    case TCP:
      system_type = SOCK_STREAM;
      break;
  }
  if (system_type == -1) {
    std::cerr << "***ERROR*** BasicSocket::open() unknown socket type." << std::endl;
    return false;
  }
  // Kept for setAddr(), which restricts its lookup to this socket type.
  M_impl->M_socket_type = system_type;

  // Reopening must not leak the descriptor already held.
  if (M_fd != -1) {
    ::close(M_fd);
    M_fd = -1;
  }

  M_fd = ::socket(AF_INET, system_type, 0);
  if (M_fd == -1) {
    // Writing to std::cerr may change errno, so it is saved here and restored for perror.
    const int err = errno;
    std::cerr << "***ERROR*** BasicSocket::open() failed to open a socket." << std::endl;
    errno = err;
    std::perror("socket");
    std::cerr << err << std::endl;
    return false;
  }
  ::fcntl(M_fd, F_SETFD, FD_CLOEXEC);
  return true;
}

bool BasicSocket::bind(int port) {
  if (M_fd == -1) {
    return false;
  }
  sockaddr_in local;
  std::memset(&local, 0, sizeof(local));
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::bind(M_fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) < 0) {
    std::cerr << "***ERROR*** BasicSocket::bind() failed to bind." << std::endl;
    close();
    return false;
  }
  return true;
}

// Takes the first address the lookup returns. No service name is passed, so the port is filled in
// separately, in network byte order.
bool BasicSocket::setAddr(const char* host, int port) {
  addrinfo hints;
  std::memset(&hints, 0, sizeof(hints));
  hints.ai_family = AF_INET;
  hints.ai_socktype = M_impl->M_socket_type;
  if (hints.ai_socktype == -1) {
    // 0 lets the lookup accept any socket type when open() has not set one.
    hints.ai_socktype = 0;
  }
  addrinfo* result = nullptr;
  const int err = ::getaddrinfo(host, nullptr, &hints, &result);
  if (err != 0) {
    std::cerr << "***ERROR*** BasicSocket::setAddr() failed to find host [" << (host ? host : "")
              << "]\n"
              << "BasicSocket. error " << err << ::gai_strerror(err) << std::endl;
    close();
    return false;
  }
  const sockaddr_in* found = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
  M_impl->M_addr.sin_family = AF_INET;
  M_impl->M_addr.sin_addr = found->sin_addr;
  M_impl->M_addr.sin_port = htons(static_cast<std::uint16_t>(port));
  ::freeaddrinfo(result);
  return true;
}

int BasicSocket::setNonBlocking() {
  // The current flags are read first so that adding O_NONBLOCK keeps the others. On a closed
  // socket this call fails and -1 is returned.
  const int flags = ::fcntl(M_fd, F_GETFL, 0);
  if (flags == -1) {
    return -1;
  }
  return ::fcntl(M_fd, F_SETFL, flags | O_NONBLOCK);
}

int BasicSocket::connectToPresetAddr() {
  const int result =
      ::connect(M_fd, reinterpret_cast<const sockaddr*>(&M_impl->M_addr), sizeof(M_impl->M_addr));
  if (result == -1) {
    std::perror("connect");
  }
  return result;
}

// The descriptor is forgotten even when the system reports an error, so a second call or the
// destructor cannot close a number that may since have been reused.
int BasicSocket::close() {
  if (M_fd == -1) {
    return 0;
  }
  const int result = ::close(M_fd);
  M_fd = -1;
  std::memset(&M_impl->M_addr, 0, sizeof(M_impl->M_addr));
  return result;
}

int BasicSocket::sendDatagramPacket(const char* data, std::size_t len) {
  const ssize_t sent =
      ::sendto(M_fd, data, len, 0, reinterpret_cast<const sockaddr*>(&M_impl->M_addr),
               sizeof(M_impl->M_addr));
  // A datagram goes out whole or not at all, so any other count is treated as failure.
  if (sent < 0 || static_cast<std::size_t>(sent) != len) {
    std::perror("sendto");
    return -1;
  }
  return static_cast<int>(len);
}

// Works in two passes per datagram: a peek that judges sender and length, then a read that either
// discards it or fills buf. Dropped datagrams loop back to the peek, so on a non-blocking socket
// the call ends with 0 once the queue is empty, while a blocking one waits for the next acceptable
// datagram.
int BasicSocket::receiveDatagramPacket(char* buf, std::size_t len, bool overwrite_port) {
  sockaddr_in& peer = M_impl->M_addr;
  // Only once a peer host is known can a sender be told apart from it.
  const bool check_sender = (peer.sin_family == AF_INET);
  for (;;) {
    // Look at the sender and the true length first, so that a datagram that
    // is dropped never reaches buf.
    char probe = 0;
    sockaddr_in from;
    socklen_t from_len = sizeof(from);
    std::memset(&from, 0, sizeof(from));
    // MSG_PEEK leaves the datagram queued and MSG_TRUNC returns its real length, not the one byte
    // copied. With len 1024, a 1500-byte datagram gives size 1500 and is dropped.
    const ssize_t size = ::recvfrom(M_fd, &probe, sizeof(probe), MSG_PEEK | MSG_TRUNC,
                                    reinterpret_cast<sockaddr*>(&from), &from_len);
    if (size < 0) {
      if (errno == EWOULDBLOCK || errno == EAGAIN) {
        return 0;
      }
      std::perror("recvfrom");
      return -1;
    }

    const bool foreign = check_sender && !fromServer(from.sin_addr, peer.sin_addr);
    const bool too_long = static_cast<std::size_t>(size) > len;
    // Reading a single byte is enough to discard it, because the system throws away the unread
    // rest of a datagram.
    if (foreign || too_long) {
      ::recv(M_fd, &probe, sizeof(probe), 0);
      if (foreign) {
        std::cerr << "***WARNING*** BasicSocket::receiveDatagramPacket() dropped a datagram from "
                     "unexpected sender "
                  << senderText(from) << std::endl;
      } else {
        std::cerr << "***WARNING*** BasicSocket::receiveDatagramPacket() dropped a datagram of "
                  << size << " bytes from " << senderText(from) << ", longer than the buffer of "
                  << len << " bytes" << std::endl;
      }
      continue;
    }

    const ssize_t n = ::recv(M_fd, buf, len, 0);
    if (n < 0) {
      std::perror("recvfrom");
      return -1;
    }
    // Later sends then go to the port the peer answered from; the stored host stays unchanged.
    if (overwrite_port && from.sin_port != 0) {
      peer.sin_port = from.sin_port;
    }
    return static_cast<int>(n);
  }
}

// The system may accept fewer than len bytes, so the caller has to compare the result and send the
// rest.
int BasicSocket::writeToStream(const char* data, std::size_t len) {
  const ssize_t n = ::send(M_fd, data, len, 0);
  if (n == -1) {
    std::perror("send");
  }
  return static_cast<int>(n);
}

int BasicSocket::readFromStream(char* buf, std::size_t len) {
  const ssize_t n = ::recv(M_fd, buf, len, 0);
  if (n == -1) {
    if (errno == EWOULDBLOCK || errno == EAGAIN) {
      return 0;
    }
    std::perror("recv");
    return -1;
  }
  return static_cast<int>(n);
}

}  // namespace vemo
