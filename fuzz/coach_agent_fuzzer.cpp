// The whole server message dispatch of the coach, strategy included, without
// a socket: each input line is one message from the server, routed as the
// client loop routes a datagram. After a "(think)" the decision step runs as
// at the end of a batch; a line "(timeout MS)" stands for an empty wait
// interval of MS milliseconds. The client is in offline mode, so commands go
// nowhere. Parameters start from the real server's (18 player types); an
// input that changes them gets them restored afterwards.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dorvel_coach.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/param_baseline.h"
#include "vemo/common/basic_client.h"
#include "vemo/common/server_param.h"

namespace {

// The coach with a way in for messages that skips the socket.
class FuzzCoach : public DorvelCoach {
 public:
  void receive(const std::string& msg) {
    int waited_msec = 0;
    if (std::sscanf(msg.c_str(), "(timeout %d)", &waited_msec) == 1) {
      handleTimeout(1, waited_msec);
      return;
    }
    parse(msg.c_str());
    // Only a think message owes the decision step at the end of a batch.
    if (msg.compare(0, 7, "(think)") == 0) {
      action();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vemo_fuzz::startWithRecordedRealParams();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> lines = vemo_fuzz::splitLines(data, size);
  bool params_changed = false;
  {
    vemo::BasicClient client;
    client.setClientMode(vemo::BasicClient::OFFLINE);
    FuzzCoach coach;
    const char* argv[] = {"dorvel_coach", "--team_name",   "TeamA", "--use_team_graphic",
                          "on",           "--compression", "6",     nullptr};
    coach.init(&client, 7, argv);
    client.setServerAlive(true);

    for (const std::string& line : lines) {
      params_changed = params_changed || vemo_fuzz::changesParams(line);
      coach.receive(line);
    }
    coach.handleExit();
  }
  if (params_changed) {
    vemo_fuzz::baseline().restoreAll();
  }
  return 0;
}
