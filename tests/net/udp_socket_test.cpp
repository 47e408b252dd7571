#include "vemo/net/udp_socket.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/udp_peer.h"

namespace {

using vemo::UDPSocket;
using vemo_test::UdpPeer;

// Sends a datagram whose source port is 0, which only a raw socket can do.
// False when the process may not open one.
bool sendFromPortZero(int to_port, const std::string& payload) {
  const int fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_UDP);
  if (fd < 0) {
    return false;
  }
  std::string packet(sizeof(udphdr), '\0');
  udphdr header;
  std::memset(&header, 0, sizeof(header));
  header.source = 0;
  header.dest = htons(static_cast<uint16_t>(to_port));
  header.len = htons(static_cast<uint16_t>(sizeof(udphdr) + payload.size()));
  header.check = 0;  // no checksum, allowed over IPv4
  std::memcpy(&packet[0], &header, sizeof(header));
  packet += payload;
  sockaddr_in to;
  std::memset(&to, 0, sizeof(to));
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool sent = ::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to),
                             sizeof(to)) > 0;
  ::close(fd);
  return sent;
}

// True once a datagram is queued for fd (false after 5 s without).
bool waitReadable(int fd) {
  pollfd ready{fd, POLLIN, 0};
  return ::poll(&ready, 1, 5000) == 1;
}

// Receives the next datagram sock accepts, waiting for it to arrive (a
// datagram still in flight on loopback must not be taken for none).
int receiveWaiting(UDPSocket& sock, char* buf, std::size_t len) {
  int n = 0;
  while (n == 0 && waitReadable(sock.fd())) {
    n = sock.receive(buf, len);
  }
  return n;
}

TEST(UDPSocket, UnresolvableHostReportsAndStaysClosed) {
  vemo_test::CaptureStderr err;
  UDPSocket sock("no-such-host.invalid", 6002);
  EXPECT_EQ(sock.fd(), -1);
  const std::string text = err.str();
  EXPECT_EQ(text.rfind("***ERROR*** BasicSocket::setAddr() failed to find host "
                       "[no-such-host.invalid]\nBasicSocket. error ",
                       0),
            0u)
      << text;
}

TEST(UDPSocket, IsNonBlockingAndCloseOnExec) {
  UdpPeer server;
  UDPSocket sock("127.0.0.1", server.port());
  ASSERT_NE(sock.fd(), -1);
  EXPECT_TRUE(::fcntl(sock.fd(), F_GETFL) & O_NONBLOCK);
  EXPECT_TRUE(::fcntl(sock.fd(), F_GETFD) & FD_CLOEXEC);
}

// Every send after the first goes to the port the server answered from. A
// server addressed by another loopback address, or by the any-address,
// answers from 127.0.0.1: that is still the server.
TEST(UDPSocket, SendsFollowTheServersReplyPort) {
  struct Case {
    const char* bound;  // the server's address
    const char* host;   // what the coach is told
  };
  const Case cases[] = {
      {"127.0.0.1", "localhost"}, {"0.0.0.0", "127.0.1.1"}, {"0.0.0.0", "0.0.0.0"}};
  for (const Case& c : cases) {
    UdpPeer server(c.bound);
    UdpPeer server_reply(c.bound);  // the port the server answers from
    UDPSocket sock(c.host, server.port());
    ASSERT_NE(sock.fd(), -1) << c.host;

    vemo_test::CaptureStderr err;
    ASSERT_EQ(sock.send("(init)", 6), 6) << c.host;
    int client_port = 0;
    EXPECT_EQ(server.receive(&client_port), "(init)") << c.host;
    server_reply.sendTo(client_port, "(init l ok)");
    char buf[64] = {};
    ASSERT_EQ(receiveWaiting(sock, buf, sizeof(buf)), 11) << c.host;
    EXPECT_EQ(std::string(buf, 11), "(init l ok)") << c.host;
    ASSERT_EQ(sock.send("(eye on)", 8), 8) << c.host;
    EXPECT_EQ(server_reply.receive(), "(eye on)") << c.host;
    EXPECT_EQ(err.str(), "") << c.host;
  }
}

TEST(UDPSocket, DatagramFromPortZeroKeepsThePort) {
  UdpPeer server;
  UDPSocket sock("127.0.0.1", server.port());
  ASSERT_NE(sock.fd(), -1);
  if (!sendFromPortZero(UdpPeer::localPort(sock.fd()), "(zero)")) {
    GTEST_SKIP() << "no raw socket permission to forge source port 0";
  }
  char buf[64] = {};
  ASSERT_EQ(receiveWaiting(sock, buf, sizeof(buf)), 6);
  EXPECT_EQ(std::string(buf, 6), "(zero)");

  ASSERT_EQ(sock.send("(bye)", 5), 5);
  EXPECT_EQ(server.receive(), "(bye)");
}

TEST(UDPSocket, ForeignSenderIsDroppedUnreadAndKeepsThePort) {
  UdpPeer server;
  UdpPeer stranger("127.0.0.2");
  UDPSocket sock("127.0.0.1", server.port());
  ASSERT_NE(sock.fd(), -1);
  const int client_port = UdpPeer::localPort(sock.fd());
  const std::string warning =
      "***WARNING*** BasicSocket::receiveDatagramPacket() dropped a "
      "datagram from unexpected sender 127.0.0.2:" +
      std::to_string(stranger.port()) + "\n";

  // Alone, the stranger's datagram is neither returned nor copied.
  {
    vemo_test::CaptureStderr err;
    stranger.sendTo(client_port, "(see_global forged)");
    char buf[64];
    std::memset(buf, 'x', sizeof(buf));
    ASSERT_TRUE(waitReadable(sock.fd()));
    EXPECT_EQ(sock.receive(buf, sizeof(buf)), 0);
    EXPECT_EQ(std::string(buf, sizeof(buf)), std::string(sizeof(buf), 'x'));
    EXPECT_EQ(err.str(), warning);
  }
  ASSERT_EQ(sock.send("(look)", 6), 6);
  EXPECT_EQ(server.receive(), "(look)");

  // Ahead of the server's datagram, it does not stop the receive.
  {
    vemo_test::CaptureStderr err;
    stranger.sendTo(client_port, "(see_global forged)");
    server.sendTo(client_port, "(think)");
    char buf[64] = {};
    ASSERT_EQ(receiveWaiting(sock, buf, sizeof(buf)), 7);
    EXPECT_EQ(std::string(buf, 7), "(think)");
    EXPECT_EQ(err.str(), warning);
  }
}

TEST(UDPSocket, EmptyReceiveReturnsZeroSilently) {
  UdpPeer server;
  UDPSocket sock("127.0.0.1", server.port());
  ASSERT_NE(sock.fd(), -1);
  char buf[16];
  testing::internal::CaptureStderr();
  const int n = sock.receive(buf, sizeof(buf));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(n, 0);
}

TEST(UDPSocket, OverlongDatagramIsDroppedAndReported) {
  UdpPeer server;
  UDPSocket sock("127.0.0.1", server.port());
  ASSERT_NE(sock.fd(), -1);
  const int client_port = UdpPeer::localPort(sock.fd());
  vemo_test::CaptureStderr err;
  server.sendTo(client_port, std::string(8193, 'a'));
  server.sendTo(client_port, std::string(8192, 'b'));

  // Exactly the given size, so that any write past it is caught.
  std::vector<char> buf(8192);
  ASSERT_EQ(receiveWaiting(sock, buf.data(), buf.size()), 8192);
  EXPECT_EQ(std::string(buf.begin(), buf.end()), std::string(8192, 'b'));
  EXPECT_EQ(err.str(),
            "***WARNING*** BasicSocket::receiveDatagramPacket() dropped a datagram of 8193 bytes "
            "from 127.0.0.1:" +
                std::to_string(server.port()) + ", longer than the buffer of 8192 bytes\n");
}

}  // namespace
