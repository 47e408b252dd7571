#ifndef VEMO_COMMON_SOCCER_AGENT_H
#define VEMO_COMMON_SOCCER_AGENT_H

#include <ostream>

namespace vemo {

class BasicClient;
class CmdLineParser;

// The agent a BasicClient drives: it answers start, one incoming message,
// one empty wait interval and exit, in online and offline form.
class SoccerAgent {
 public:
  // Not bound to a client.
  SoccerAgent();
  virtual ~SoccerAgent();
  SoccerAgent(const SoccerAgent&) = delete;
  SoccerAgent& operator=(const SoccerAgent&) = delete;

  // Writes the library credit banner to os and flushes it.
  static void printCreditBanner(std::ostream& os);

  // Prints the credit banner, binds the agent to client (not owned, must not
  // be null) and lets initImpl read the command line. On false the client's
  // server-alive flag is cleared.
  bool init(BasicClient* client, int argc, const char* const* argv);

  // Reads the agent's options; the parser lives only during init.
  virtual bool initImpl(CmdLineParser& cmd_parser) = 0;

  // Called once before the online loop; false means the start failed: no
  // loop runs and the program ends as a failed start.
  virtual bool handleStart() = 0;

  // Called once before an offline replay; true by default.
  virtual bool handleStartOffline();

  // At least one datagram is waiting; the agent drains them through the
  // client (recvMessage() until it returns 0 or less).
  virtual void handleMessage() = 0;

  // One step of an offline replay; reads nothing by default.
  virtual void handleMessageOffline();

  // timeout_count consecutive wait intervals (from 1) passed without a
  // datagram; waited_msec is the sum of their lengths in milliseconds.
  virtual void handleTimeout(int timeout_count, int waited_msec) = 0;

  // The run has ended, after the loop or after a failed start; called once.
  virtual void handleExit() = 0;

 protected:
  // The client that drives the agent; null until init.
  BasicClient* M_client;
};

}  // namespace vemo

#endif
