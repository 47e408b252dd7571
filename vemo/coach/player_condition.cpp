#include "vemo/coach/player_condition.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "vemo/coach/global_object.h"
#include "vemo/coach/global_world_model.h"
#include "vemo/coach/server_step.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"
#include "vemo/geom/angle_deg.h"

namespace vemo {

namespace {

constexpr int MAX_PLAYER = 11;

// A bump pushes two players apart by what they overlap, a few centimetres
// after a step's motion: a displacement further than this from the motion
// before the bump is a placement.
constexpr double BUMP_TOLERANCE = 0.1;

// The least share of a full dash that a velocity read through bumps, or a
// dash that turned the body, is taken for.
constexpr double MIN_DASH_SHARE = 0.1;

// The most a dash cut to the stamina left turns the body, in degrees: about
// 5 when only the extra stamina is left, and the turn's own noise.
constexpr double MAX_SPENT_DASH_TURN = 10.0;

// The body angle is shown to whole degrees.
constexpr double BODY_ROUNDING = 0.5;

constexpr double RAD_TO_DEG = 180.0 / M_PI;
// The cosine and sine of BODY_ROUNDING.
const double ROUNDING_COS = std::cos(BODY_ROUNDING / RAD_TO_DEG);
const double ROUNDING_SIN = std::sin(BODY_ROUNDING / RAD_TO_DEG);

int trackIndex(SideID side, int unum) { return (side == LEFT ? 0 : MAX_PLAYER) + unum - 1; }

bool validPlayer(SideID side, int unum) {
  return side != NEUTRAL && unum >= 1 && unum <= MAX_PLAYER;
}

// Server steps from one view's time to the next's: the cycle counts while
// play runs, the stopped count while the clock stands still. The first view
// of a cycle is that cycle's step; a stopped count it may carry comes from
// the referee's word heard before it (a goal, an offside), not from a step.
// Cycles come from the network: a span too wide for a long is the widest.
long stepsBetween(const GameTime& from, const GameTime& to) {
  if (to.cycle() > from.cycle()) {
    if (from.cycle() < 0 && to.cycle() > LONG_MAX + from.cycle()) {
      return LONG_MAX;
    }
    return to.cycle() - from.cycle();
  }
  if (to.cycle() == from.cycle() && to.stopped() > from.stopped()) {
    return to.stopped() - from.stopped();
  }
  return 0;
}

// A dash the motion does not bound.
constexpr double ANY_DASH = std::numeric_limits<double>::infinity();

// The most stamina one dash may cost: a full one, or a full one of negative
// power, which the server charges twice.
double costliestDash() {
  const ServerParam& param = ServerParam::i();
  return std::max(param.maxDashPower(), -2.0 * param.minDashPower());
}

// The fastest step of a player of the type: its top speed plus the noise.
double topStep(const PlayerType& type) {
  return type.playerSpeedMax() + noiseReach(type.playerSpeedMax());
}

// The least acceleration taken for a dash read through bumps or one that
// turned the body: MIN_DASH_SHARE of a full dash at the type's least effort.
double leastDash(const PlayerType& type) {
  const ServerParam& param = ServerParam::i();
  return MIN_DASH_SHARE * param.maxDashPower() * type.dashPowerRate() * type.effortMin();
}

// Whether motion could be the step of a player that moved at prev_vel: not
// beyond the top speed plus noise, and an acceleration a full dash can give.
bool possibleStep(const PlayerType& type, const Vector2D& prev_vel, const Vector2D& motion) {
  const ServerParam& param = ServerParam::i();
  const double top = topStep(type);
  const double speed2 = motion.r2();
  if (speed2 > top * top) {
    return false;
  }
  const double accel2 = (motion - prev_vel).r2();
  const double dash =
      param.maxDashPower() * type.dashPowerRate() * type.effortMax() + shownVectorBound(motion);
  if (accel2 <= dash * dash) {
    return true;
  }
  // The noise is at most player_rand times the speed before it, which the
  // noise itself may have cut by as much.
  const double most = dash + noiseReach(std::sqrt(speed2));
  return accel2 <= most * most;
}

// The cosine of the widest angle between a straight dash's acceleration and
// the body that the motion noise (at most noise long) and the body's
// rounding leave possible for an acceleration accel_size long:
// cos(asin(x) + rounding), compared through cosines since the inverse
// trigonometry costs more than the rest of a step's reading.
double coneCos(double noise, double accel_size) {
  const double x = std::min(1.0, noise / accel_size);
  return std::sqrt(1.0 - x * x) * ROUNDING_COS - x * ROUNDING_SIN;
}

// Whether motion, after prev_vel, is a dash straight ahead of a body facing
// facing, beyond the noise.
bool dashAhead(const Vector2D& prev_vel, const Vector2D& motion, const Vector2D& facing) {
  const Vector2D accel = motion - prev_vel;
  const double accel_size = accel.r();
  const double noise = noiseReach(motion.r());
  if (accel_size <= noise) {
    return false;
  }
  const double along = accel.x * facing.x + accel.y * facing.y;
  return along >= coneCos(noise, accel_size) * accel_size;
}

// What a stamina estimate may drift a server step, against what a player
// said before: a few times the motion noise's share.
constexpr double SAID_DRIFT = 0.5;
// A correction smaller than this is not worth estimating the steps again.
constexpr double SAID_CLOSE = 0.5;

// Halvings of a stamina offset searched over stamina_max: to about a unit.
constexpr int CORRECTION_HALVINGS = 14;
// The weight of a full reading in the recent mean of where full readings
// lie from the full power (in shares of the noise's reach), and the mean
// below which they are charged as shown. A full dasher's readings lie
// within -1..1, 0.41 from 0 root mean square: its mean stays within a
// quarter of the threshold of 0.
constexpr double FULL_GAP_WEIGHT = 1.0 / 32.0;
constexpr double LEAST_FULL_GAP = -0.2;
// Views between two corrections of a player by its effort: one correction
// explains the dashes that follow, and each costs a search.
constexpr int EFFORT_CORRECTION_WAIT = 50;

// regainStamina with the parameters at hand, for the bounds to step both
// paths at the cost of one call.
inline void regain(const ServerParam& param, const PlayerType& type, PlayerCondition& c) {
  if (c.stamina <= param.recoverDecThrValue()) {
    c.recovery = std::max(param.recoverMin(), c.recovery - param.recoverDec());
  }
  if (c.stamina <= param.effortDecThrValue()) {
    c.effort = std::max(type.effortMin(), c.effort - param.effortDec());
  }
  if (c.stamina >= param.effortIncThrValue()) {
    c.effort = std::min(type.effortMax(), c.effort + param.effortInc());
  }
  double regain = std::min(c.recovery * type.staminaIncMax(), param.staminaMax() - c.stamina);
  const bool limited = param.staminaCapacity() >= 0.0;
  if (limited) {
    regain = std::min(regain, c.capacity);
  }
  c.stamina = std::min(c.stamina + regain, param.staminaMax());
  if (limited) {
    c.capacity = std::max(0.0, c.capacity - regain);
  }
}

// Whether a value said within +-accuracy fits low..high, widened by reach
// (what a step may move them since it was said); when narrow, low..high
// become what it leaves of them.
bool admitSaid(double value, double accuracy, double reach, bool narrow, double& low,
               double& high) {
  if (value + accuracy < low - reach || value - accuracy > high + reach) {
    return false;
  }
  if (narrow) {
    low = std::max(low, value - accuracy);
    high = std::min(high, value + accuracy);
  }
  return true;
}

}  // namespace

PlayerCondition fullCondition(const PlayerType& type) {
  const ServerParam& param = ServerParam::i();
  PlayerCondition condition;
  condition.estimated = true;
  condition.stamina = param.staminaMax();
  condition.effort = type.effortMax();
  condition.recovery = param.recoverInit();
  condition.capacity = param.staminaCapacity();
  return condition;
}

void chargeDash(const PlayerType& type, double power, PlayerCondition* condition) {
  const double consumed = std::min(std::max(power, 0.0), condition->stamina + type.extraStamina());
  condition->stamina = std::max(0.0, condition->stamina - consumed);
}

void regainStamina(const PlayerType& type, PlayerCondition* condition) {
  regain(ServerParam::i(), type, *condition);
}

void applyStep(const PlayerType& type, double dash, bool read, PlayerCondition* condition) {
  double power = dash;
  if (read) {
    power = condition->effort > 0.0 ? dash / condition->effort : 0.0;
  }
  chargeDash(type, power, condition);
  regainStamina(type, condition);
}

DashReading readDash(const PlayerType& type, double effort, const Vector2D& prev_vel,
                     double prev_body, const Vector2D& prev_pos, const Vector2D& pos,
                     const Vector2D& vel, double body, const Vector2D& facing, bool bumps) {
  const ServerParam& param = ServerParam::i();
  DashReading reading;
  const double power_rate = effort * type.dashPowerRate();
  // Only a turn (or a two-leg dash, which cannot be told from it) changes
  // the body: a turn is the step's command, so no dash. But a dash that the
  // server cut to the stamina left (and the type's extra stamina) turns the
  // body a few degrees too, since it shares what is left unevenly between
  // the two legs; its motion shows a dash along the body the step began
  // with, and it leaves the stamina spent.
  if (body != prev_body) {
    reading.kind = DashReading::Turned;
    if (std::fabs(AngleDeg(body - prev_body).degree()) > MAX_SPENT_DASH_TURN ||
        type.playerDecay() <= 0.0 || power_rate <= 0.0) {
      return reading;
    }
    const Vector2D motion = stepMotion(type, vel);
    const Vector2D accel = motion - prev_vel;
    const double along = accel.x * facing.x + accel.y * facing.y;
    if (along >= leastDash(type) && possibleStep(type, prev_vel, motion) &&
        dashAhead(prev_vel, motion, facing)) {
      reading.kind = DashReading::Read;
      reading.spent = true;
      reading.power = std::min(along / power_rate, param.maxDashPower());
      reading.dash_low = std::max(0.0, along - noiseReach(motion.r())) / type.dashPowerRate();
      reading.dash_high = ANY_DASH;
    }
    return reading;
  }
  // The referee's placements stop a player dead; the motion never does,
  // with its noise.
  if ((vel.x == 0.0 && vel.y == 0.0) || type.playerDecay() <= 0.0 || power_rate <= 0.0) {
    // A player standing still where it stood may be held there by the
    // referee, dashing on: that the motion cannot tell.
    reading.kind = DashReading::Unreadable;
    reading.dash_high = ANY_DASH;
    return reading;
  }
  Vector2D motion = stepMotion(type, vel);
  const Vector2D displacement = pos - prev_pos;
  const double moved2 = (displacement - motion).r2();
  // Only a slow motion can be what a bump left of a step; a faster one that
  // no step could give is a placement. Whether something besides the
  // motion moved the player matters only for those.
  const double top = topStep(type);
  const bool slow = motion.r2() * 100.0 <= top * top;
  const bool possible = slow || possibleStep(type, prev_vel, motion);
  const bool moved = (slow || !possible) && !movedByMotion(type, prev_pos, pos, vel);
  if ((moved || !bumps) && slow) {
    // The motion before one bump, and before two.
    const Vector2D once = motion * (1.0 / COLLISION_FACTOR);
    const Vector2D twice = once * (1.0 / COLLISION_FACTOR);
    const bool once_possible = possibleStep(type, prev_vel, once);
    bool bumped = false;
    if (moved && bumps) {
      // Moved after the step: by the referee or the field's edge, which
      // keep the velocity, or by a collision, which turns it into -0.1
      // times itself and pushes the players apart by a little. The
      // displacement tells which: it stays nearer the step's motion than
      // the other reading of the velocity, unless the bump's motion is no
      // longer than the push itself may be.
      const double bump_gap2 = (displacement - once).r2();
      bumped = once.r2() > BUMP_TOLERANCE * BUMP_TOLERANCE &&
               bump_gap2 < BUMP_TOLERANCE * BUMP_TOLERANCE && bump_gap2 < moved2 && once_possible;
      if (bumped) {
        motion = once;
      }
    }
    if (!bumped) {
      // A player pushing against the field's edge, or held at the centre
      // line, bumps into another pushing the other way, once or, when the
      // server looks for bumps again in the step (it does after the
      // referee moves a player), twice; each turns the velocity into -0.1
      // times itself, and the placements leave the position useless (in a
      // hold, even where it seems to fit). A velocity that two bumps, or
      // one, explain as a dash ahead is read so: a steady push shows as a
      // tiny velocity that a dash of a few hundredths of the power would
      // have to keep up, step after step, which no player does. A velocity
      // that even two bumps leave a mere trickle is no push: the referee
      // stopped the player.
      const double least = leastDash(type);
      if ((twice - prev_vel).r2() >= least * least && possibleStep(type, prev_vel, twice) &&
          dashAhead(prev_vel, twice, facing)) {
        motion = twice;
        bumped = true;
      } else if (once_possible && (once - prev_vel).r2() >= least * least &&
                 dashAhead(prev_vel, once, facing)) {
        motion = once;
        bumped = true;
      }
    }
    if (!bumped && moved && (once_possible || !possibleStep(type, prev_vel, motion))) {
      // A placement that kept a velocity a bump could also explain, or
      // none that a step could give.
      reading.kind = DashReading::Unreadable;
      reading.dash_high = ANY_DASH;
      return reading;
    }
  } else if (moved && !possible) {
    // Too fast for a bump: a placement that kept the velocity is read,
    // unless no step could give it.
    reading.kind = DashReading::Unreadable;
    reading.dash_high = ANY_DASH;
    return reading;
  }

  const Vector2D accel = motion - prev_vel;
  const double accel_size = accel.r();
  const double noise = noiseReach(motion.r());
  if (accel_size <= noise) {
    // The noise alone, or a dash it hides, weakest to the side.
    const double rate = std::min(param.dashDirRate(90.0), param.dashDirRate(180.0));
    reading.dash_high = noise / (type.dashPowerRate() * rate);
    return reading;
  }
  const double body_x = facing.x;
  const double body_y = facing.y;
  const double along = accel.x * body_x + accel.y * body_y;
  // The directions the noise (and the body's rounding) leave possible
  // around the one seen: a dash straight ahead or back within them is taken
  // as one, the most common dashes.
  const double cone_cos = coneCos(noise, accel_size);
  const double accel_cos = along / accel_size;
  double rate = 1.0;
  double power = 0.0;
  const double spread = noise / type.dashPowerRate();
  if (accel_cos >= cone_cos) {
    power = along / power_rate;
    reading.dash_low = std::max(0.0, along / type.dashPowerRate() - spread);
    reading.dash_high = along / type.dashPowerRate() + spread;
    // Most running dashes are at full power: when one explains the motion
    // within the noise, the power is the full one rather than the noisy
    // reading. The full dash is cut to the top speed as the server cuts it.
    const Vector2D ahead =
        prev_vel + Vector2D(body_x, body_y) * (param.maxDashPower() * power_rate);
    const Vector2D full = cutToTopSpeed(type, ahead);
    if ((motion - full).r2() <= param.playerRand() * param.playerRand() * full.r2()) {
      reading.power = param.maxDashPower();
      reading.full = true;
      // The top speed may have cut any stronger dash.
      reading.dash_high = ANY_DASH;
      if (full.r2() >= ahead.r2() && noise > 0.0) {
        reading.shown = true;
        reading.shown_power = power;
        reading.full_gap = (power - param.maxDashPower()) * power_rate / noise;
      }
      return reading;
    }
    if (along - noise > param.maxDashPower() * power_rate) {
      reading.effort_at_least = (along - noise) / (param.maxDashPower() * type.dashPowerRate());
    }
  } else if (accel_cos <= -cone_cos) {
    rate = param.dashDirRate(180.0);
    power = -along / (power_rate * rate);
    reading.back = true;
    reading.dash_low = std::max(0.0, -along / type.dashPowerRate() - spread) / rate;
    reading.dash_high = (-along / type.dashPowerRate() + spread) / rate;
  } else {
    const double across = accel.y * body_x - accel.x * body_y;
    rate = param.dashDirRate(std::atan2(across, along) * RAD_TO_DEG);
    power = accel_size / (power_rate * rate);
    reading.dash_low = std::max(0.0, accel_size / type.dashPowerRate() - spread) / rate;
    reading.dash_high = (accel_size / type.dashPowerRate() + spread) / rate;
  }
  // The noise may push a reading past the largest power; cutting it there
  // would charge too little on average.
  const double most = param.maxDashPower() + noise / (power_rate * rate);
  reading.power = std::min(std::max(power, 0.0), most);
  return reading;
}

PlayerConditionEstimator::PlayerConditionEstimator()
    : M_replay(static_cast<size_t>(REPLAY_VIEWS) * MAX_PLAYER),
      M_history(static_cast<size_t>(HISTORY_STEPS) * MAX_PLAYER),
      M_our_side(NEUTRAL),
      M_time(-1, 0),
      M_started(false),
      M_mode(GameMode::BeforeKickOff),
      M_mode_count(-1),
      M_half_starts(0),
      M_jumped_from(-1, 0),
      M_foreign_team(false) {}

PlayerConditionEstimator::Track& PlayerConditionEstimator::track(SideID side, int unum) {
  return M_tracks[trackIndex(side, unum)];
}

const PlayerCondition& PlayerConditionEstimator::condition(SideID side, int unum) const {
  if (!validPlayer(side, unum)) {
    return M_none;
  }
  return M_tracks[trackIndex(side, unum)].condition;
}

const ConditionBounds& PlayerConditionEstimator::bounds(SideID side, int unum) const {
  if (!validPlayer(side, unum) || side != M_our_side) {
    return M_no_bounds;
  }
  return M_tracks[trackIndex(side, unum)].bounds;
}

void PlayerConditionEstimator::noteForeignProtocol() { M_foreign_team = true; }

bool PlayerConditionEstimator::speaksOurProtocol(int unum) const {
  return validPlayer(M_our_side, unum) && !M_foreign_team;
}

bool PlayerConditionEstimator::noteSubstitution(SideID side, int unum) {
  if (!validPlayer(side, unum)) {
    return false;
  }
  track(side, unum).substituted = true;
  return true;
}

void PlayerConditionEstimator::resetHalf() {
  const ServerParam& param = ServerParam::i();
  ++M_half_starts;
  // The server restores every player at the kick-offs of the normal halves,
  // and only the capacity at the first extra half.
  const bool full = param.nrNormalHalfs() < 0 || M_half_starts <= param.nrNormalHalfs();
  if (!full && M_half_starts != param.nrNormalHalfs() + 1) {
    return;
  }
  for (Track& t : M_tracks) {
    if (full) {
      t.substituted = true;
    } else if (t.condition.estimated) {
      t.condition.capacity = param.staminaCapacity();
      t.bounds.low.capacity = param.staminaCapacity();
      t.bounds.high.capacity = param.staminaCapacity();
    }
  }
}

void PlayerConditionEstimator::keepForReplay(int index, const Seen& seen) {
  Track& t = M_tracks[index];
  Seen* ring = &M_replay[static_cast<size_t>(index % MAX_PLAYER) * REPLAY_VIEWS];
  if (t.replay_count == REPLAY_VIEWS) {
    // The oldest view goes: the estimate will start full after it.
    t.replay_begin = (t.replay_begin + 1) % REPLAY_VIEWS;
    --t.replay_count;
  }
  ring[(t.replay_begin + t.replay_count) % REPLAY_VIEWS] = seen;
  ++t.replay_count;
}

void PlayerConditionEstimator::replay(int index, const PlayerType& type) {
  Track& t = M_tracks[index];
  const Seen* ring = &M_replay[static_cast<size_t>(index % MAX_PLAYER) * REPLAY_VIEWS];
  restart(t, &type);
  t.seen = false;
  for (int i = 0; i < t.replay_count; ++i) {
    follow(index, type, ring[(t.replay_begin + i) % REPLAY_VIEWS]);
  }
  t.replay_count = 0;
}

PlayerConditionEstimator::Step& PlayerConditionEstimator::historyStep(int index, int i) {
  const Track& t = M_tracks[index];
  return M_history[static_cast<size_t>(index % MAX_PLAYER) * HISTORY_STEPS +
                   (t.history_begin + i) % HISTORY_STEPS];
}

void PlayerConditionEstimator::restart(Track& t, const PlayerType* type) {
  t.last_power = 0.0;
  t.spent_before = false;
  clearHistory(t);
  t.condition = type != nullptr ? fullCondition(*type) : PlayerCondition();
  t.bounds.low = t.condition;
  t.bounds.high = t.condition;
}

void PlayerConditionEstimator::startAfterJump(Track& t, long steps) {
  const ServerParam& param = ServerParam::i();
  const PlayerType* type = t.type_found;
  if (!t.condition.estimated || type == nullptr) {
    return;
  }
  // The estimate goes on from where it was, but with bounds for whatever
  // the steps not seen did: anything from exhausted to fresh, a recovery
  // and a capacity only lower (by at most a regain a step).
  t.seen = false;
  t.last_power = 0.0;
  t.spent_before = false;
  clearHistory(t);
  PlayerCondition& low = t.bounds.low;
  low.stamina = 0.0;
  low.effort = type->effortMin();
  low.recovery = param.recoverMin();
  if (param.staminaCapacity() >= 0.0) {
    low.capacity = std::max(0.0, low.capacity - static_cast<double>(steps) * type->staminaIncMax());
  }
  t.bounds.high.stamina = param.staminaMax();
  t.bounds.high.effort = type->effortMax();
}

void PlayerConditionEstimator::stepBounds(const PlayerType& type, const DashReading& reading,
                                          bool moving, Track& t) const {
  const ServerParam& param = ServerParam::i();
  PlayerCondition& low = t.bounds.low;
  PlayerCondition& high = t.bounds.high;
  if (moving) {
    double most = param.staminaMax() + type.extraStamina();
    if (!reading.spent) {
      // A dash read ahead is no dash of negative power.
      const double cost = reading.back && param.minDashPower() < 0.0 ? 2.0 : 1.0;
      most = std::min(cost * reading.dash_high / low.effort,
                      reading.full ? param.maxDashPower() : costliestDash());
    }
    chargeDash(type, most, &low);
    chargeDash(type, std::min(reading.dash_low / high.effort, param.maxDashPower()), &high);
  }
  // The capacity a step uses is the stamina it regains: the most where the
  // stamina is lowest and the recovery highest, the least the other way.
  // Each path's own regain mixes the two (the most spent path's recovery
  // has fallen first): the capacities take the mixed extremes instead.
  const double low_stamina = low.stamina;
  const double high_stamina = high.stamina;
  const double low_capacity = low.capacity;
  const double high_capacity = high.capacity;
  regain(param, type, low);
  regain(param, type, high);
  if (param.staminaCapacity() >= 0.0) {
    const double most =
        std::min(high.recovery * type.staminaIncMax(), param.staminaMax() - low_stamina);
    const double least =
        std::min(low.recovery * type.staminaIncMax(), param.staminaMax() - high_stamina);
    low.capacity = std::max(0.0, low_capacity - std::max(0.0, most));
    high.capacity = std::max(0.0, high_capacity - std::max(0.0, least));
  }
}

void PlayerConditionEstimator::clearHistory(Track& t) {
  t.said_known = false;
  t.history_begin = 0;
  t.history_count = 0;
  t.view_begin = 0;
  t.effort_wait = 0;
}

void PlayerConditionEstimator::keepStep(int index, const Step& step) {
  Track& t = M_tracks[index];
  if (t.history_count == HISTORY_STEPS) {
    t.history_begin = (t.history_begin + 1) % HISTORY_STEPS;
    --t.history_count;
    t.view_begin = std::max(0, t.view_begin - 1);
  }
  ++t.history_count;
  historyStep(index, t.history_count - 1) = step;
}

PlayerCondition PlayerConditionEstimator::estimateAgain(int index, const PlayerType& type,
                                                        double offset, int count, bool write) {
  PlayerCondition c = historyStep(index, 0).before;
  c.stamina = std::min(std::max(c.stamina + offset, 0.0), ServerParam::i().staminaMax());
  for (int i = 0; i < count; ++i) {
    Step& step = historyStep(index, i);
    if (write) {
      step.before = c;
    }
    applyStep(type, step.dash, step.read, &c);
  }
  return c;
}

template <typename Test>
double PlayerConditionEstimator::leastOffset(int index, const PlayerType& type, double low,
                                             double high, int count, Test test) {
  // More stamina at the start never leaves less later, nor less effort or
  // recovery: the first offset that passes is found by halving.
  if (test(estimateAgain(index, type, low, count, false))) {
    return low;
  }
  if (!test(estimateAgain(index, type, high, count, false))) {
    return high;
  }
  for (int i = 0; i < CORRECTION_HALVINGS; ++i) {
    const double middle = 0.5 * (low + high);
    if (test(estimateAgain(index, type, middle, count, false))) {
      high = middle;
    } else {
      low = middle;
    }
  }
  return high;
}

DashReading PlayerConditionEstimator::readStep(Track& t, const PlayerType& type, const Seen& seen) {
  DashReading reading;
  // A tackle or a foul's hold shows from the step that began it (its
  // command, no dash) to the step before the last held one: the server
  // counts the hold down at the start of each step and takes commands
  // again after the step where it ends.
  if (seen.frozen || t.last.frozen) {
    reading.kind = DashReading::Frozen;
    if (seen.steps != 1) {
      reading.dash_high = ANY_DASH;
    }
    return reading;
  }
  if (!seen.moving || seen.steps != 1) {
    reading.kind = DashReading::Unreadable;
    reading.dash_high = ANY_DASH;
    return reading;
  }
  // The direction of the body the step began with, kept while the body
  // does not turn.
  if (t.last.body != t.facing_body) {
    t.facing_body = t.last.body;
    t.facing = Vector2D(std::cos(t.last.body / RAD_TO_DEG), std::sin(t.last.body / RAD_TO_DEG));
  }
  return readDash(type, t.condition.effort, t.last.vel, t.last.body, t.last.pos, seen.pos, seen.vel,
                  seen.body, t.facing, !seen.held);
}

void PlayerConditionEstimator::follow(int index, const PlayerType& type, const Seen& seen) {
  const ServerParam& param = ServerParam::i();
  Track& t = M_tracks[index];
  t.view_begin = t.history_count;
  if (t.effort_wait > 0) {
    --t.effort_wait;
  }
  // Only our players say their stamina: the opponents' steps are not kept,
  // and their effort is corrected alone.
  const bool own = M_our_side != NEUTRAL && (index < MAX_PLAYER) == (M_our_side == LEFT);
  if (t.seen && seen.steps > 0) {
    const DashReading reading = readStep(t, type, seen);
    // The motion shows the effort at least: so is the least spent's.
    if (reading.effort_at_least > t.bounds.low.effort) {
      t.bounds.low.effort = std::min(reading.effort_at_least, t.bounds.high.effort);
    }
    if (reading.effort_at_least > t.condition.effort && t.effort_wait == 0) {
      correctEffort(index, type, std::min(reading.effort_at_least, type.effortMax()));
      t.effort_wait = EFFORT_CORRECTION_WAIT;
    }
    for (int step = 0; step < seen.steps; ++step) {
      Step s;
      s.before = t.condition;
      // Before kick-off nothing moves and the dashes leave no trace (the
      // kick-off restores everyone anyway): only the regain is seen.
      if (seen.moving) {
        if (reading.spent &&
            (t.condition.stamina <= param.recoverDecThrValue() || t.spent_before)) {
          // Whatever was left, and the extra stamina, went into the dash.
          // Only for a player estimated as tired, or one whose dashes turn
          // its body step after step, as an exhausted player's do: a
          // two-leg dash also turns the body, and one alone is read as the
          // dash it shows.
          t.last_power = reading.power;
          s.dash = param.staminaMax() + type.extraStamina();
        } else if (reading.kind == DashReading::Read) {
          bool full = reading.full;
          double power = reading.power;
          if (reading.shown) {
            // A player that dashes at full power shows its full readings
            // spread evenly about it; one that dashes a little below shows
            // them below, and charging those the full power would wear its
            // estimate down step after step: they are charged as shown.
            double& gap = M_full_gaps[index];
            gap += FULL_GAP_WEIGHT * (reading.full_gap - gap);
            if (gap < LEAST_FULL_GAP) {
              full = false;
              power = reading.shown_power;
            }
          }
          if (power > 0.0) {
            t.last_power = power;
          }
          s.read = !full;
          s.dash = full ? power : power * t.condition.effort;
        } else if (reading.kind == DashReading::Unreadable) {
          // Nothing shows the dash. A player the referee stopped and moved
          // (out of a set play's circle, say) or holds at a kick-off was
          // pushing on: it is taken to keep the power of its last dash
          // seen. Any other (a collision no bump explains, a player that
          // stands where it stood) made none that the motion shows:
          // charging it the last power wore the estimate down at every
          // tussle for the ball.
          const bool placed = seen.vel.x == 0.0 && seen.vel.y == 0.0 &&
                              (seen.pos.x != t.last.pos.x || seen.pos.y != t.last.pos.y);
          s.dash = seen.held || placed || seen.steps != 1
                       ? std::min(t.last_power, param.maxDashPower())
                       : 0.0;
        }
      }
      if (own) {
        keepStep(index, s);
      }
      applyStep(type, s.dash, s.read, &t.condition);
      if (own) {
        stepBounds(type, reading, seen.moving, t);
      }
    }
    t.spent_before = reading.spent;
  }
  t.last = seen;
  t.seen = true;
}

void PlayerConditionEstimator::correctEffort(int index, const PlayerType& type, double effort) {
  Track& t = M_tracks[index];
  if (t.history_count == 0) {
    t.condition.effort = effort;
    return;
  }
  // A dash stronger than the effort estimated allows: the stamina was
  // higher than estimated. The reading only bounds the effort from below,
  // and a player that keeps its stamina near the thresholds most likely
  // never crossed them: the effort is taken not to have fallen over the
  // steps kept or, where no stamina gives that, to have fallen no lower
  // than the reading allows. Taking the least effort instead left the
  // estimate below the thresholds, falling again. The least stamina that
  // gives it is the edge of what the motion allows, and an estimate left on
  // the edge falls over it again at the next noisy step: it is lifted by
  // what it may have drifted over the steps kept.
  const double most = ServerParam::i().staminaMax();
  const double kept = historyStep(index, 0).before.effort;
  for (const double least : {std::max(effort, kept), effort}) {
    const auto enough = [least](const PlayerCondition& c) { return c.effort >= least - 1.0e-9; };
    const double offset = leastOffset(index, type, 0.0, most, t.history_count, enough);
    if (enough(estimateAgain(index, type, offset, t.history_count, false))) {
      t.condition =
          estimateAgain(index, type, offset + SAID_DRIFT * t.history_count, t.history_count, true);
      return;
    }
  }
  // It fell before the steps kept: only the effort is known.
  t.condition.effort = effort;
}

bool PlayerConditionEstimator::update(const GlobalWorldModel& world) {
  if (M_started && world.time() == M_time) {
    return false;
  }
  const GameMode::Type mode = world.gameMode().type();
  if (M_started && world.playModeCount() != M_mode_count && mode == GameMode::KickOff &&
      (M_mode == GameMode::BeforeKickOff || M_mode == GameMode::HalfTime)) {
    resetHalf();
  }
  const GameTime previous = M_time;
  M_started = true;
  M_time = world.time();
  M_mode = mode;
  M_mode_count = world.playModeCount();
  M_our_side = world.ourSide();
  // The server moves nothing before a kick-off or after the end.
  const bool moving =
      mode != GameMode::BeforeKickOff && mode != GameMode::HalfTime && mode != GameMode::TimeOver;

  const PlayerTypeSet& types = PlayerTypeSet::i();
  bool jumped = false;
  for (const GlobalPlayerObject& p : world.players()) {
    if (!validPlayer(p.side(), p.unum())) {
      continue;
    }
    const int index = trackIndex(p.side(), p.unum());
    Track& t = M_tracks[index];
    Seen seen;
    seen.pos = p.pos();
    seen.vel = p.vel();
    seen.body = p.body().degree();
    seen.moving = moving;
    seen.held = mode == GameMode::KickOff;
    seen.frozen = p.isTackling() || p.foulCharged();
    const int type_id = world.heteroID(p.side(), p.unum());
    // The type's lookup is kept while the player keeps its type (and looked up
    // again before anything reads it: the set may have been built again).
    if (type_id != t.type_found_id || types.clears() != t.type_found_clears) {
      t.type_found = type_id >= 0 ? types.get(type_id) : nullptr;
      t.type_found_id = type_id;
      t.type_found_clears = types.clears();
    }
    long steps = t.seen ? stepsBetween(t.time, M_time) : 0;
    if (steps > MAX_WALKED_STEPS) {
      // An opponent waiting for its type keeps nothing from before.
      t.replay_count = 0;
      startAfterJump(t, steps);
      steps = 0;
      jumped = true;
    }
    seen.steps = static_cast<int>(steps);
    t.prev_time = t.seen ? t.time : previous;
    t.time = M_time;

    const PlayerType* type = t.type_found;
    if (t.condition.estimated && type_id != t.type) {
      t.substituted = true;
    }
    t.type = type_id;
    if (t.substituted) {
      // Full from this view on; an opponent of unknown type waits for it.
      t.substituted = false;
      t.replay_count = 0;
      restart(t, type);
    }
    if (type == nullptr) {
      if (p.side() != M_our_side) {
        keepForReplay(index, seen);
      }
      continue;
    }
    if (!t.condition.estimated) {
      // An opponent's type just found: its views since the substitution.
      keepForReplay(index, seen);
      replay(index, *type);
      continue;
    }
    follow(index, *type, seen);
  }
  if (jumped) {
    M_jumped_from = previous;
  }
  return jumped;
}

bool PlayerConditionEstimator::hearStamina(int unum, double stamina, double accuracy,
                                           const GameTime& said) {
  if (!validPlayer(M_our_side, unum) || accuracy < 0.0) {
    return false;
  }
  const int index = trackIndex(M_our_side, unum);
  Track& t = M_tracks[index];
  if (!t.condition.estimated || !t.seen || t.type < 0 || M_foreign_team) {
    return false;
  }
  // A saying older than the last one used tells nothing it did not.
  if (t.said_known && stepsBetween(t.said_time, said) == 0 && said != t.said_time) {
    return false;
  }
  // The steps kept up to the time said.
  int count = 0;
  if (said == t.time) {
    count = t.history_count;
  } else if (said == t.prev_time) {
    count = t.view_begin;
  } else {
    return false;
  }
  // Our players say what their sense_body tells: a value the motion rules
  // out is another protocol's text read as ours. Said a view ago, the
  // bounds then lay within a step of these.
  const bool now = said == t.time;
  const double reach =
      now || t.type_found == nullptr
          ? 0.0
          : costliestDash() + t.type_found->extraStamina() + t.type_found->staminaIncMax();
  if (!admitSaid(stamina, accuracy, reach, now, t.bounds.low.stamina, t.bounds.high.stamina)) {
    return false;
  }
  const double then =
      count < t.history_count ? historyStep(index, count).before.stamina : t.condition.stamina;
  // What the estimate is off by then, as this saying bounds it and, when
  // they agree, the earlier ones, each widened by what the estimate may
  // have drifted since: a stamina that moves across the said values'
  // steps pins it far finer than one saying does.
  double off_low = then - (stamina + accuracy);
  double off_high = then - (stamina - accuracy);
  if (t.said_known) {
    const double drift = SAID_DRIFT * stepsBetween(t.said_time, said);
    const double earlier_low = t.said_low - drift;
    const double earlier_high = t.said_high + drift;
    if (earlier_low <= off_high && earlier_high >= off_low) {
      off_low = std::max(off_low, earlier_low);
      off_high = std::min(off_high, earlier_high);
    }
  }
  const double off = 0.5 * (off_low + off_high);
  t.said_known = true;
  t.said_time = said;
  t.said_low = off_low - off;
  t.said_high = off_high - off;
  const ServerParam& param = ServerParam::i();
  const double target = std::min(std::max(then - off, 0.0), param.staminaMax());
  if (std::fabs(target - then) < SAID_CLOSE) {
    return true;
  }
  if (t.history_count == 0) {
    t.condition.stamina = target;
    return true;
  }
  // The stamina said was had then: the estimate of the steps kept starts
  // from the stamina that gives it, and the effort and recovery follow.
  const PlayerType* type = PlayerTypeSet::i().get(t.type);
  const double most = param.staminaMax();
  const auto reaches = [target](const PlayerCondition& c) { return c.stamina >= target; };
  double offset = leastOffset(index, *type, then < target ? 0.0 : -most, then < target ? most : 0.0,
                              count, reaches);
  // Where nothing crossed a threshold, the stamina said moves by the offset
  // itself: one step of the difference left lands on it.
  const double exact = offset + target - estimateAgain(index, *type, offset, count, false).stamina;
  if (reaches(estimateAgain(index, *type, exact, count, false))) {
    offset = exact;
  }
  t.condition = estimateAgain(index, *type, offset, t.history_count, true);
  // No stamina of the oldest step kept gives it (a full stamina cannot be
  // fuller): the rest is moved now.
  const double reached =
      count < t.history_count ? historyStep(index, count).before.stamina : t.condition.stamina;
  if (std::fabs(target - reached) >= SAID_CLOSE) {
    t.condition.stamina =
        std::min(std::max(t.condition.stamina + target - reached, 0.0), param.staminaMax());
  }
  // What was said holds: later corrections start from it.
  t.history_begin = (t.history_begin + count) % HISTORY_STEPS;
  t.history_count -= count;
  t.view_begin = std::max(0, t.view_begin - count);
  return true;
}

bool PlayerConditionEstimator::hearRecovery(int unum, double recovery, double accuracy,
                                            const GameTime& said) {
  if (!validPlayer(M_our_side, unum) || accuracy < 0.0) {
    return false;
  }
  Track& t = track(M_our_side, unum);
  if (!t.condition.estimated || !t.seen || M_foreign_team ||
      (said != t.time && said != t.prev_time)) {
    return false;
  }
  // Said a view ago, the bounds then lay within a step of these.
  const bool now = said == t.time;
  const double reach = now ? 0.0 : ServerParam::i().recoverDec();
  if (!admitSaid(recovery, accuracy, reach, now, t.bounds.low.recovery, t.bounds.high.recovery)) {
    return false;
  }
  const ServerParam& param = ServerParam::i();
  const double told =
      std::min(std::max(t.condition.recovery, recovery - accuracy), recovery + accuracy);
  // Recovery only ever falls from recover_init in steps of recover_dec.
  double value = told;
  if (param.recoverDec() > 0.0) {
    const double steps = std::round((param.recoverInit() - told) / param.recoverDec());
    value = param.recoverInit() - std::max(steps, 0.0) * param.recoverDec();
  }
  t.condition.recovery = std::min(std::max(value, param.recoverMin()), param.recoverInit());
  return true;
}

}  // namespace vemo
