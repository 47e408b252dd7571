/*
 * Ties an agent to the client that drives it and gives the offline hooks their defaults. init
 * prints the banner, stores the client, then hands the command line to the derived class's
 * initImpl; when that refuses, the client's server-alive flag is cleared before init returns
 * false.
 */
#include "vemo/common/soccer_agent.h"

#include <cassert>
#include <iostream>
#include <string>

#include "vemo/common/basic_client.h"
#include "vemo/param/cmd_line_parser.h"

namespace vemo {

SoccerAgent::SoccerAgent() : M_client(nullptr) {}

SoccerAgent::~SoccerAgent() = default;

void SoccerAgent::printCreditBanner(std::ostream& os) {
  const std::string rule(66, '*');
  os << rule << '\n'
     << " vemo: base library for an online coach of the 2D soccer simulation\n"
     << " client loop, datagram transport, world model and coach commands\n"
     << " written for the dorvel_coach team coach\n"
     << " released for research and education in simulated soccer\n"
     << " report problems to the maintainers of the vemo project\n"
     << rule << '\n'
     << std::flush;
}

bool SoccerAgent::init(BasicClient* client, int argc, const char* const* argv) {
  printCreditBanner(std::cout);
  assert(client && "SoccerAgent::init() needs a client");
  // Bound before initImpl runs, so that an override can already use M_client.
  M_client = client;

  CmdLineParser cmd_parser(argc, argv);
  if (!initImpl(cmd_parser)) {
    M_client->setServerAlive(false);
    return false;
  }
  return true;
}

bool SoccerAgent::handleStartOffline() { return true; }

void SoccerAgent::handleMessageOffline() {}

}  // namespace vemo
