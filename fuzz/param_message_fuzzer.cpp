// The server's parameter messages: the input, as one NUL-terminated message,
// goes to the server and player parameter sets in the named form (protocol
// 13) and the positional form (protocol 7), then the default player type is
// rebuilt from the new values as the dispatcher does. The process-wide sets
// are restored after each form so that every input starts from the same state.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/param_baseline.h"
#include "vemo/common/player_param.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"
#include "vemo/param/param_map.h"
#include "vemo/param/rcss_param_parser.h"

namespace {

void useParams() {
  const vemo::ServerParam& server = vemo::ServerParam::i();
  vemo::PlayerTypeSet::instance().resetDefaultType(server);
  for (double dir : {-180.0, -45.0, 0.0, 90.0, 179.0}) {
    server.dashDirRate(server.discretizeDashAngle(server.normalizeDashAngle(dir)));
  }
  server.toStr();
  vemo::PlayerParam::i().toStr();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vemo_fuzz::silenceStandardStreams();
  vemo_fuzz::baseline().record();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string msg = vemo_fuzz::toString(data, size);

  // The tokenizer alone, into a map of every value kind.
  {
    int i = 0;
    double d = 0.0;
    bool b = false;
    bool s = false;
    std::string str;
    vemo::ParamMap map("fuzz");
    map.add()("i", "", &i)("d", "", &d)("b", "", &b)("s", "", vemo::BoolSwitch(&s))("str", "",
                                                                                    &str);
    vemo::RCSSParamParser parser(msg.c_str());
    parser.parse(map);
  }

  // The named form changes only the names it holds.
  const std::vector<vemo::RCSSParamParser::StrPair> pairs =
      vemo::RCSSParamParser(msg.c_str()).pairs();
  vemo::ServerParam::instance().parse(msg.c_str(), 13.0);
  vemo::PlayerParam::instance().parse(msg.c_str(), 13.0);
  useParams();
  vemo_fuzz::baseline().restoreNamed(pairs);

  // The positional form changes only values the game-log records hold.
  vemo::ServerParam::instance().parse(msg.c_str(), 7.0);
  vemo::PlayerParam::instance().parse(msg.c_str(), 7.0);
  useParams();
  if (vemo_fuzz::baseline().recordsChanged()) {
    vemo_fuzz::baseline().restoreAll();
  } else {
    vemo::PlayerTypeSet::instance().resetDefaultType(vemo::ServerParam::i());
  }
  return 0;
}
