// The server's parameter messages: the input, as one NUL-terminated message,
// goes to the server and player parameter sets in the named form (protocol
// 13) and the positional form (protocol 7), then the default player type is
// rebuilt from the new values as the dispatcher does. The process-wide sets
// are restored after each form so that every input starts from the same state.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "vemo/common/player_param.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"
#include "vemo/param/param_map.h"
#include "vemo/param/rcss_param_parser.h"
#include "vemo/rcg/types.h"

namespace {

// The state every input starts from, and what restoring it needs: the
// game-log records (they hold every value of the positional form) and the
// named values. Restoring costs as much as parsing a whole message, so it is
// done only for what an input may have changed.
struct Baseline {
  vemo::rcg::server_params_t server_record{};
  vemo::rcg::player_params_t player_record{};
  std::string server_text;
  std::string player_text;
  std::map<std::string, std::string> server_values;
  std::map<std::string, std::string> player_values;
};

Baseline& baseline() {
  static Baseline S_baseline;
  return S_baseline;
}

void restoreAll() {
  vemo::ServerParam& server = vemo::ServerParam::instance();
  vemo::PlayerParam& player = vemo::PlayerParam::instance();
  server.convertFrom(baseline().server_record);
  server.parse(baseline().server_text.c_str(), 13.0);
  player.convertFrom(baseline().player_record);
  player.parse(baseline().player_text.c_str(), 13.0);
  vemo::PlayerTypeSet::instance().resetDefaultType(server);
}

bool recordsChanged() {
  vemo::rcg::server_params_t server_record{};
  vemo::rcg::player_params_t player_record{};
  vemo::ServerParam::i().convertTo(server_record);
  vemo::PlayerParam::i().convertTo(player_record);
  return std::memcmp(&server_record, &baseline().server_record, sizeof(server_record)) != 0 ||
         std::memcmp(&player_record, &baseline().player_record, sizeof(player_record)) != 0;
}

// A named message that sets the given names back to their baseline values.
std::string restoreMessage(const std::vector<vemo::RCSSParamParser::StrPair>& pairs,
                           const std::map<std::string, std::string>& values) {
  std::string msg = "(restore ";
  for (const vemo::RCSSParamParser::StrPair& pair : pairs) {
    std::map<std::string, std::string>::const_iterator it = values.find(pair.first);
    if (it != values.end()) {
      msg += "(" + it->first + " \"" + it->second + "\")";
    }
  }
  return msg + ")";
}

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
  Baseline& b = baseline();
  vemo::ServerParam::i().convertTo(b.server_record);
  vemo::PlayerParam::i().convertTo(b.player_record);
  b.server_text = vemo::ServerParam::i().toStr();
  b.player_text = vemo::PlayerParam::i().toStr();
  const vemo::RCSSParamParser server_pairs(b.server_text.c_str());
  b.server_values.insert(server_pairs.pairs().begin(), server_pairs.pairs().end());
  const vemo::RCSSParamParser player_pairs(b.player_text.c_str());
  b.player_values.insert(player_pairs.pairs().begin(), player_pairs.pairs().end());
  restoreAll();
  if (recordsChanged()) {
    std::fprintf(stderr, "the parameter baseline does not survive its own restore\n");
    std::abort();
  }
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
  vemo::ServerParam::instance().parse(restoreMessage(pairs, baseline().server_values).c_str(),
                                      13.0);
  vemo::PlayerParam::instance().parse(restoreMessage(pairs, baseline().player_values).c_str(),
                                      13.0);

  // The positional form changes only values the game-log records hold.
  vemo::ServerParam::instance().parse(msg.c_str(), 7.0);
  vemo::PlayerParam::instance().parse(msg.c_str(), 7.0);
  useParams();
  if (recordsChanged()) {
    restoreAll();
  } else {
    vemo::PlayerTypeSet::instance().resetDefaultType(vemo::ServerParam::i());
  }
  return 0;
}
