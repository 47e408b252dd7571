/*
 * Prepares a non-blocking UDP socket on construction; if a step fails, fd() is -1.
 */
#include "vemo/net/udp_socket.h"

namespace vemo {

UDPSocket::UDPSocket(const char* host, int port) {
  // setNonBlocking() does not close on failure, hence the close() below.
  if (!open(UDP) || !bind(0) || !setAddr(host, port) || setNonBlocking() == -1) {
    close();
  }
}

// Sets no peer, so datagrams from any host are accepted.
UDPSocket::UDPSocket(int port) {
  if (!open(UDP) || !bind(port) || setNonBlocking() == -1) {
    close();
  }
}

UDPSocket::~UDPSocket() = default;

int UDPSocket::send(const char* data, std::size_t len) { return sendDatagramPacket(data, len); }

int UDPSocket::receive(char* buf, std::size_t len) { return receiveDatagramPacket(buf, len, true); }

}  // namespace vemo
