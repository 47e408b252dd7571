/*
 * Builds player types from server parameters, messages, game-log records or explicit figures, and
 * keeps them by id in one shared set. Each constructor fills the id and figures first and ends
 * with initAdditionalParams, which simulates full dashes to derive the values the speed and
 * distance queries use. The S_figures table drives parsing, record conversion and toStr. Types
 * enter the set through insert, whose limit comes from PlayerParam, so the player parameters
 * should be loaded before the types. Derived values reflect the ServerParam given at construction;
 * rebuild computes them again after it changes.
 */
#include "vemo/common/player_type.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>
#include <vector>

#include "vemo/common/player_param.h"
#include "vemo/common/server_param.h"
#include "vemo/geom/angle_deg.h"
#include "vemo/geom/vector_2d.h"
#include "vemo/param/line_reader.h"
#include "vemo/rcg/types.h"
#include "vemo/rcg/util.h"

namespace vemo {

namespace {

// A cycle count computed in double precision. Counts that cannot be computed
// (the speed or distance is never reached, or a figure is broken) become the
// largest int rather than an undefined conversion.
int toCycles(const double& cycles) {
  // Must precede the cast. Minus infinity and large negative counts also give the largest int, so
  // the sign of a broken figure is lost.
  if (!std::isfinite(cycles) || cycles >= static_cast<double>(std::numeric_limits<int>::max()) ||
      cycles <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(cycles);
}

// A small cursor over a NUL-terminated message, matching the pieces of the
// player type message the way formatted scanning does: a blank in the
// pattern skips any white space, words end at white space.
class Scanner {
 public:
  explicit Scanner(const char* text) : M_pos(text) {}

  const char* pos() const { return M_pos; }

  void skipSpace() {
    while (*M_pos != '\0' && std::isspace(static_cast<unsigned char>(*M_pos))) ++M_pos;
  }

  // Optional white space, then exactly lit.
  bool literal(const char* lit) {
    skipSpace();
    const std::size_t len = std::strlen(lit);
    // Compares a prefix only, so a literal may be followed directly by other text, as in
    // "player_type(". On a mismatch the cursor stays after the skipped white space.
    if (std::strncmp(M_pos, lit, len) != 0) return false;
    M_pos += len;
    return true;
  }

  // Optional white space, then a non-empty run of non-white characters.
  bool word(std::string* out) {
    // Only white space ends a word, so a parenthesis written directly after a name becomes part of
    // it.
    skipSpace();
    const char* begin = M_pos;
    while (*M_pos != '\0' && !std::isspace(static_cast<unsigned char>(*M_pos))) ++M_pos;
    out->assign(begin, M_pos);
    return M_pos != begin;
  }

  // Optional white space, then a decimal integer that fits an int.
  bool integer(int* out) {
    skipSpace();
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an old ERANGE would make
    // a good number look bad.
    errno = 0;
    const long val = std::strtol(M_pos, &end, 10);
    // The int limits are checked separately because long is wider than int on some platforms. On
    // failure out is untouched.
    if (end == M_pos || errno == ERANGE || val < std::numeric_limits<int>::min() ||
        val > std::numeric_limits<int>::max()) {
      return false;
    }
    *out = static_cast<int>(val);
    M_pos = end;
    return true;
  }

  // Optional white space, then a floating point number.
  bool real(double* out) {
    skipSpace();
    char* end = nullptr;
    // strtod stops at the first character that cannot continue the number, which leaves the
    // closing parenthesis for the next literal call.
    const double val = std::strtod(M_pos, &end);
    if (end == M_pos) return false;
    *out = val;
    M_pos = end;
    return true;
  }

 private:
  const char* M_pos;
};

// Stream extraction that leaves the target alone when the field cannot be
// read (a failed extraction would otherwise store 0).
template <typename T>
void readField(std::istream& is, T& value) {
  T tmp;
  // After one failure the stream stays failed, so later calls on it also leave their targets
  // unchanged.
  if (is >> tmp) value = tmp;
}

}  // namespace

// A figure's name in the server's messages, its member, its field of the
// game-log record and the server parameter that gives the default type's.
struct PlayerType::Figure {
  const char* name;
  double PlayerType::*member;
  rcg::Int32 rcg::player_type_t::*record;
  // A getter rather than a value, so the default follows whichever ServerParam the caller passes.
  const double& (ServerParam::*default_value)() const;
};

// The row order is the field order of the positional message, which carries no names. Swapping two
// rows would silently exchange their values in parseV7.
const PlayerType::Figure PlayerType::S_figures[] = {
    {"player_speed_max", &PlayerType::M_player_speed_max, &rcg::player_type_t::player_speed_max,
     &ServerParam::defaultPlayerSpeedMax},
    {"stamina_inc_max", &PlayerType::M_stamina_inc_max, &rcg::player_type_t::stamina_inc_max,
     &ServerParam::defaultStaminaIncMax},
    {"player_decay", &PlayerType::M_player_decay, &rcg::player_type_t::player_decay,
     &ServerParam::defaultPlayerDecay},
    {"inertia_moment", &PlayerType::M_inertia_moment, &rcg::player_type_t::inertia_moment,
     &ServerParam::defaultInertiaMoment},
    {"dash_power_rate", &PlayerType::M_dash_power_rate, &rcg::player_type_t::dash_power_rate,
     &ServerParam::defaultDashPowerRate},
    {"player_size", &PlayerType::M_player_size, &rcg::player_type_t::player_size,
     &ServerParam::defaultPlayerSize},
    {"kickable_margin", &PlayerType::M_kickable_margin, &rcg::player_type_t::kickable_margin,
     &ServerParam::defaultKickableMargin},
    {"kick_rand", &PlayerType::M_kick_rand, &rcg::player_type_t::kick_rand,
     &ServerParam::defaultKickRand},
    {"extra_stamina", &PlayerType::M_extra_stamina, &rcg::player_type_t::extra_stamina,
     &ServerParam::defaultExtraStamina},
    {"effort_max", &PlayerType::M_effort_max, &rcg::player_type_t::effort_max,
     &ServerParam::defaultEffortMax},
    {"effort_min", &PlayerType::M_effort_min, &rcg::player_type_t::effort_min,
     &ServerParam::defaultEffortMin},
};

PlayerType::PlayerType(const ServerParam& param) {
  setDefaultFigures(param);
  initAdditionalParams(param);
}

PlayerType::PlayerType(const ServerParam& param, const char* msg, const double& version) {
  // Start from the default type so that figures a broken message does not
  // deliver hold known values.
  setDefaultFigures(param);
  // A null message acts as an empty one: the named form then yields id -1, the positional form the
  // plain default type.
  if (!msg) msg = "";
  if (version >= 8.0) {
    parseNamed(msg);
  } else {
    parseV7(msg);
  }
  initAdditionalParams(param);
}

PlayerType::PlayerType(const ServerParam& param, int id, const double& player_speed_max,
                       const double& stamina_inc_max, const double& player_decay,
                       const double& inertia_moment, const double& dash_power_rate,
                       const double& player_size, const double& kickable_margin,
                       const double& kick_rand, const double& extra_stamina,
                       const double& effort_max, const double& effort_min)
    : M_id(id),
      M_player_speed_max(player_speed_max),
      M_stamina_inc_max(stamina_inc_max),
      M_player_decay(player_decay),
      M_inertia_moment(inertia_moment),
      M_dash_power_rate(dash_power_rate),
      M_player_size(player_size),
      M_kickable_margin(kickable_margin),
      M_kick_rand(kick_rand),
      M_extra_stamina(extra_stamina),
      M_effort_max(effort_max),
      M_effort_min(effort_min) {
  // The upper limit comes from the PlayerParam singleton as it is now, not from param. Id -1
  // passes without a report.
  if (id < -1 || id >= PlayerParam::i().playerTypes()) {
    std::cerr << "PlayerType. Invalid player type id " << id << std::endl;
  }
  initAdditionalParams(param);
}

PlayerType::PlayerType(const ServerParam& param, const rcg::player_type_t& from)
    : M_id(rcg::nstohi(from.id)) {
  // The loop sets every figure, so no defaults are needed first. The derived values are not taken
  // from the record and are computed from param afterwards.
  for (const Figure& f : S_figures) {
    this->*f.member = rcg::nltohd(from.*f.record);
  }
  initAdditionalParams(param);
}

void PlayerType::convertTo(rcg::player_type_t& to) const {
  to.id = rcg::hitons(M_id);
  for (const Figure& f : S_figures) {
    to.*f.record = rcg::hdtonl(this->*f.member);
  }
}

void PlayerType::setDefaultFigures(const ServerParam& param) {
  M_id = 0;
  for (const Figure& f : S_figures) {
    this->*f.member = (param.*f.default_value)();
  }
}

void PlayerType::parseNamed(const char* msg) {
  Scanner scan(msg);
  std::string id_name;
  int id = 0;
  // The calls run left to right and each consumes its piece, so "(player_type (id 3)" leaves the
  // cursor after the first group with id 3. A negative id counts as a read error, which keeps -1
  // free as the mark for a refused type.
  if (!scan.literal("(") || !scan.literal("player_type") || !scan.literal("(") ||
      !scan.word(&id_name) || !scan.integer(&id) || !scan.literal(")") || id < 0) {
    std::cerr << "PlayerType id read error. " << excerpt(msg, std::strlen(msg)) << std::endl;
    // No id: the set refuses the type.
    M_id = -1;
    return;
  }
  // The loop below looks at the bare character under the cursor, so white space has to be gone
  // before each test.
  scan.skipSpace();
  M_id = id;

  while (*scan.pos() != '\0' && *scan.pos() != ')') {
    const char* group = scan.pos();
    std::string name;
    double value = 0.0;
    // For "(kick_rand 0.1)" the four calls take the parenthesis, the name, 0.1 and the closing
    // parenthesis. A malformed group ends the parse: figures read before it stay, later ones keep
    // their defaults.
    if (!scan.literal("(") || !scan.word(&name) || !scan.real(&value) || !scan.literal(")")) {
      std::cerr << "PlayerType parameter read error: " << group << std::endl;
      return;
    }
    scan.skipSpace();

    double* figure = nullptr;
    for (const Figure& f : S_figures) {
      if (name == f.name) figure = &(this->*f.member);
    }
    // An unknown name ends the parse too, so groups after it are not read.
    if (!figure) {
      std::cerr << "player_type: param name error " << scan.pos() << std::endl;
      return;
    }
    *figure = value;
  }
}

void PlayerType::parseV7(const char* msg) {
  std::istringstream is(msg);
  std::string head;
  is >> head;
  // The first word, parenthesis included, has already been dropped, so the id comes next and the
  // figures follow in S_figures order.
  readField(is, M_id);
  for (const Figure& f : S_figures) {
    readField(is, this->*f.member);
  }
}

void PlayerType::initAdditionalParams(const ServerParam& param) {
  // Largest distance between the centres of player and ball for a kick. Sizes 0.3 and 0.085 with a
  // margin of 0.7 give 1.085.
  M_kickable_area = (M_player_size + M_kickable_margin) + param.ballSize();

  double accel = param.maxDashPower() * M_dash_power_rate * M_effort_max;
  // Each cycle multiplies the speed by the decay and adds accel, so it converges to accel / (1 -
  // decay). With power 100, rate 0.006, effort 1 and decay 0.4, accel is 0.6 and the limit 1.0.
  // The decay has to be below 1.
  M_real_speed_max = accel / (1.0 - M_player_decay);
  if (M_real_speed_max > M_player_speed_max) M_real_speed_max = M_player_speed_max;

  // Kept squared so that normalizeAccel can compare against r2 without taking a root.
  M_player_speed_max2 = M_player_speed_max * M_player_speed_max;

  // Full dashes from rest; the table records the distance after each one.
  double speed = 0.0;
  double dash_power = param.maxDashPower();
  double stamina = param.staminaMax();
  double effort = M_effort_max;
  double recovery = param.recoverInit();
  double distance = 0.0;
  M_cycles_to_reach_max_speed = -1;
  M_dash_distance_table.clear();
  for (int n = 1; n <= DASH_DISTANCE_TABLE_SIZE; ++n) {
    if (speed + accel > M_player_speed_max) {
      // Once the top speed limits the dash, the smaller accel stays.
      accel = M_player_speed_max - speed;
      // Stamina is charged by power, not by speed gained, so the power is cut down along with
      // accel.
      dash_power = std::min(param.maxDashPower(), accel / (M_dash_power_rate * effort));
    }
    speed += accel;
    distance += speed;
    M_dash_distance_table.push_back(distance);
    // The speed only creeps towards its limit, hence the 0.01 tolerance; the -1 test keeps the
    // first hit. With accel 0.6, decay 0.4 and limit 1.0, the speeds are 0.6, 0.84, 0.936, 0.9744,
    // 0.98976 and 0.995904, so n is 6.
    if (M_cycles_to_reach_max_speed < 0 && speed >= M_real_speed_max - 0.01) {
      M_cycles_to_reach_max_speed = n;
    }
    // Decay comes after the move: the distance above uses the speed before decay, the next dash
    // starts from the speed after it.
    speed *= M_player_decay;
    predictStaminaAfterOneDash(param, dash_power, &stamina, &effort, &recovery);
    if (stamina == 0.0) break;
  }
}

double PlayerType::getDashPowerToKeepMaxSpeed(const ServerParam& param,
                                              const double& effort) const {
  // Holding the speed means regaining what decay removes. At speed 1.05, decay 0.4, effort 1 and
  // rate 0.006 this is 0.63 / 0.006 = 105, which a maximum of 100 cuts to 100.
  const double power = M_player_speed_max * (1.0 - M_player_decay) / (effort * M_dash_power_rate);
  return power > param.maxDashPower() ? param.maxDashPower() : power;
}

double PlayerType::getOneStepStaminaComsumption(const ServerParam& param) const {
  // Assumes maximum effort and full recovery. The result is negative when a cycle restores more
  // than the dash costs.
  return getDashPowerToKeepMaxSpeed(param) - M_stamina_inc_max;
}

void PlayerType::predictStaminaAfterOneDash(const ServerParam& param, const double& dash_power,
                                            double* stamina, double* effort,
                                            double* recovery) const {
  // A backward dash costs double: power -50 consumes 100.
  const double consumption = dash_power > 0.0 ? dash_power : -2.0 * dash_power;
  *stamina -= consumption;
  if (*stamina < 0.0) *stamina = 0.0;

  // The order matters: recovery and effort are judged on the stamina left after the cost, and the
  // regain at the end uses the recovery just lowered. From stamina 40, a dash of 100 leaves 0;
  // with recovery then at 0.5 and an increase of 45, the cycle ends at 22.5.
  if (*stamina <= param.recoverDecThrValue() && *recovery > param.recoverMin()) {
    *recovery = std::max(*recovery - param.recoverDec(), param.recoverMin());
  }

  if (*stamina <= param.effortDecThrValue() && *effort > M_effort_min) {
    *effort = std::max(*effort - param.effortDec(), M_effort_min);
  } else if (*stamina >= param.effortIncThrValue() && *effort < M_effort_max) {
    *effort = std::min(*effort + param.effortInc(), M_effort_max);
  }

  *stamina = std::min(*stamina + M_stamina_inc_max * *recovery, param.staminaMax());
}

void PlayerType::predictStaminaAfterWait(const ServerParam& param, const int wait_cycles,
                                         double* stamina, double* effort,
                                         const double& recovery) const {
  // Recovery is an input only and stays fixed while waiting. A count of zero or less changes
  // nothing.
  for (int i = 0; i < wait_cycles; ++i) {
    if (*stamina <= param.effortDecThrValue() && *effort > M_effort_min) {
      *effort = std::max(*effort - param.effortDec(), M_effort_min);
    } else if (*stamina > param.effortIncThrValue() && *effort < M_effort_max) {
      *effort = std::min(*effort + param.effortInc(), M_effort_max);
    }
    *stamina = std::min(*stamina + M_stamina_inc_max * recovery, param.staminaMax());
  }
}

double PlayerType::dashRate(const double& effort, const double& dir) const {
  // The direction rate comes from the ServerParam singleton, unlike the methods that take param.
  return dashRate(effort) * ServerParam::i().dashDirRate(dir);
}

double PlayerType::kickRate(const ServerParam& param, const double& dist,
                            const double& dir_diff) const {
  // The rate is full with the ball touching the player straight ahead. Turning to 180 degrees and
  // reaching the edge of the margin each take away a quarter; 90 degrees at half the margin gives
  // 1 - 0.125 - 0.125 = 0.75 of it.
  return param.kickPowerRate() *
         (1.0 - 0.25 * std::fabs(dir_diff) / 180.0 -
          0.25 * (dist - param.ballSize() - M_player_size) / M_kickable_margin);
}

bool PlayerType::normalizeAccel(const Vector2D& vel, Vector2D* accel) const {
  // The small allowance keeps rounding errors from triggering a correction when the sum is already
  // at the top speed.
  if ((vel + *accel).r2() > M_player_speed_max2 + 0.0001) {
    // Velocity in the frame of the acceleration: x along it, y across it.
    const Vector2D rel_vel = vel.rotatedVector(-accel->th());
    // Solves (x + a)^2 + y^2 = top^2 for the length a, keeping the direction. With top speed 1 and
    // velocity 0.6 purely across the acceleration, a is 0.8; with 0.6 along it, a is 0.4. The
    // speed across must not exceed the top speed for the root to be real.
    accel->setLength(std::sqrt(M_player_speed_max2 - rel_vel.y * rel_vel.y) - rel_vel.x);
    return true;
  }
  return false;
}

bool PlayerType::normalizeAccel(const Vector2D& vel, const AngleDeg& accel_angle,
                                double* accel_mag) const {
  const Vector2D accel = Vector2D::polar2vector(*accel_mag, accel_angle);
  if ((vel + accel).r2() > M_player_speed_max2 + 0.0001) {
    const Vector2D rel_vel = vel.rotatedVector(-accel_angle);
    *accel_mag = std::sqrt(M_player_speed_max2 - rel_vel.y * rel_vel.y) - rel_vel.x;
    return true;
  }
  return false;
}

int PlayerType::cyclesToReachMaxSpeed(const double& dash_power) const {
  // The absolute value makes a backward dash count like a forward one of the same power.
  const double accel = M_effort_max * M_dash_power_rate * std::fabs(dash_power);
  double top = accel / (1.0 - M_player_decay);
  if (top > M_player_speed_max) top = M_player_speed_max;
  // Solves accel * (1 - decay^n) / (1 - decay) = top - 0.01 for n. With accel 0.6, decay 0.4 and
  // top 1.0 this is log(0.01) / log(0.4), about 5.03, rounded up to 6 as in the simulated table.
  // Zero power gives an infinite quotient, which toCycles turns into the largest int.
  return toCycles(std::ceil(std::log(1.0 - (1.0 - M_player_decay) * (top - 0.01) / accel) /
                            std::log(M_player_decay)));
}

int PlayerType::cyclesToReachDistance(const double& dist) const {
  if (dist <= 0.001) return 0;
  // Distances grow with each entry, so the first match is the fewest dashes. If the table starts
  // 0.6, 1.44, 2.376, a distance of 2 finds index 2 and returns 3.
  const std::vector<double>::const_iterator it =
      std::find_if(M_dash_distance_table.begin(), M_dash_distance_table.end(),
                   [&dist](const double& entry) { return entry >= dist - 0.001; });
  if (it != M_dash_distance_table.end()) {
    return static_cast<int>(it - M_dash_distance_table.begin()) + 1;
  }
  // Beyond the table, each further cycle is taken to cover the real top speed. If 50 entries end
  // at 49.3 and that speed is 1.0, a distance of 52 needs 50 + 3 cycles. The table has at least
  // one entry, since the first simulated dash is stored unconditionally, so back() is valid.
  return toCycles(static_cast<double>(M_dash_distance_table.size()) +
                  std::ceil((dist - M_dash_distance_table.back()) / M_real_speed_max));
}

// Produces the layout parseNamed reads. Figures use the stream's default precision of six
// significant digits, so a round trip may round them.
std::string PlayerType::toStr() const {
  std::ostringstream os;
  os << "(player_type (id " << M_id << ")";
  for (const Figure& f : S_figures) {
    os << "(" << f.name << " " << this->*f.member << ")";
  }
  os << ")";
  return os.str();
}

std::ostream& PlayerType::print(std::ostream& os) const {
  os << "player_type id : " << M_id;
  os << "\n  player_speed_max : " << M_player_speed_max;
  os << "\n  stamina_inc_max :  " << M_stamina_inc_max;
  os << "\n  player_decay : " << M_player_decay;
  os << "\n  inertia_moment : " << M_inertia_moment;
  os << "\n  dash_power_rate : " << M_dash_power_rate;
  os << "\n  player_size : " << M_player_size;
  os << "\n  kickable_margin : " << M_kickable_margin;
  os << "\n  kick_rand : " << M_kick_rand;
  os << "\n  extra_stamina : " << M_extra_stamina;
  os << "\n  effort_max : " << M_effort_max;
  os << "\n  effort_min : " << M_effort_min << std::endl;
  return os;
}

// PlayerType has no default constructor, so the dummy is built here, before the body inserts the
// default type and may touch the dummy.
PlayerTypeSet::PlayerTypeSet() : M_dummy_type(ServerParam::i()) {
  resetDefaultType(ServerParam::i());
}

PlayerTypeSet& PlayerTypeSet::instance() {
  static PlayerTypeSet s_instance;
  return s_instance;
}

void PlayerTypeSet::clear(const ServerParam& param) {
  M_player_type_map.clear();
  // Tells holders of pointers from get that the stored types they point to are gone.
  ++M_clears;
  M_dummy_type = PlayerType(param);
}

void PlayerTypeSet::resetDefaultType(const ServerParam& param) {
  const PlayerType default_type(param);
  insert(default_type);
  // Assigned after insert, because filling the last place makes insert choose a dummy itself; here
  // the new default type wins even if insert dropped it.
  M_dummy_type = default_type;
}

void PlayerTypeSet::rebuild(const ServerParam& param) {
  // The new types are built before clear destroys the entries they are read from. Id 0 is left out
  // because resetDefaultType creates it again.
  std::vector<PlayerType> types;
  for (const PlayerTypeMap::value_type& entry : M_player_type_map) {
    const PlayerType& t = entry.second;
    if (t.id() != 0) {
      types.emplace_back(param, t.id(), t.playerSpeedMax(), t.staminaIncMax(), t.playerDecay(),
                         t.inertiaMoment(), t.dashPowerRate(), t.playerSize(), t.kickableMargin(),
                         t.kickRand(), t.extraStamina(), t.effortMax(), t.effortMin());
    }
  }
  clear(param);
  resetDefaultType(param);
  // Goes through insert so that filling the last place selects the dummy again from the rebuilt
  // types.
  for (const PlayerType& type : types) {
    insert(type);
  }
}

void PlayerTypeSet::insert(const PlayerType& type) {
  // A negative id comes from a message whose id could not be read; no
  // player can be given such a type.
  if (type.id() < 0) return;

  // The negative case is raised to 0 before the cast, which would otherwise turn it into a huge
  // limit.
  const std::size_t max_types =
      static_cast<std::size_t>(std::max(PlayerParam::i().playerTypes(), 0));
  // Tested before the id is looked up, so a duplicate offered to a full set is reported as
  // overflow too.
  if (M_player_type_map.size() >= max_types) {
    std::cerr << "player types over flow" << std::endl;
    return;
  }

  // The map keeps an existing entry when the id is already present, and adding entries does not
  // move others, so pointers from get survive.
  M_player_type_map.insert(PlayerTypeMap::value_type(type.id(), type));

  // A full set has returned above, so this is true only for the insertion that takes the last
  // place.
  if (M_player_type_map.size() == max_types) updateDummyType();
}

void PlayerTypeSet::updateDummyType() {
  // The current dummy competes as well. A higher top speed wins outright; speeds less than 0.01
  // apart are decided by fewer cycles to reach the top. Against a dummy with 1.05 in 6 cycles, a
  // type with 1.045 in 5 takes over.
  for (const PlayerTypeMap::value_type& entry : M_player_type_map) {
    const PlayerType& type = entry.second;
    if (type.playerSpeedMax() > M_dummy_type.playerSpeedMax()) {
      M_dummy_type = type;
    } else if (std::fabs(type.playerSpeedMax() - M_dummy_type.playerSpeedMax()) < 0.01 &&
               type.cyclesToReachMaxSpeed() < M_dummy_type.cyclesToReachMaxSpeed()) {
      M_dummy_type = type;
    }
  }
}

const PlayerType* PlayerTypeSet::get(int id) const {
  // Cannot hide a stored type, since insert drops negative ids. The pointer refers to the member
  // itself, so its contents change whenever the dummy is reassigned.
  if (id == -1) return &M_dummy_type;

  const PlayerTypeMap::const_iterator it = M_player_type_map.find(id);
  if (it != M_player_type_map.end()) return &it->second;

  std::cerr << "PlayerTypeSet: get : player type id error " << id << std::endl;
  return nullptr;
}

std::ostream& PlayerTypeSet::print(std::ostream& os) const {
  os << "All Player Types:\n";
  // The dummy is not part of the map and is not printed.
  for (const PlayerTypeMap::value_type& entry : M_player_type_map) {
    entry.second.print(os);
  }
  return os;
}

}  // namespace vemo
