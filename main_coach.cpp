#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "dorvel_coach.h"
#include "vemo/common/basic_client.h"

namespace {

// The one coach of the process; the shutdown sequence reaches it directly.
DorvelCoach agent;

// Only records the request: the main loop carries out the shutdown, where
// streams and the agent may safely be used.
void sigExitHandle(int) { vemo::BasicClient::S_shutdown_requested = 1; }

// Run by the client loop once a shutdown was requested. exit() (not a
// return) so that static objects such as the debug log are still written.
void runShutdownSequence() {
  std::cerr << "Killed. Exiting..." << std::endl;
  agent.finalize();
  std::exit(1);
}

// Installs sigExitHandle for sig; on failure reports with the line of the
// calling statement and answers false.
bool installHandler(int sig, const struct sigaction& action, int line) {
  if (sigaction(sig, &action, nullptr) == 0) {
    return true;
  }
  const int error = errno;
  std::cerr << __FILE__ << ": " << line
            << ": could not set signal handler: " << std::strerror(error) << std::endl;
  return false;
}

void printProgramBanner() {
  const std::string rule(65, '*');
  std::cout << rule << '\n'
            << " dorvel_coach: online coach of the dorvel team\n"
            << " heterogeneous substitution, opponent type announcements, team logo\n"
            << " built on the vemo coach library\n"
            << " free for research and education in simulated soccer\n"
            << rule << '\n'
            << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  struct sigaction sig_action;
  std::memset(&sig_action, 0, sizeof(sig_action));
  sig_action.sa_handler = &sigExitHandle;
  sig_action.sa_flags = 0;
  sigemptyset(&sig_action.sa_mask);

  if (!installHandler(SIGINT, sig_action, __LINE__) ||
      !installHandler(SIGTERM, sig_action, __LINE__) ||
      !installHandler(SIGHUP, sig_action, __LINE__)) {
    std::exit(1);
  }
  vemo::BasicClient::setShutdownSequence(&runShutdownSequence);

  vemo::BasicClient client;

  if (!agent.init(&client, argc, argv)) {
    // Help ends here; a refused configuration is a failed start and ends
    // like every other one.
    if (!agent.helpRequested()) {
      agent.finalize();
    }
    return 1;
  }

  printProgramBanner();

  const bool started = client.run(&agent);

  // A signal that came when the loop no longer looked (a failed start, the
  // exit handler) still ends the process as a kill; the agent has already
  // said goodbye.
  if (vemo::BasicClient::S_shutdown_requested) {
    std::cerr << "Killed. Exiting..." << std::endl;
    return 1;
  }
  // A script starting the coach must tell a coach that never got in from
  // one that played, and a match played out from one cut short.
  if (!started || agent.startFailed()) {
    return 1;
  }
  return agent.matchUnfinished() ? agent.config().unfinishedMatchStatus() : 0;
}
