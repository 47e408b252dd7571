/*
 * Drives SoccerAgent through a minimal subclass to pin down how init and the offline defaults
 * behave. init gets a client and the command line, hands the parsed options to initImpl, and
 * passes that method's result back to its caller. The tests see this through captured standard
 * output and the client's state.
 */
#include "vemo/common/soccer_agent.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "vemo/common/basic_client.h"
#include "vemo/param/cmd_line_parser.h"

namespace {

using vemo::BasicClient;

// Shows what init hands over; only the required handlers are written.
class MinimalAgent : public vemo::SoccerAgent {
 public:
  explicit MinimalAgent(bool init_result) : M_init_result(init_result) {}

  bool initImpl(vemo::CmdLineParser& cmd_parser) override {
    std::cout << "options: ";
    cmd_parser.print(std::cout);
    std::cout << "\n";
    return M_init_result;
  }
  bool handleStart() override { return true; }
  void handleMessage() override {}
  void handleTimeout(int, int) override {}
  void handleExit() override {}

  BasicClient* client() const { return M_client; }

 private:
  bool M_init_result;
};

TEST(SoccerAgent, InitPrintsTheBannerFirstAndBindsTheClient) {
  const char* const argv[] = {"dorvel_coach", "--team_name", "KORVAN"};
  for (const bool result : {true, false}) {
    BasicClient client;
    // Set beforehand so that the check after init can tell the two runs apart: a refused initImpl
    // leaves it false, an accepted one leaves it true.
    client.setServerAlive(true);
    MinimalAgent agent(result);
    vemo_test::CaptureStdout out;
    EXPECT_EQ(agent.init(&client, 3, argv), result);
    EXPECT_EQ(agent.client(), &client);
    EXPECT_EQ(client.isServerAlive(), result);

    const std::vector<std::string> printed = vemo_test::splitLines(out.str());
    ASSERT_EQ(printed.size(), 8u) << out.str();
    EXPECT_EQ(printed[0], std::string(66, '*'));
    EXPECT_EQ(printed[6], std::string(66, '*'));
    EXPECT_EQ(printed[7], "options: --team_name KORVAN ");
  }
}

TEST(SoccerAgent, OfflineDefaultsStartAndReadNothing) {
  const std::string log =
      testing::TempDir() + "soccer_agent_test_" + std::to_string(::getpid()) + ".ocl";
  // The unnamed stream closes at the end of this statement, so the line is written out before the
  // log is opened.
  std::ofstream(log) << "(init l ok)\n";
  BasicClient client;
  client.setClientMode(BasicClient::OFFLINE);
  ASSERT_TRUE(client.openOfflineLog(log));
  MinimalAgent agent(true);
  {
    vemo_test::CaptureStdout out;
    agent.init(&client, 0, nullptr);
  }
  EXPECT_TRUE(agent.handleStartOffline());
  agent.handleMessageOffline();
  // Eleven is the length of (init l ok) without its newline.
  EXPECT_EQ(client.recvMessage(), 11);  // the line is still unread
  std::remove(log.c_str());
}

}  // namespace
