#ifndef VEMO_COMMON_BASIC_CLIENT_H
#define VEMO_COMMON_BASIC_CLIENT_H

#include <csignal>
#include <cstddef>
#include <fstream>
#include <memory>
#include <string>

#include "vemo/param/line_reader.h"

namespace vemo {

class GZCompressor;
class GZDecompressor;
class SoccerAgent;
class UDPSocket;

// Transport and event loop under an agent. Online it owns the UDP socket to
// the server, waits for datagrams with a fixed interval and turns readiness
// and empty intervals into agent calls; offline it replays an offline client
// log (one received message per line) without a server.
class BasicClient {
 public:
  enum Mode {
    ONLINE = 0,
    OFFLINE = 1,
  };

  // Largest datagram read from the server, in bytes.
  static constexpr std::size_t MAX_MESG = 8192;

  // Longest offline log line replayed, in characters. The server writes no
  // message longer than its 8192-byte buffer; the bound leaves room for the
  // text inflated from a compressed datagram. A longer line is reported by
  // its start and length and skipped, never held whole.
  static constexpr std::size_t MAX_OFFLINE_LINE = 65536;

  // The process-wide shutdown request. A signal handler may set it to 1; the
  // loop checks it on every iteration and then runs the shutdown sequence.
  static volatile std::sig_atomic_t S_shutdown_requested;

  // The shutdown sequence, owned by the program entry (it normally ends the
  // process). Without one, or when it returns, the loop just ends.
  using ShutdownSequence = void (*)();
  static void setShutdownSequence(ShutdownSequence sequence);

  // Online, not alive, interval 10 ms, no compression, no socket.
  BasicClient();
  // Flushes and closes the offline log being written.
  virtual ~BasicClient();
  BasicClient(const BasicClient&) = delete;
  BasicClient& operator=(const BasicClient&) = delete;

  // Runs the loop of the current mode for agent (not owned, must not be
  // null), then calls agent->handleExit() once, however the run ended.
  // False when the start failed and no loop ran.
  bool run(SoccerAgent* agent);

  // Starts the agent and waits on the socket while the server is alive:
  // readiness calls handleMessage, an empty interval handleTimeout. False,
  // without waiting, when the agent refused the start or left no socket.
  bool runOnline(SoccerAgent* agent);

  // Starts the agent and calls handleMessageOffline while the server is
  // alive (end of the offline log clears it). False when the agent refused
  // the start.
  bool runOffline(SoccerAgent* agent);

  // Online: opens a socket to host:port, marks the server alive and sets
  // the interval; false (reported) when no socket could be made. Offline:
  // drops any socket and returns true.
  bool connectTo(const char* host, int port, const long& interval_msec);

  void setServerAlive(bool alive) { M_server_alive = alive; }
  bool isServerAlive() const { return M_server_alive; }

  void setClientMode(Mode mode) { M_client_mode = mode; }
  Mode clientMode() const { return M_client_mode; }

  // Sets the wait interval in milliseconds; values below 10 are reported
  // and leave it unchanged.
  void setIntervalMSec(const long& interval_msec);
  long intervalMSec() const { return M_interval_msec; }

  // Sets the compression level (0 off, 1..9 on, with fresh streams) and
  // returns the previous one; other values are reported and change nothing.
  int setCompressionLevel(int level);
  int compressionLevel() const { return M_compression_level; }

  // Online: reads the next datagram from the server into message() (inflated
  // when compression is on) and copies it to the offline log being written.
  // Returns the raw byte count, 0 when nothing is waiting, -1 on error. A
  // datagram that does not inflate is reported and skipped. Compression
  // follows the datagrams: one starting with '(' is plain text and turns
  // compression off; while it is off, one that starts with a zlib header and
  // inflates to a text starting with '(' turns it on, at the level the header
  // names (compressionLevel() tells the caller). Offline: reads
  // the next non-empty log line and returns its length; 0 (and server not
  // alive) at the end of the log; a line longer than MAX_OFFLINE_LINE is
  // reported and skipped.
  int recvMessage();

  // The text of the last received message.
  const char* message() const { return M_received_message.c_str(); }
  // The bytes held for received text: the message's room and the inflate
  // block. After an outsized datagram they fall back with the next one.
  std::size_t messageCapacity() const;

  // Sends msg with its terminating NUL as one datagram, compressed when
  // compression is on. Returns the bytes sent, 0 when nothing could be sent,
  // -1 on a send failure; offline nothing is sent and the result is 1.
  int sendMessage(const char* msg);

  // Online: opens path for writing (truncated) as the offline log, starting
  // with the last received message if any. Offline: opens path for reading
  // as the log to replay. False when the file cannot be opened.
  bool openOfflineLog(const std::string& path);

  // Writes a "(think)" line to the offline log being written, if any.
  void printOfflineThink();

 private:
  // Runs the shutdown sequence when one was requested; true if it returned.
  bool handleShutdownRequest();

  // The text of the datagram of n bytes in the buffer into the received
  // message, switching compression as the datagram shows; false (reported)
  // when it does not inflate.
  bool readDatagram(std::size_t n);
  // Inflates the datagram of n bytes into the received message, up to its
  // NUL; false when it does not inflate whole (status: zlib's last).
  bool inflateDatagram(std::size_t n, int& status);

  // The next offline log line into the received message.
  int readOfflineLine();

  // Goes past the rest of an overlong offline log line and reports it. False
  // when a shutdown request came first.
  bool skipOfflineLine();

  // Copies the received message as one line to the offline log, flushed so
  // that the file is complete however the process ends.
  void logReceivedMessage();

  Mode M_client_mode;
  std::shared_ptr<UDPSocket> M_socket;
  std::ifstream M_offline_in;
  LineReader M_offline_reader;
  int M_offline_line_count;
  std::ofstream M_offline_out;
  bool M_server_alive;
  long M_interval_msec;
  char M_buffer[MAX_MESG + 1];
  std::shared_ptr<GZCompressor> M_compressor;
  std::shared_ptr<GZDecompressor> M_decompressor;
  int M_compression_level;
  std::string M_compressed_message;
  std::string M_received_message;
};

}  // namespace vemo

#endif
