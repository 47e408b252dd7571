#ifndef VEMO_NET_BASIC_SOCKET_H
#define VEMO_NET_BASIC_SOCKET_H

#include <cstddef>
#include <memory>

namespace vemo {

struct AddrImpl;

// One IPv4 socket descriptor and one peer address, with the primitive steps
// to open, bind, address, send, receive and close. Failures are reported on
// std::cerr (or by perror) and returned as false or -1; nothing is thrown.
class BasicSocket {
 public:
  enum SocketType {
    UDP = 0,  // datagram
    TCP = 1,  // stream
  };

  BasicSocket(const BasicSocket&) = delete;
  BasicSocket& operator=(const BasicSocket&) = delete;

  // Closes the descriptor.
  virtual ~BasicSocket();

  // Sends data to the peer; returns the bytes sent or -1.
  virtual int send(const char* data, std::size_t len) = 0;

  // Receives into buf (at most len bytes); returns the bytes read, 0 when
  // nothing is waiting, or -1.
  virtual int receive(char* buf, std::size_t len) = 0;

  // The descriptor, -1 while closed.
  int fd() const { return M_fd; }

  // Creates an IPv4 socket of the given type, close-on-exec. A descriptor
  // already held is closed first. False (with a report) on failure.
  bool open(SocketType type);

  // Binds to any local address and the given port (0: system's choice). On
  // failure reports, closes the socket and returns false.
  bool bind(int port);

  // Resolves host (IPv4) and stores it with port as the peer address. On
  // failure reports, closes the socket and returns false.
  bool setAddr(const char* host, int port);

  // Adds the non-blocking flag; returns -1 on failure.
  int setNonBlocking();

  // Connects the descriptor to the peer address (stream use); -1 on failure.
  int connectToPresetAddr();

  // Closes the descriptor and zeroes the peer address; 0 when already closed,
  // otherwise the system's close result.
  int close();

  // Sends data to the peer address as one datagram; returns len, or -1 when
  // the system sent anything else.
  int sendDatagramPacket(const char* data, std::size_t len);

  // Reads the next datagram that comes from the peer host into buf and
  // returns its length; 0 when nothing (more) is waiting, -1 on failure. A
  // datagram from another host, or longer than len, is dropped with a
  // warning and the next one is read; a peer addressed by a loopback alias or
  // the any-address answers from 127.0.0.1, which counts as the peer. With
  // overwrite_port, a non-zero sender port replaces the stored peer port.
  int receiveDatagramPacket(char* buf, std::size_t len, bool overwrite_port);

  // One send on a connected stream; the system's result (-1 is reported).
  int writeToStream(const char* data, std::size_t len);

  // One recv on a connected stream; 0 when it would block, -1 on failure.
  int readFromStream(char* buf, std::size_t len);

 protected:
  // Closed, with a zeroed peer address.
  BasicSocket();

 private:
  int M_fd;
  std::unique_ptr<AddrImpl> M_impl;
};

}  // namespace vemo

#endif
