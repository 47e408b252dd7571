#ifndef VEMO_FUZZ_PARAM_BASELINE_H
#define VEMO_FUZZ_PARAM_BASELINE_H

// The process-wide server and player parameter sets outlive a fuzz input;
// a ParamBaseline records their state once and puts it back after an input
// changed them, so that every input starts from the same parameters.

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
#include "vemo/param/rcss_param_parser.h"
#include "vemo/rcg/types.h"

namespace vemo_fuzz {

class ParamBaseline {
 public:
  // Records the current parameters as the baseline. The game-log records hold
  // every value of the positional message form (only approximately, as fixed
  // point), the named text every named value exactly; restoring applies both,
  // so the baseline itself is the state after one restore.
  void record() {
    vemo::ServerParam::i().convertTo(M_server_record);
    vemo::PlayerParam::i().convertTo(M_player_record);
    M_server_text = vemo::ServerParam::i().toStr();
    M_player_text = vemo::PlayerParam::i().toStr();
    const vemo::RCSSParamParser server_pairs(M_server_text.c_str());
    M_server_values.insert(server_pairs.pairs().begin(), server_pairs.pairs().end());
    const vemo::RCSSParamParser player_pairs(M_player_text.c_str());
    M_player_values.insert(player_pairs.pairs().begin(), player_pairs.pairs().end());
    restoreAll();
    if (recordsChanged()) {
      std::fprintf(stderr, "the parameter baseline does not survive its own restore\n");
      std::abort();
    }
  }

  // Every parameter back to the baseline (as costly as parsing two whole
  // parameter messages), and the default player type rebuilt from them.
  void restoreAll() const {
    vemo::ServerParam& server = vemo::ServerParam::instance();
    vemo::PlayerParam& player = vemo::PlayerParam::instance();
    server.convertFrom(M_server_record);
    server.parse(M_server_text.c_str(), 13.0);
    player.convertFrom(M_player_record);
    player.parse(M_player_text.c_str(), 13.0);
    vemo::PlayerTypeSet::instance().resetDefaultType(server);
  }

  // Only the parameters named in pairs (from a message in the named form)
  // back to the baseline.
  void restoreNamed(const std::vector<vemo::RCSSParamParser::StrPair>& pairs) const {
    vemo::ServerParam::instance().parse(restoreMessage(pairs, M_server_values).c_str(), 13.0);
    vemo::PlayerParam::instance().parse(restoreMessage(pairs, M_player_values).c_str(), 13.0);
  }

  // Whether a value held by the game-log records differs from the baseline
  // (what a message in the positional form can change).
  bool recordsChanged() const {
    vemo::rcg::server_params_t server_record{};
    vemo::rcg::player_params_t player_record{};
    vemo::ServerParam::i().convertTo(server_record);
    vemo::PlayerParam::i().convertTo(player_record);
    return std::memcmp(&server_record, &M_server_record, sizeof(server_record)) != 0 ||
           std::memcmp(&player_record, &M_player_record, sizeof(player_record)) != 0;
  }

 private:
  // A named message that sets the given names back to their baseline values.
  static std::string restoreMessage(const std::vector<vemo::RCSSParamParser::StrPair>& pairs,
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

  vemo::rcg::server_params_t M_server_record{};
  vemo::rcg::player_params_t M_player_record{};
  std::string M_server_text;
  std::string M_player_text;
  std::map<std::string, std::string> M_server_values;
  std::map<std::string, std::string> M_player_values;
};

// The one baseline of a target, recorded at its start.
inline ParamBaseline& baseline() {
  static ParamBaseline S_baseline;
  return S_baseline;
}

// The start-up of a target that drives the whole coach: the real server's
// parameters and player types (startWithRealServerParams), recorded as the
// baseline every input starts from.
inline void startWithRecordedRealParams() {
  startWithRealServerParams(true);
  baseline().record();
}

// Whether text holds a message that changes the server or player parameters.
inline bool changesParams(const std::string& text) {
  return text.find("(server_param") != std::string::npos ||
         text.find("(player_param") != std::string::npos;
}

}  // namespace vemo_fuzz

#endif
