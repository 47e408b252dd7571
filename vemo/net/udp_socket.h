#ifndef VEMO_NET_UDP_SOCKET_H
#define VEMO_NET_UDP_SOCKET_H

#include <cstddef>

#include "vemo/net/basic_socket.h"

namespace vemo {

// A ready, non-blocking datagram socket. The object is always constructed;
// when a step fails it is left closed, so callers test fd() != -1.
class UDPSocket : public BasicSocket {
 public:
  // Client socket aimed at host:port, bound to a port of the system's choice.
  UDPSocket(const char* host, int port);

  // Socket listening on the given local port, with no peer.
  explicit UDPSocket(int port);

  ~UDPSocket() override;

  // Sends data to the peer as one datagram; the length sent or -1.
  int send(const char* data, std::size_t len) override;

  // Reads one datagram from the peer host; its sender's port becomes the
  // peer port. The length, 0 when nothing is waiting, or -1.
  int receive(char* buf, std::size_t len) override;
};

}  // namespace vemo

#endif
