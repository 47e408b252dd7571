#include "vemo/common/player_param.h"

#include <arpa/inet.h>

#include <sstream>

#include "vemo/param/param_map.h"
#include "vemo/param/rcss_param_parser.h"
#include "vemo/rcg/types.h"
#include "vemo/rcg/util.h"

namespace vemo {

PlayerParam::PlayerParam()
    : M_param_map(new ParamMap("player_param")),
      M_player_types(DEFAULT_PLAYER_TYPES),
      M_subs_max(DEFAULT_SUBS_MAX),
      M_pt_max(DEFAULT_PT_MAX),
      M_allow_mult_default_type(DEFAULT_ALLOW_MULT_DEFAULT_TYPE),
      M_player_speed_max_delta_min(DEFAULT_PLAYER_SPEED_MAX_DELTA_MIN),
      M_player_speed_max_delta_max(DEFAULT_PLAYER_SPEED_MAX_DELTA_MAX),
      M_stamina_inc_max_delta_factor(DEFAULT_STAMINA_INC_MAX_DELTA_FACTOR),
      M_player_decay_delta_min(DEFAULT_PLAYER_DECAY_DELTA_MIN),
      M_player_decay_delta_max(DEFAULT_PLAYER_DECAY_DELTA_MAX),
      M_inertia_moment_delta_factor(DEFAULT_INERTIA_MOMENT_DELTA_FACTOR),
      M_dash_power_rate_delta_min(DEFAULT_DASH_POWER_RATE_DELTA_MIN),
      M_dash_power_rate_delta_max(DEFAULT_DASH_POWER_RATE_DELTA_MAX),
      M_player_size_delta_factor(DEFAULT_PLAYER_SIZE_DELTA_FACTOR),
      M_kickable_margin_delta_min(DEFAULT_KICKABLE_MARGIN_DELTA_MIN),
      M_kickable_margin_delta_max(DEFAULT_KICKABLE_MARGIN_DELTA_MAX),
      M_kick_rand_delta_factor(DEFAULT_KICK_RAND_DELTA_FACTOR),
      M_extra_stamina_delta_min(DEFAULT_EXTRA_STAMINA_DELTA_MIN),
      M_extra_stamina_delta_max(DEFAULT_EXTRA_STAMINA_DELTA_MAX),
      M_effort_max_delta_factor(DEFAULT_EFFORT_MAX_DELTA_FACTOR),
      M_effort_min_delta_factor(DEFAULT_EFFORT_MIN_DELTA_FACTOR),
      M_random_seed(DEFAULT_RANDOM_SEED),
      M_new_dash_power_rate_delta_min(DEFAULT_NEW_DASH_POWER_RATE_DELTA_MIN),
      M_new_dash_power_rate_delta_max(DEFAULT_NEW_DASH_POWER_RATE_DELTA_MAX),
      M_new_stamina_inc_max_delta_factor(DEFAULT_NEW_STAMINA_INC_MAX_DELTA_FACTOR) {
  // clang-format off
  M_param_map->add()
      ("player_types", "", &M_player_types, "")
      ("subs_max", "", &M_subs_max, "")
      ("pt_max", "", &M_pt_max, "")
      ("allow_mult_default_type", "", &M_allow_mult_default_type, "")
      ("player_speed_max_delta_min", "", &M_player_speed_max_delta_min, "")
      ("player_speed_max_delta_max", "", &M_player_speed_max_delta_max, "")
      ("stamina_inc_max_delta_factor", "", &M_stamina_inc_max_delta_factor, "")
      ("player_decay_delta_min", "", &M_player_decay_delta_min, "")
      ("player_decay_delta_max", "", &M_player_decay_delta_max, "")
      ("inertia_moment_delta_factor", "", &M_inertia_moment_delta_factor, "")
      ("dash_power_rate_delta_min", "", &M_dash_power_rate_delta_min, "")
      ("dash_power_rate_delta_max", "", &M_dash_power_rate_delta_max, "")
      ("player_size_delta_factor", "", &M_player_size_delta_factor, "")
      ("kickable_margin_delta_min", "", &M_kickable_margin_delta_min, "")
      ("kickable_margin_delta_max", "", &M_kickable_margin_delta_max, "")
      ("kick_rand_delta_factor", "", &M_kick_rand_delta_factor, "")
      ("extra_stamina_delta_min", "", &M_extra_stamina_delta_min, "")
      ("extra_stamina_delta_max", "", &M_extra_stamina_delta_max, "")
      ("effort_max_delta_factor", "", &M_effort_max_delta_factor, "")
      ("effort_min_delta_factor", "", &M_effort_min_delta_factor, "")
      ("random_seed", "", &M_random_seed, "")
      ("new_dash_power_rate_delta_min", "", &M_new_dash_power_rate_delta_min, "")
      ("new_dash_power_rate_delta_max", "", &M_new_dash_power_rate_delta_max, "")
      ("new_stamina_inc_max_delta_factor", "", &M_new_stamina_inc_max_delta_factor, "");
  // clang-format on
}

PlayerParam::~PlayerParam() = default;

PlayerParam& PlayerParam::instance() {
  static PlayerParam s_instance;
  return s_instance;
}

bool PlayerParam::parse(const char* msg, const double& version) {
  if (version >= 8.0) {
    RCSSParamParser parser(msg);
    return parser.parse(*M_param_map);
  }
  return parseV7(msg);
}

namespace {

// Stream extraction that leaves the target alone when the field cannot be
// read (a failed extraction would otherwise store 0).
template <typename T>
void readField(std::istream& is, T& value) {
  T tmp;
  if (is >> tmp) value = tmp;
}

}  // namespace

bool PlayerParam::parseV7(const char* msg) {
  std::istringstream is(msg ? msg : "");
  std::string head;
  is >> head;

  readField(is, M_player_types);
  readField(is, M_subs_max);
  readField(is, M_pt_max);
  readField(is, M_player_speed_max_delta_min);
  readField(is, M_player_speed_max_delta_max);
  readField(is, M_stamina_inc_max_delta_factor);
  readField(is, M_player_decay_delta_min);
  readField(is, M_player_decay_delta_max);
  readField(is, M_inertia_moment_delta_factor);
  readField(is, M_dash_power_rate_delta_min);
  readField(is, M_dash_power_rate_delta_max);
  readField(is, M_player_size_delta_factor);
  readField(is, M_kickable_margin_delta_min);
  readField(is, M_kickable_margin_delta_max);
  readField(is, M_kick_rand_delta_factor);
  readField(is, M_extra_stamina_delta_min);
  readField(is, M_extra_stamina_delta_max);
  readField(is, M_effort_max_delta_factor);
  readField(is, M_effort_min_delta_factor);

  return static_cast<bool>(is);
}

std::string PlayerParam::toStr() const {
  std::ostringstream os;
  os << "(player_param ";
  for (const ParamMap::ParamNameMap::value_type& entry : M_param_map->longNameMap()) {
    os << '(' << entry.first << ' ';
    entry.second->printValue(os);
    os << ')';
  }
  os << ')';
  return os.str();
}

void PlayerParam::convertTo(rcg::player_params_t& to) const {
  using namespace rcg;
  to.player_types = hitons(M_player_types);
  to.subs_max = hitons(M_subs_max);
  to.pt_max = hitons(M_pt_max);
  to.player_speed_max_delta_min = hdtonl(M_player_speed_max_delta_min);
  to.player_speed_max_delta_max = hdtonl(M_player_speed_max_delta_max);
  to.stamina_inc_max_delta_factor = hdtonl(M_stamina_inc_max_delta_factor);
  to.player_decay_delta_min = hdtonl(M_player_decay_delta_min);
  to.player_decay_delta_max = hdtonl(M_player_decay_delta_max);
  to.inertia_moment_delta_factor = hdtonl(M_inertia_moment_delta_factor);
  to.dash_power_rate_delta_min = hdtonl(M_dash_power_rate_delta_min);
  to.dash_power_rate_delta_max = hdtonl(M_dash_power_rate_delta_max);
  to.player_size_delta_factor = hdtonl(M_player_size_delta_factor);
  to.kickable_margin_delta_min = hdtonl(M_kickable_margin_delta_min);
  to.kickable_margin_delta_max = hdtonl(M_kickable_margin_delta_max);
  to.kick_rand_delta_factor = hdtonl(M_kick_rand_delta_factor);
  to.extra_stamina_delta_min = hdtonl(M_extra_stamina_delta_min);
  to.extra_stamina_delta_max = hdtonl(M_extra_stamina_delta_max);
  to.effort_max_delta_factor = hdtonl(M_effort_max_delta_factor);
  to.effort_min_delta_factor = hdtonl(M_effort_min_delta_factor);
  to.random_seed = static_cast<Int32>(htonl(static_cast<std::uint32_t>(M_random_seed)));
  to.new_dash_power_rate_delta_min = hdtonl(M_new_dash_power_rate_delta_min);
  to.new_dash_power_rate_delta_max = hdtonl(M_new_dash_power_rate_delta_max);
  to.new_stamina_inc_max_delta_factor = hdtonl(M_new_stamina_inc_max_delta_factor);
  to.allow_mult_default_type = hbtons(M_allow_mult_default_type);
}

void PlayerParam::convertFrom(const rcg::player_params_t& from) {
  using namespace rcg;
  M_player_types = nstohi(from.player_types);
  M_subs_max = nstohi(from.subs_max);
  M_pt_max = nstohi(from.pt_max);
  M_player_speed_max_delta_min = nltohd(from.player_speed_max_delta_min);
  M_player_speed_max_delta_max = nltohd(from.player_speed_max_delta_max);
  M_stamina_inc_max_delta_factor = nltohd(from.stamina_inc_max_delta_factor);
  M_player_decay_delta_min = nltohd(from.player_decay_delta_min);
  M_player_decay_delta_max = nltohd(from.player_decay_delta_max);
  M_inertia_moment_delta_factor = nltohd(from.inertia_moment_delta_factor);
  M_dash_power_rate_delta_min = nltohd(from.dash_power_rate_delta_min);
  M_dash_power_rate_delta_max = nltohd(from.dash_power_rate_delta_max);
  M_player_size_delta_factor = nltohd(from.player_size_delta_factor);
  M_kickable_margin_delta_min = nltohd(from.kickable_margin_delta_min);
  M_kickable_margin_delta_max = nltohd(from.kickable_margin_delta_max);
  M_kick_rand_delta_factor = nltohd(from.kick_rand_delta_factor);
  M_extra_stamina_delta_min = nltohd(from.extra_stamina_delta_min);
  M_extra_stamina_delta_max = nltohd(from.extra_stamina_delta_max);
  M_effort_max_delta_factor = nltohd(from.effort_max_delta_factor);
  M_effort_min_delta_factor = nltohd(from.effort_min_delta_factor);
  M_random_seed = static_cast<std::int32_t>(ntohl(static_cast<std::uint32_t>(from.random_seed)));
  M_new_dash_power_rate_delta_min = nltohd(from.new_dash_power_rate_delta_min);
  M_new_dash_power_rate_delta_max = nltohd(from.new_dash_power_rate_delta_max);
  M_new_stamina_inc_max_delta_factor = nltohd(from.new_stamina_inc_max_delta_factor);
}

}  // namespace vemo
