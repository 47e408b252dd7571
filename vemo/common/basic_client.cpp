/*
 * Moves messages between an agent and either the server or a recorded log. run() picks one of two
 * loops, and both go on while M_server_alive holds and no shutdown is requested. recvMessage()
 * fills a single text buffer, which message() exposes and the log copies, so each message replaces
 * the one before. Online, readDatagram() may switch the compression level on the way, and that
 * same level decides how sendMessage() sends. The mode has to be set before connectTo(),
 * openOfflineLog() and run(), because each of them branches on it.
 */
#include "vemo/common/basic_client.h"

#include <sys/select.h>
#include <sys/time.h>
#include <zlib.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "vemo/common/soccer_agent.h"
#include "vemo/gz/gzcompressor.h"
#include "vemo/net/udp_socket.h"

namespace vemo {

volatile std::sig_atomic_t BasicClient::S_shutdown_requested = 0;

namespace {

// One sequence serves every client in the process; a later setShutdownSequence() replaces it.
BasicClient::ShutdownSequence s_shutdown_sequence = nullptr;

}  // namespace

void BasicClient::setShutdownSequence(ShutdownSequence sequence) { s_shutdown_sequence = sequence; }

BasicClient::BasicClient()
    : M_client_mode(ONLINE),
      M_offline_reader(MAX_OFFLINE_LINE),
      M_offline_line_count(0),
      M_server_alive(false),
      M_interval_msec(10),
      M_buffer(),
      M_compression_level(0) {
  M_compressed_message.reserve(MAX_MESG);
  M_received_message.reserve(MAX_MESG);
}

BasicClient::~BasicClient() {
  if (M_offline_out.is_open()) {
    M_offline_out.flush();
    M_offline_out.close();
  }
}

bool BasicClient::run(SoccerAgent* agent) {
  assert(agent && "BasicClient::run() needs an agent");
  const bool started = M_client_mode == OFFLINE ? runOffline(agent) : runOnline(agent);
  // Reached after a failed start too, but not when the shutdown sequence ends the process inside
  // the loop.
  agent->handleExit();
  return started;
}

// The flag is not reset here, so once it is set, a later run() leaves its loop before the first
// wait.
bool BasicClient::handleShutdownRequest() {
  if (!S_shutdown_requested) {
    return false;
  }
  if (s_shutdown_sequence) {
    s_shutdown_sequence();
  }
  return true;
}

bool BasicClient::runOnline(SoccerAgent* agent) {
  // handleStart() has to come first: the socket is tested only after it, so the agent may still
  // call connectTo() while starting.
  if (!agent->handleStart() || !M_socket || M_socket->fd() == -1) {
    M_server_alive = false;
    return false;
  }

  const int fd = M_socket->fd();
  fd_set read_fds;
  FD_ZERO(&read_fds);
  FD_SET(fd, &read_fds);
  // select() overwrites the set it is given, so each round starts again from this copy.
  const fd_set read_fds_back = read_fds;

  int timeout_count = 0;
  long waited_msec = 0;
  while (M_server_alive) {
    if (handleShutdownRequest()) {
      break;
    }
    read_fds = read_fds_back;
    timeval wait;
    // Splits milliseconds into the two fields, as tv_usec must stay below one million: 1500 gives
    // 1 s and 500000 us.
    wait.tv_sec = M_interval_msec / 1000;
    wait.tv_usec = (M_interval_msec % 1000) * 1000;

    const int ready = ::select(fd + 1, &read_fds, nullptr, nullptr, &wait);
    if (ready < 0) {
      // A signal cut the wait short. Going back to the top checks the shutdown flag at once, and
      // the round counts as neither message nor timeout.
      if (errno == EINTR) {
        continue;
      }
      std::perror("select");
      break;
    }
    if (ready > 0) {
      timeout_count = 0;
      waited_msec = 0;
      agent->handleMessage();
    } else {
      // Both counters run since the last readiness: at 10 ms, the third empty wait in a row
      // reports 3 and 30.
      waited_msec += M_interval_msec;
      ++timeout_count;
      // Saturate rather than overflow during an endless silence.
      agent->handleTimeout(timeout_count, static_cast<int>(std::min<long>(waited_msec, INT_MAX)));
    }
  }
  return true;
}

bool BasicClient::runOffline(SoccerAgent* agent) {
  if (!agent->handleStartOffline()) {
    M_server_alive = false;
    return false;
  }
  // connectTo() does not raise this flag offline, so it must be set through setServerAlive(true)
  // before this point; otherwise the loop ends without reading a line.
  while (M_server_alive) {
    if (handleShutdownRequest()) {
      break;
    }
    agent->handleMessageOffline();
  }
  return true;
}

bool BasicClient::connectTo(const char* host, int port, const long& interval_msec) {
  if (M_client_mode == OFFLINE) {
    M_socket.reset();
    return true;
  }
  M_socket = std::make_shared<UDPSocket>(host, port);
  if (!M_socket || M_socket->fd() == -1) {
    std::cerr << "BasicClinet::connectTo() Failed to create connection." << std::endl;
    M_server_alive = false;
    return false;
  }
  M_server_alive = true;
  // A refused interval does not fail the connection: with 5 the result is still true and the
  // former interval stays.
  setIntervalMSec(interval_msec);
  return true;
}

void BasicClient::setIntervalMSec(const long& interval_msec) {
  if (interval_msec <= 0) {
    std::cerr << "***ERROR*** interval msec must be positive value. [" << interval_msec << "]"
              << std::endl;
    return;
  }
  if (interval_msec < 10) {
    std::cerr << "***ERROR*** interval msec should be more than or equal 10. [" << interval_msec
              << "]" << std::endl;
    return;
  }
  M_interval_msec = interval_msec;
}

int BasicClient::setCompressionLevel(int level) {
  if (level < 0 || 9 < level) {
    std::cerr << "***ERROR*** unsupported compression level " << level << std::endl;
    return M_compression_level;
  }
  const int old_level = M_compression_level;
  M_compression_level = level;
  if (level == 0) {
    M_compressor.reset();
    M_decompressor.reset();
  } else {
    // A new pair is made even when the level is unchanged, so no stream state carries over from
    // earlier messages.
    M_compressor = std::make_shared<GZCompressor>(level);
    M_decompressor = std::make_shared<GZDecompressor>();
  }
  return old_level;
}

int BasicClient::recvMessage() {
  if (M_client_mode == OFFLINE) {
    return readOfflineLine();
  }
  if (!M_socket) {
    return 0;
  }
  for (;;) {
    const int n = M_socket->receive(M_buffer, MAX_MESG);
    if (n <= 0) {
      return n;
    }
    // A dropped datagram does not end the call: the loop reads on until one gives a text or
    // receive() has nothing more to return.
    if (readDatagram(static_cast<std::size_t>(n))) {
      logReceivedMessage();
      return n;
    }
  }
}

bool BasicClient::readDatagram(std::size_t n) {
  // A datagram that inflated to megabytes leaves its room to nobody: the
  // text's block and the inflate block (given back after its message) go
  // back to the system too, which the allocator would otherwise keep.
  if (M_received_message.capacity() > MAX_OFFLINE_LINE) {
    // clear() would keep the capacity; swapping with a temporary releases the block.
    std::string().swap(M_received_message);
    M_received_message.reserve(MAX_MESG);
#ifdef __GLIBC__
    malloc_trim(0);
#endif
  }
  // The server's texts start with '(' and a zlib stream never does, so each
  // datagram shows how it travels: compression follows what arrives, after
  // a lost confirmation as after a server gone plain again.
  const bool plain = M_buffer[0] == '(';
  if (M_compression_level > 0 && plain) {
    setCompressionLevel(0);
  } else if (M_compression_level == 0 && !plain) {
    const int level = zlibHeaderLevel(M_buffer, n);
    if (level > 0) {
      setCompressionLevel(level);
      int status = Z_OK;
      // Both tests are needed: bytes that merely resemble a zlib header may fail to inflate, or
      // inflate to something that is no server text.
      if (inflateDatagram(n, status) && M_received_message[0] == '(') {
        return true;
      }
      // Not a message of the server's: read as it stands, as before.
      setCompressionLevel(0);
    }
  }
  if (M_compression_level > 0 && M_decompressor) {
    int status = Z_OK;
    if (!inflateDatagram(n, status)) {
      std::cerr << "***WARNING*** BasicClient::recvMessage() could not inflate a datagram of " << n
                << " bytes (zlib status " << status << "). dropped." << std::endl;
      // Leaves no partly inflated text behind for message() to return.
      M_received_message.clear();
      return false;
    }
    return true;
  }
  // The buffer has one byte more than MAX_MESG, so this index is valid even for a full datagram of
  // 8192 bytes.
  M_buffer[n] = '\0';
  M_received_message.assign(M_buffer);
  return true;
}

bool BasicClient::inflateDatagram(std::size_t n, int& status) {
  status = M_decompressor->decompress(M_buffer, static_cast<int>(n), M_received_message);
  // Z_BUF_ERROR is accepted beside Z_STREAM_END because in zlib it only means that no further
  // progress was possible, not that the data is corrupt.
  if ((status != Z_BUF_ERROR && status != Z_STREAM_END) || M_received_message.empty()) {
    return false;
  }
  // The sender's text ends at its NUL; nothing after it is message.
  const std::size_t end = M_received_message.find('\0');
  if (end != std::string::npos) {
    M_received_message.resize(end);
  }
  return true;
}

int BasicClient::readOfflineLine() {
  while (M_offline_reader.read(M_offline_in)) {
    // Empty and overlong lines count too, so the number in a warning matches the line in the log.
    ++M_offline_line_count;
    if (M_offline_reader.cut()) {
      if (!skipOfflineLine()) {
        // Only a shutdown request leads here. The server stays marked alive, and runOffline() ends
        // on the request instead.
        return 0;
      }
      continue;
    }
    if (M_offline_reader.size() != 0) {
      M_received_message.assign(M_offline_reader.data(), M_offline_reader.size());
      return static_cast<int>(M_offline_reader.size());
    }
  }
  M_server_alive = false;
  return 0;
}

bool BasicClient::skipOfflineLine() {
  // A step at a time, so that a shutdown request is heard during a line of
  // any length.
  static const std::size_t S_skip_step = 1 << 20;
  bool ended = false;
  while (!ended && !M_offline_in.fail()) {
    if (S_shutdown_requested) {
      return false;
    }
    ended = M_offline_reader.skipRest(M_offline_in, S_skip_step);
  }
  // When the stream fails before the line's end is found, the length is only what was passed so
  // far, hence "more than".
  std::cerr << "***WARNING*** BasicClient. offline log line " << M_offline_line_count
            << ": a line of " << (ended ? "" : "more than ") << M_offline_reader.length()
            << " characters, longer than " << MAX_OFFLINE_LINE << ", skipped: ["
            << M_offline_reader.excerpt() << "]" << std::endl;
  return true;
}

std::size_t BasicClient::messageCapacity() const {
  return M_received_message.capacity() + (M_decompressor ? M_decompressor->bufferCapacity() : 0);
}

void BasicClient::logReceivedMessage() {
  if (M_offline_out.is_open()) {
    M_offline_out << M_received_message << '\n' << std::flush;
  }
}

int BasicClient::sendMessage(const char* msg) {
  if (M_client_mode == OFFLINE) {
    return 1;
  }
  if (!M_socket) {
    return 0;
  }
  // The NUL is counted in: "(think)" has 7 characters and goes out as 8 bytes before compression.
  const std::size_t len = std::strlen(msg) + 1;
  if (M_compression_level > 0 && M_compressor) {
    M_compressor->compress(msg, static_cast<int>(len), M_compressed_message);
    if (M_compressed_message.empty()) {
      return 0;
    }
    return M_socket->send(M_compressed_message.data(), M_compressed_message.size());
  }
  return M_socket->send(msg, len);
}

bool BasicClient::openOfflineLog(const std::string& path) {
  switch (M_client_mode) {
    case ONLINE:
      M_offline_out.close();
      // Closing a stream that has no file open sets its failbit; this drops it before the new
      // open.
      M_offline_out.clear();
      M_offline_out.open(path, std::ios::out | std::ios::trunc);
      if (!M_offline_out.is_open()) {
        return false;
      }
      // A message received before the log was opened would otherwise be absent from a replay.
      if (!M_received_message.empty()) {
        logReceivedMessage();
      }
      return true;
    case OFFLINE:
      M_offline_in.close();
      M_offline_in.clear();
      M_offline_in.open(path);
      M_offline_line_count = 0;
      return M_offline_in.is_open();
  }
  return false;
}

void BasicClient::printOfflineThink() {
  if (M_offline_out.is_open()) {
    M_offline_out << "(think)\n" << std::flush;
  }
}

}  // namespace vemo
