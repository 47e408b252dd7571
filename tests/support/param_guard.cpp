#include "tests/support/param_guard.h"

#include "tests/support/capture.h"
#include "vemo/common/player_param.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"

namespace vemo_test {

ParamGuard::ParamGuard()
    : M_server(vemo::ServerParam::i().toStr()), M_player(vemo::PlayerParam::i().toStr()) {}

ParamGuard::~ParamGuard() {
  // Reading back a set that a test filled with odd values may report them.
  CaptureStderr quiet;
  vemo::ServerParam::instance().parse(M_server.c_str(), 13.0);
  vemo::PlayerParam::instance().parse(M_player.c_str(), 13.0);
  vemo::PlayerTypeSet::instance().clear(vemo::ServerParam::i());
  EXPECT_EQ(M_server, vemo::ServerParam::i().toStr()) << "server parameters not restored";
  EXPECT_EQ(M_player, vemo::PlayerParam::i().toStr()) << "player parameters not restored";
}

}  // namespace vemo_test
