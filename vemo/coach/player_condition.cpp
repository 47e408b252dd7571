#include "vemo/coach/player_condition.h"

#include <algorithm>
#include <cmath>

#include "vemo/coach/global_object.h"
#include "vemo/coach/global_world_model.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"

namespace vemo {

namespace {

constexpr int MAX_PLAYER = 11;

// A view shows positions to six digits (a tenth of a millimetre on most of
// the field) and velocities to six digits: a displacement further than this
// from the shown velocity over the decay is a move, not the step's motion.
constexpr double MOVE_TOLERANCE = 2.0e-3;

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
// play runs, the stopped count while the clock stands still.
int stepsBetween(const GameTime& from, const GameTime& to) {
  if (to.cycle() > from.cycle()) {
    return static_cast<int>(to.cycle() - from.cycle() + to.stopped());
  }
  if (to.cycle() == from.cycle() && to.stopped() > from.stopped()) {
    return static_cast<int>(to.stopped() - from.stopped());
  }
  return 0;
}

// Velocity vel + accel cut to the type's top speed, as the server moves a
// player before its noise.
Vector2D clipToSpeed(const PlayerType& type, const Vector2D& vel) {
  const double speed = vel.r();
  if (speed > type.playerSpeedMax() && speed > 0.0) {
    return vel * (type.playerSpeedMax() / speed);
  }
  return vel;
}

// Whether motion could be the step of a player that moved at prev_vel: not
// beyond the top speed plus noise, and an acceleration a full dash can give.
bool possibleStep(const PlayerType& type, const Vector2D& prev_vel, const Vector2D& motion) {
  const ServerParam& param = ServerParam::i();
  const double speed = motion.r();
  const double full_accel = param.maxDashPower() * type.dashPowerRate() * type.effortMax();
  return speed <= type.playerSpeedMax() * (1.0 + param.playerRand()) + MOVE_TOLERANCE &&
         (motion - prev_vel).r() <= full_accel + param.playerRand() * speed + MOVE_TOLERANCE;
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
  const ServerParam& param = ServerParam::i();
  PlayerCondition& c = *condition;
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

DashReading readDash(const PlayerType& type, double effort, const Vector2D& prev_vel,
                     double prev_body, const Vector2D& displacement, const Vector2D& vel,
                     double body) {
  const ServerParam& param = ServerParam::i();
  DashReading reading;
  // Only a turn (or a two-leg dash, which cannot be told from it) changes
  // the body: a turn is the step's command, so no dash.
  if (body != prev_body) {
    reading.kind = DashReading::Turned;
    return reading;
  }
  const double power_rate = effort * type.dashPowerRate();
  // The referee's placements stop a player dead; the motion never does,
  // with its noise.
  if ((vel.x == 0.0 && vel.y == 0.0) || type.playerDecay() <= 0.0 || power_rate <= 0.0) {
    reading.kind = DashReading::Unreadable;
    return reading;
  }
  const Vector2D motion = vel / type.playerDecay();
  if ((displacement - motion).r() > MOVE_TOLERANCE) {
    // Moved after the step: by the referee or the field's edge, which keep
    // the velocity, or by a collision, which turns it into -0.1 times
    // itself. Read only when the velocity kept is a possible step and the
    // one before a collision is not.
    if (!possibleStep(type, prev_vel, motion) || possibleStep(type, prev_vel, motion * -10.0)) {
      reading.kind = DashReading::Unreadable;
      return reading;
    }
  }

  const Vector2D accel = motion - prev_vel;
  const double accel_size = accel.r();
  const double noise = param.playerRand() * motion.r();
  if (accel_size <= noise) {
    return reading;  // the noise alone
  }
  const double body_rad = body / RAD_TO_DEG;
  const double body_x = std::cos(body_rad);
  const double body_y = std::sin(body_rad);
  const double along = accel.x * body_x + accel.y * body_y;
  // The directions the noise (and the body's rounding) leaves possible
  // around the one seen: a dash straight ahead or back within them is taken
  // as one, the most common dashes. Compared through cosines, since the
  // inverse trigonometry costs more than the rest of a step's reading:
  // cos(asin(x) + rounding) for the cone's edge.
  const double x = std::min(1.0, noise / accel_size);
  const double cone_cos = std::sqrt(1.0 - x * x) * ROUNDING_COS - x * ROUNDING_SIN;
  const double accel_cos = along / accel_size;
  double rate = 1.0;
  double power = 0.0;
  if (accel_cos >= cone_cos) {
    power = along / power_rate;
    // Most running dashes are at full power: when one explains the motion
    // within the noise, the power is the full one rather than the noisy
    // reading. The full dash is cut to the top speed as the server cuts it.
    const Vector2D full = clipToSpeed(
        type, prev_vel + Vector2D(body_x, body_y) * (param.maxDashPower() * power_rate));
    if ((motion - full).r() <= param.playerRand() * full.r()) {
      reading.power = param.maxDashPower();
      return reading;
    }
  } else if (accel_cos <= -cone_cos) {
    rate = param.dashDirRate(180.0);
    power = -along / (power_rate * rate);
  } else {
    const double across = accel.y * body_x - accel.x * body_y;
    rate = param.dashDirRate(std::atan2(across, along) * RAD_TO_DEG);
    power = accel_size / (power_rate * rate);
  }
  // The noise may push a reading past the largest power; cutting it there
  // would charge too little on average.
  const double most = param.maxDashPower() + noise / (power_rate * rate);
  reading.power = std::min(std::max(power, 0.0), most);
  return reading;
}

PlayerConditionEstimator::PlayerConditionEstimator()
    : M_replay(static_cast<size_t>(REPLAY_VIEWS) * MAX_PLAYER),
      M_our_side(NEUTRAL),
      M_time(-1, 0),
      M_started(false),
      M_mode(GameMode::BeforeKickOff),
      M_mode_count(-1),
      M_half_starts(0) {}

PlayerConditionEstimator::Track& PlayerConditionEstimator::track(SideID side, int unum) {
  return M_tracks[trackIndex(side, unum)];
}

const PlayerCondition& PlayerConditionEstimator::condition(SideID side, int unum) const {
  if (!validPlayer(side, unum)) {
    return M_none;
  }
  return M_tracks[trackIndex(side, unum)].condition;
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
  t.condition = fullCondition(type);
  t.seen = false;
  t.last_power = 0.0;
  for (int i = 0; i < t.replay_count; ++i) {
    follow(t, type, ring[(t.replay_begin + i) % REPLAY_VIEWS]);
  }
  t.replay_count = 0;
}

void PlayerConditionEstimator::follow(Track& t, const PlayerType& type, const Seen& seen) {
  const ServerParam& param = ServerParam::i();
  t.prev_stamina = t.condition.stamina;
  if (t.seen && seen.steps > 0) {
    DashReading reading;
    reading.kind = DashReading::Unreadable;
    if (seen.moving && seen.steps == 1) {
      reading = readDash(type, t.condition.effort, t.last.vel, t.last.body, seen.pos - t.last.pos,
                         seen.vel, seen.body);
    }
    for (int step = 0; step < seen.steps; ++step) {
      // Before kick-off nothing moves and the dashes leave no trace (the
      // kick-off restores everyone anyway): only the regain is seen.
      if (seen.moving) {
        double power = 0.0;
        if (reading.kind == DashReading::Read) {
          power = reading.power;
          if (power > 0.0) {
            t.last_power = power;
          }
        } else if (reading.kind == DashReading::Unreadable) {
          // Nothing shows the dash: the player is taken to keep the power
          // of its last dash seen, as a running or pushing player does.
          power = std::min(t.last_power, param.maxDashPower());
        }
        chargeDash(type, power, &t.condition);
      }
      regainStamina(type, &t.condition);
    }
  }
  t.last = seen;
  t.seen = true;
}

void PlayerConditionEstimator::update(const GlobalWorldModel& world) {
  if (M_started && world.time() == M_time) {
    return;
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
    seen.steps = t.seen ? stepsBetween(t.time, M_time) : 0;
    t.prev_time = t.seen ? t.time : previous;
    t.time = M_time;

    const int type_id = world.heteroID(p.side(), p.unum());
    const PlayerType* type = type_id >= 0 ? types.get(type_id) : nullptr;
    if (t.condition.estimated && type_id != t.type) {
      t.substituted = true;
    }
    t.type = type_id;
    if (t.substituted) {
      // Full from this view on; an opponent of unknown type waits for it.
      t.substituted = false;
      t.replay_count = 0;
      t.last_power = 0.0;
      t.condition = type != nullptr ? fullCondition(*type) : PlayerCondition();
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
    follow(t, *type, seen);
  }
}

bool PlayerConditionEstimator::hearStamina(int unum, double stamina, double accuracy,
                                           const GameTime& said) {
  if (!validPlayer(M_our_side, unum) || accuracy < 0.0) {
    return false;
  }
  Track& t = track(M_our_side, unum);
  if (!t.condition.estimated || !t.seen) {
    return false;
  }
  double then = 0.0;
  if (said == t.time) {
    then = t.condition.stamina;
  } else if (said == t.prev_time) {
    then = t.prev_stamina;
  } else {
    return false;
  }
  const double told = std::min(std::max(then, stamina - accuracy), stamina + accuracy);
  t.condition.stamina =
      std::min(std::max(t.condition.stamina + told - then, 0.0), ServerParam::i().staminaMax());
  return true;
}

bool PlayerConditionEstimator::hearRecovery(int unum, double recovery, double accuracy,
                                            const GameTime& said) {
  if (!validPlayer(M_our_side, unum) || accuracy < 0.0) {
    return false;
  }
  Track& t = track(M_our_side, unum);
  if (!t.condition.estimated || !t.seen || (said != t.time && said != t.prev_time)) {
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
