/*
 * Takes BasicSocket through its separate steps of opening, binding, connecting and streaming, by
 * way of a minimal subclass and real loopback sockets. A descriptor of -1 marks a closed socket,
 * and captured stderr is compared whole, so silence is checked as strictly as a message.
 */
#include "vemo/net/basic_socket.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tests/support/capture.h"
#include "tests/support/udp_peer.h"

namespace {

using vemo::BasicSocket;

// The primitive steps without a combined constructor.
class PlainSocket : public BasicSocket {
 public:
  int send(const char* data, std::size_t len) override { return sendDatagramPacket(data, len); }
  int receive(char* buf, std::size_t len) override {
    return receiveDatagramPacket(buf, len, false);
  }
};

TEST(BasicSocket, OpenRejectsAnUnknownType) {
  PlainSocket sock;
  vemo_test::CaptureStderr err;
  EXPECT_FALSE(sock.open(static_cast<BasicSocket::SocketType>(7)));
  EXPECT_EQ(sock.fd(), -1);
  EXPECT_EQ(err.str(), "***ERROR*** BasicSocket::open() unknown socket type.\n");
}

TEST(BasicSocket, CloseOnAClosedSocketDoesNothing) {
  PlainSocket sock;
  EXPECT_EQ(sock.close(), 0);
  ASSERT_TRUE(sock.open(BasicSocket::UDP));
  EXPECT_EQ(sock.close(), 0);
  EXPECT_EQ(sock.fd(), -1);
  EXPECT_EQ(sock.close(), 0);
}

TEST(BasicSocket, BindFailureReportsAndCloses) {
  PlainSocket closed;
  vemo_test::CaptureStderr err;
  // Binding a socket that was never opened fails without a message; only a refused bind on an open
  // one is reported.
  EXPECT_FALSE(closed.bind(0));
  EXPECT_EQ(err.str(), "");

  vemo_test::UdpPeer taken;  // bound to 127.0.0.1, so "any address" clashes
  PlainSocket sock;
  ASSERT_TRUE(sock.open(BasicSocket::UDP));
  EXPECT_FALSE(sock.bind(taken.port()));
  // The failed bind has closed the socket, so a caller must open it again before another try.
  EXPECT_EQ(sock.fd(), -1);
  EXPECT_EQ(err.str(), "***ERROR*** BasicSocket::bind() failed to bind.\n");
}

TEST(BasicSocket, StreamHelpersOverLoopback) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr;
  std::memset(&addr, 0, sizeof(addr));
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0 from the memset, so the system picks a free one, which localPort reads
  // back below.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ASSERT_EQ(::listen(listener, 1), 0);

  PlainSocket sock;
  ASSERT_TRUE(sock.open(BasicSocket::TCP));
  ASSERT_TRUE(sock.setAddr("127.0.0.1", vemo_test::UdpPeer::localPort(listener)));
  // This returns before accept is called, because the kernel completes the handshake for a
  // listening socket; one thread can thus play both ends.
  ASSERT_EQ(sock.connectToPresetAddr(), 0);
  const int accepted = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);

  EXPECT_EQ(sock.writeToStream("(ping)", 6), 6);
  char buf[16] = {};
  EXPECT_EQ(::recv(accepted, buf, sizeof(buf), 0), 6);
  EXPECT_EQ(std::string(buf, 6), "(ping)");

  ASSERT_NE(sock.setNonBlocking(), -1);
  // The peer is still connected, so 0 here means no data yet and not an end of stream.
  EXPECT_EQ(sock.readFromStream(buf, sizeof(buf)), 0);  // would block
  ASSERT_EQ(::send(accepted, "(pong)", 6, 0), 6);
  // The socket no longer blocks, so the test waits up to 5 s for the bytes to arrive before it
  // reads.
  pollfd ready{sock.fd(), POLLIN, 0};
  ::poll(&ready, 1, 5000);
  EXPECT_EQ(sock.readFromStream(buf, sizeof(buf)), 6);
  EXPECT_EQ(std::string(buf, 6), "(pong)");

  ::close(accepted);
  ::close(listener);
}

}  // namespace
