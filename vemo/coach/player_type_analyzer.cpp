#include "vemo/coach/player_type_analyzer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <tuple>

#include "vemo/coach/global_world_model.h"
#include "vemo/coach/server_step.h"
#include "vemo/common/game_mode.h"
#include "vemo/common/logger.h"
#include "vemo/common/player_param.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"
#include "vemo/geom/angle_deg.h"

namespace vemo {

namespace {

// A body direction not seen yet.
constexpr double UNKNOWN_BODY = -360.0;

// How much larger a change of body direction the view may show than the
// body made: it rounds each direction to whole degrees.
constexpr double BODY_ROUNDING = 1.0;
// A step or velocity component is measured only when it is this many times
// its rounding; below that the decay it gives is too loose to rule out
// anything.
constexpr double MEASURABLE = 4.0;
// Relative room for the floating-point arithmetic on figures that are exact
// to far more digits than the view shows.
constexpr double ARITHMETIC_ROOM = 1.0e-12;
// The share of its length by which a vector the view shows with six
// significant digits per coordinate may be off.
constexpr double SHOWN_VECTOR_ROOM = 1.0e-5;

// The number of player types the server counts, never negative. It may be
// far more than the types it described, so nothing is sized by it.
int typeCount() { return std::max(0, PlayerParam::i().playerTypes()); }

bool isValidUnum(int unum) { return 1 <= unum && unum <= 11; }

// Calls visit(record, player) for every listed player with a valid uniform
// number, with the record kept for that number.
template <typename Record, typename Visit>
void forEachRecord(const GlobalPlayerPtrCont& players, std::array<Record, 11>& records,
                   Visit visit) {
  for (const GlobalPlayerObject* p : players) {
    if (isValidUnum(p->unum())) {
      visit(records[p->unum() - 1], *p);
    }
  }
}

// Whether what is seen of the player can still decide its type: only an
// opponent under analysis is decided, and what would be ruled out for the
// others is forgotten before they are analysed.
bool isOpen(const PlayerTypeAnalyzer::Data& data) { return data.type == -1; }

// Calls check(t, type) for every type t still possible for data that has a
// record to compare with, ascending (a type without a record is never ruled
// out by what is seen).
template <typename Check>
void forEachCandidate(const PlayerTypeAnalyzer::Data& data, Check check) {
  const int n = typeCount();
  for (const auto& entry : PlayerTypeSet::i().playerTypeMap()) {
    if (entry.first >= n) {
      break;
    }
    if (!data.isExcluded(entry.first)) {
      check(entry.first, entry.second);
    }
  }
}

// Rules type t out for opponent unum by check and, when it was still
// possible, writes why to the debug log.
void ruleOut(PlayerTypeAnalyzer::Data& data, int unum, int t, const char* check, const char* format,
             ...) __attribute__((format(printf, 5, 6)));

void ruleOut(PlayerTypeAnalyzer::Data& data, int unum, int t, const char* check, const char* format,
             ...) {
  if (!data.exclude(t, check) || !dlog.admits(Logger::ANALYZER)) {
    return;
  }
  char figures[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(figures, sizeof(figures), format, args);
  va_end(args);
  dlog.addText(Logger::ANALYZER, "opponent %d type %d ruled out by %s: %s", unum, t, check,
               figures);
}

// The decays a player may have, as an interval.
struct DecayRange {
  double lo;
  double hi;

  bool admits(double decay) const {
    // The type's decay is known as the type message printed it.
    const double error = shownError(decay);
    return decay + error >= lo && decay - error <= hi;
  }
};

// The decays that turn a step shown as from -> to into the velocity shown
// as vel, along one axis, whatever the printed digits hid. False when the
// step or the velocity is too small against its rounding.
bool decayRange(double from, double to, double vel, DecayRange* range) {
  const double step = to - from;
  const double step_error = shownError(from) + shownError(to);
  const double vel_error = shownError(vel);
  if (!std::isfinite(step) || !std::isfinite(vel) || !(std::fabs(step) > MEASURABLE * step_error) ||
      !(std::fabs(vel) > MEASURABLE * vel_error)) {
    return false;
  }
  const double lo = (std::fabs(vel) - vel_error) / (std::fabs(step) + step_error);
  const double hi = (std::fabs(vel) + vel_error) / (std::fabs(step) - step_error);
  // A velocity against the step asks for a negative decay, which rules out
  // every type: it is left to the last defence to set such a pair aside.
  if ((step > 0.0) == (vel > 0.0)) {
    range->lo = lo * (1.0 - ARITHMETIC_ROOM);
    range->hi = hi * (1.0 + ARITHMETIC_ROOM);
  } else {
    range->lo = -hi * (1.0 + ARITHMETIC_ROOM);
    range->hi = -lo * (1.0 - ARITHMETIC_ROOM);
  }
  return std::isfinite(range->lo) && std::isfinite(range->hi);
}

// The longest step a player of type may make in one cycle: its top speed
// decayed, a full dash on top, each with the noise at its largest.
double longestStep(const PlayerType& type) {
  const ServerParam& param = ServerParam::i();
  const double rand = param.playerRand();
  const double dash = type.dashRate(type.effortMax()) * param.maxDashPower();
  return (1.0 + rand) * (type.playerDecay() * (1.0 + rand) * type.realSpeedMax() + dash);
}

}  // namespace

double PlayerTypeAnalyzer::shownError(double value) { return vemo::shownError(value); }

void PlayerTypeAnalyzer::Data::setUnknownType() {
  excluded.clear();
  type = -1;
  last_check = "";
  settled_by = "";
}

void PlayerTypeAnalyzer::Data::setDefaultType() {
  excluded.clear();
  type = 0;
  last_check = "";
  settled_by = "";
}

bool PlayerTypeAnalyzer::Data::exclude(int t, const char* check) {
  if (t < 0 || t >= typeCount()) {
    return false;
  }
  const std::vector<int>::iterator it = std::lower_bound(excluded.begin(), excluded.end(), t);
  if (it != excluded.end() && *it == t) {
    return false;
  }
  excluded.insert(it, t);
  last_check = check;
  return true;
}

bool PlayerTypeAnalyzer::Data::isExcluded(int t) const {
  return std::binary_search(excluded.begin(), excluded.end(), t);
}

PlayerTypeAnalyzer::PlayerTypeAnalyzer(const GlobalWorldModel& world)
    : M_world(world),
      M_time(-1, 0),
      M_playmode(1),
      M_assigned_types(0),
      M_prev_playmode_count(0),
      M_discarded_motion_pairs(0),
      M_type_extremes{} {}

int PlayerTypeAnalyzer::heteroID(int unum) const {
  if (!isValidUnum(unum)) {
    std::cerr << "PlayerTypeAnalyzer::heteroID() Illegal unum " << unum << std::endl;
    return -1;
  }
  return M_opponent_data[unum - 1].type;
}

void PlayerTypeAnalyzer::reset(int unum) {
  if (!isValidUnum(unum)) {
    std::cerr << "player_type_analyzer " << __LINE__ << " Illegal unum = " << unum << std::endl;
    return;
  }
  Data& data = M_opponent_data[unum - 1];
  data.setUnknownType();
  data.substituted = true;
  if (M_world.analyzeMotion()) {
    excludeUsedUpTypes(data, unum);
  }
}

void PlayerTypeAnalyzer::excludeUsedUpTypes(Data& data, int unum) {
  // Who holds the default type is not known (a goalie may take another
  // type), so its count decides nothing.
  const int pt_max = PlayerParam::i().ptMax();
  for (const auto& [t, count] : M_assigned_count) {
    if (t != 0 && count >= pt_max) {
      ruleOut(data, unum, t, "type_limit", "taken %d times, pt_max %d", count, pt_max);
    }
  }
}

const char* PlayerTypeAnalyzer::settledBy(int unum) const {
  return isValidUnum(unum) ? M_opponent_data[unum - 1].settled_by : "";
}

void PlayerTypeAnalyzer::update() {
  if (M_time == M_world.time()) {
    return;
  }

  resizeTables();

  // Only the step between two consecutive views shows one cycle's motion.
  const GameTime& now = M_world.time();
  // The largest cycle (it comes from the network) has no next one.
  const bool next_cycle = M_time.cycle() < LONG_MAX && now.cycle() == M_time.cycle() + 1;
  if (!next_cycle && now.stopped() != M_time.stopped() + 1) {
    M_time = now;
    storePrevData();
    return;
  }
  M_time = now;

  // The referee may have moved anyone when the play mode changed.
  const int playmode = M_world.gameMode().getServerPlayMode();
  if (playmode != M_playmode) {
    M_playmode = playmode;
    storePrevData();
    return;
  }

  switch (M_world.gameMode().type()) {
    case GameMode::PlayOn:
    case GameMode::KickIn:
    case GameMode::FreeKick:
    case GameMode::CornerKick:
    case GameMode::GoalKick:
      // Only a complete type table rules out fairly: a type with no record
      // is never ruled out, so it would be left over whenever a noisy step
      // ruled out the true type.
      if (M_world.parameters().complete()) {
        analyze();
      }
      break;
    default:
      break;
  }

  storePrevData();
}

void PlayerTypeAnalyzer::resizeTables() {
  const int n = typeCount();
  const PlayerParam& param = PlayerParam::i();
  // With one copy per type and no spare default type, nobody but the goalie
  // can be of the default type, unless the goalie took another type: only
  // the motion check, which may determine a goalie, drops the assumption.
  const bool no_default_type =
      !M_world.analyzeMotion() && !param.allowMultDefaultType() && param.ptMax() == 1 && n != 0;
  for (int i = 0; i < 11; ++i) {
    for (Data* data : {&M_teammate_data[i], &M_opponent_data[i]}) {
      // Types the server no longer counts are no longer ruled out.
      while (!data->excluded.empty() && data->excluded.back() >= n) {
        data->excluded.pop_back();
      }
    }
    if (no_default_type) {
      M_teammate_data[i].exclude(0, "default_type");
      ruleOut(M_opponent_data[i], i + 1, 0, "default_type", "pt_max 1, no spare default type");
    }
  }

  if (M_assigned_types != n) {
    M_assigned_types = n;
    M_assigned_count.erase(M_assigned_count.lower_bound(n), M_assigned_count.end());
    if (n != 0) {
      M_assigned_count[0] = 1;
    }
  }
}

void PlayerTypeAnalyzer::storePrevData() {
  M_prev_ball = M_world.ball();
  M_prev_playmode_count = M_world.playModeCount();
  const auto store = [](const GlobalPlayerPtrCont& players, std::array<Data, 11>& records) {
    for (Data& data : records) {
      data.in_prev_view = false;
    }
    forEachRecord(players, records, [](Data& data, const GlobalPlayerObject& p) {
      data.pos = p.pos();
      data.vel = p.vel();
      data.body = p.body().degree();
      data.in_prev_view = true;
      data.substituted = false;
    });
  };
  store(M_world.teammates(), M_teammate_data);
  store(M_world.opponents(), M_opponent_data);
}

PlayerTypeAnalyzer::TypeExtremes PlayerTypeAnalyzer::typeExtremes() {
  const ServerParam& param = ServerParam::i();
  // The server moves a dashing player's legs apart: when the stamina left
  // cannot pay for the whole dash, it gives the first leg half of what is
  // left and the second a share reckoned from that reduced half, so the
  // legs accelerate differently and the body turns by their difference over
  // the player's width, with noise. That difference is at most
  // (3 - 2 sqrt 2) of the dash's power.
  const double leg_split = 3.0 - 2.0 * std::sqrt(2.0);
  const double power = std::max(std::fabs(param.maxDashPower()), std::fabs(param.minDashPower()));
  TypeExtremes extremes{param.defaultPlayerSize(), 0.0, 0.0, 0.0};
  double omega = 0.0;
  for (const auto& entry : PlayerTypeSet::i().playerTypeMap()) {
    const PlayerType& type = entry.second;
    extremes.size = std::max(extremes.size, type.playerSize());
    extremes.decay = std::max(extremes.decay, type.playerDecay());
    extremes.step = std::max(extremes.step, longestStep(type));
    if (type.playerSize() > 0.0) {
      const double accel = leg_split * power * type.dashRate(type.effortMax());
      omega = std::max(omega, accel / (2.0 * type.playerSize()));
    }
  }
  extremes.dash_turn = AngleDeg::rad2deg((1.0 + param.playerRand()) * omega);
  return extremes;
}

void PlayerTypeAnalyzer::analyze() {
  if (M_world.analyzeMotion()) {
    M_type_extremes = typeExtremes();
  }

  // What happened to each player in the last cycle.
  checkTurn();
  checkTackle();
  checkReferee();
  checkCollisions();
  checkKick();

  // Rule out the types that cannot produce the motion seen.
  checkPlayerDecay();
  checkPlayerSpeedMax();
  checkTurnMoment();
  if (M_world.analyzeMotion()) {
    checkMotion();
  }

  decide();
}

void PlayerTypeAnalyzer::checkTurn() {
  // With the motion check, a player turned only when its body changed by
  // more than the view's rounding and a dash's turn of the legs explain.
  const bool by_server_model = M_world.analyzeMotion();
  const double dash_turn = BODY_ROUNDING + M_type_extremes.dash_turn;
  const auto check = [&](const GlobalPlayerPtrCont& players, std::array<Data, 11>& records) {
    for (Data& data : records) {
      data.turned = false;
    }
    forEachRecord(players, records, [&](Data& data, const GlobalPlayerObject& p) {
      if (data.body == UNKNOWN_BODY) {
        return;
      }
      if (by_server_model) {
        data.turned = (p.body() - AngleDeg(data.body)).abs() > dash_turn;
      } else {
        // The plain difference: a turn across 180 counts as turned.
        data.turned = std::fabs(data.body - p.body().degree()) > 0.5;
      }
    });
  };
  check(M_world.teammates(), M_teammate_data);
  check(M_world.opponents(), M_opponent_data);
}

void PlayerTypeAnalyzer::checkTackle() {
  const auto check = [](const GlobalPlayerPtrCont& players, std::array<Data, 11>& records) {
    for (Data& data : records) {
      data.tackling = false;
    }
    forEachRecord(players, records,
                  [](Data& data, const GlobalPlayerObject& p) { data.tackling = p.isTackling(); });
  };
  check(M_world.teammates(), M_teammate_data);
  check(M_world.opponents(), M_opponent_data);
}

void PlayerTypeAnalyzer::checkReferee() {
  for (Data& data : M_opponent_data) {
    data.maybe_referee = false;
  }

  const ServerParam& param = ServerParam::i();
  const double x_zone = param.pitchHalfLength() - param.penaltyAreaLength() - 2.0;
  const double y_zone = param.penaltyAreaWidth() * 0.5 + 2.0;
  const GameMode& mode = M_world.gameMode();
  const bool our_set_play = mode.isOurSetPlay(M_world.ourSide());
  const Vector2D& ball = M_world.ball().pos();

  for (const GlobalPlayerObject* p : M_world.opponents()) {
    if (!isValidUnum(p->unum())) {
      continue;
    }
    Data& data = M_opponent_data[p->unum() - 1];
    const Vector2D& pos = p->pos();
    // The referee keeps opponents away from our set plays and out of the
    // penalty area at our goal kick.
    if (our_set_play) {
      if (pos.dist2(ball) < 12.0 * 12.0 ||
          (mode.type() == GameMode::GoalKick && pos.absX() > x_zone && pos.absY() < y_zone)) {
        data.maybe_referee = true;
      }
    }
    // Far outside the field only the referee can have put a player.
    if (pos.absX() > param.pitchHalfLength() + 3.0 || pos.absY() > param.pitchHalfWidth() + 3.0) {
      data.maybe_referee = true;
    }
    // Out of play on, a goalie that caught the ball may move itself; only
    // the motion check lets a goalie be analysed at all.
    if (M_world.analyzeMotion() && p->goalie() && mode.type() != GameMode::PlayOn) {
      data.maybe_referee = true;
    }
  }
}

void PlayerTypeAnalyzer::checkCollisions() {
  for (Data& data : M_opponent_data) {
    data.maybe_collide = false;
  }

  const ServerParam& param = ServerParam::i();
  const CollisionReach reach = collisionReach();
  const Vector2D post(param.pitchHalfLength() - param.goalPostRadius(),
                      param.goalHalfWidth() + param.goalPostRadius());
  const double r_post = std::pow(param.defaultPlayerSize() + param.goalPostRadius() + 2.0, 2);
  const bool by_server_model = M_world.analyzeMotion();
  const Vector2D& ball = M_world.ball().pos();
  const GlobalPlayerPtrCont& opponents = M_world.opponents();

  // Whose velocity a collision with the ball or a player may have left.
  std::array<bool, 11> collidable{};
  for (const GlobalPlayerObject* p : opponents) {
    if (isValidUnum(p->unum())) {
      bool& any = collidable[p->unum() - 1];
      any = any || !by_server_model || mayBeCollisionVelocity(*p, reach.opponent);
    }
  }

  // With the ball; a goalie may also have caught it.
  for (const GlobalPlayerObject* p : opponents) {
    const double ball_reach = reach.ball + (p->goalie() ? reach.catcher : 0.0);
    if (isValidUnum(p->unum()) && collidable[p->unum() - 1] &&
        p->pos().dist2(ball) < ball_reach * ball_reach) {
      M_opponent_data[p->unum() - 1].maybe_collide = true;
    }
  }

  // A view inflated from one small datagram may hold its players thousands of
  // times over. A copy decides nothing its first did not, so the tests of
  // pairs run over the distinct places of each uniform number only.
  M_opponent_places.clear();
  for (const GlobalPlayerObject* p : opponents) {
    if (isValidUnum(p->unum())) {
      M_opponent_places.push_back({p->unum(), p->pos()});
    }
  }
  keepDistinct(M_opponent_places);
  M_teammate_places.clear();
  for (const GlobalPlayerObject* mate : M_world.teammates()) {
    M_teammate_places.push_back({0, mate->pos()});
  }
  keepDistinct(M_teammate_places);

  // With each other.
  const double r_opponent = reach.opponent * reach.opponent;
  for (auto it = M_opponent_places.begin(); it != M_opponent_places.end(); ++it) {
    for (auto other = it + 1; other != M_opponent_places.end(); ++other) {
      if (it->unum != other->unum && it->pos.dist2(other->pos) < r_opponent) {
        M_opponent_data[it->unum - 1].maybe_collide |= collidable[it->unum - 1];
        M_opponent_data[other->unum - 1].maybe_collide |= collidable[other->unum - 1];
      }
    }
  }

  const double r_teammate = reach.teammate * reach.teammate;
  for (const Place& place : M_opponent_places) {
    Data& data = M_opponent_data[place.unum - 1];

    // With our players.
    if (!data.maybe_collide && collidable[place.unum - 1]) {
      for (const Place& mate : M_teammate_places) {
        if (place.pos.dist2(mate.pos) < r_teammate) {
          data.maybe_collide = true;
          break;
        }
      }
    }

    // With a goal post, which stops a player on its way and leaves it within
    // a step of the post: folding the position onto one quarter of the field
    // tests all four posts at once.
    if (!data.maybe_collide && Vector2D(place.pos.absX(), place.pos.absY()).dist2(post) < r_post) {
      data.maybe_collide = true;
    }
  }
}

bool PlayerTypeAnalyzer::mayBeCollisionVelocity(const GlobalPlayerObject& p, double push) const {
  const Data& data = M_opponent_data[p.unum() - 1];
  if (!data.in_prev_view || !data.pos.valid()) {
    return true;
  }
  // The server turns the velocity of a body that collided with the ball or
  // a player back to a tenth of what the move left: at most a tenth of the
  // largest decay times the step before the bodies were pushed apart, which
  // is within push of the step seen.
  const double step = p.pos().dist(data.pos);
  const double speed = p.vel().r();
  return !(speed * (1.0 - SHOWN_VECTOR_ROOM) >
           -COLLISION_FACTOR * M_type_extremes.decay * (step + push));
}

PlayerTypeAnalyzer::CollisionReach PlayerTypeAnalyzer::collisionReach() const {
  const ServerParam& param = ServerParam::i();
  if (!M_world.analyzeMotion()) {
    // Bodies a little closer than their sizes.
    const double player = 2.0 * param.defaultPlayerSize() + 0.02;
    return {param.defaultPlayerSize() + param.ballSize() + 0.02, 0.0, player, player};
  }
  // The server separates two bodies that overlap after the move by pushing
  // each away from their midpoint until the sum of their sizes lies between
  // them, each by at most half that sum. A body pushed by several at once
  // goes to the mean of the places the pushes gave it, which lies within
  // twice its largest push of each of them. So two bodies that collided are
  // seen at most their sizes and twice each one's largest push apart.
  const double size = M_type_extremes.size;
  const double ball = param.ballSize();
  const auto reach = [size](double a, double b) { return a + b + (a + size) + (b + size); };
  const double opponent = reach(size, size);
  // At their set play the referee clears our players from the ball or the
  // penalty area after the collisions, moving them back by at most the step
  // that took them in.
  const GameMode& mode = M_world.gameMode();
  const bool cleared = mode.type() != GameMode::PlayOn && !mode.isOurSetPlay(M_world.ourSide());
  return {reach(size, ball), std::max(param.catchAreaLength(), param.catchAreaWidth()), opponent,
          opponent + (cleared ? M_type_extremes.step : 0.0)};
}

void PlayerTypeAnalyzer::keepDistinct(std::vector<Place>& places) {
  // Exact bits order every value, not-a-number included; equal bits are the
  // same place.
  const auto key = [](const Place& place) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, &place.pos.x, sizeof(x));
    std::memcpy(&y, &place.pos.y, sizeof(y));
    return std::make_tuple(place.unum, x, y);
  };
  std::sort(places.begin(), places.end(),
            [&key](const Place& a, const Place& b) { return key(a) < key(b); });
  places.erase(std::unique(places.begin(), places.end(),
                           [&key](const Place& a, const Place& b) { return key(a) == key(b); }),
               places.end());
}

void PlayerTypeAnalyzer::checkKick() {
  for (std::array<Data, 11>* records : {&M_teammate_data, &M_opponent_data}) {
    for (Data& data : *records) {
      data.kicked = false;
      data.maybe_kick = false;
    }
  }

  // Was the ball touched? Its own motion stays within its noise.
  const ServerParam& param = ServerParam::i();
  const Vector2D predicted_pos = M_prev_ball.pos() + M_prev_ball.vel();
  const Vector2D predicted_vel = M_prev_ball.vel() * param.ballDecay();
  const double noise = param.ballRand() * M_prev_ball.vel().r();
  const Vector2D& ball_pos = M_world.ball().pos();
  const Vector2D& ball_vel = M_world.ball().vel();
  const bool touched = std::fabs(ball_pos.x - predicted_pos.x) > noise ||
                       std::fabs(ball_pos.y - predicted_pos.y) > noise ||
                       std::fabs(ball_vel.x - predicted_vel.x) > param.ballDecay() * noise ||
                       std::fabs(ball_vel.y - predicted_vel.y) > param.ballDecay() * noise;

  // Who may have kicked it?
  int count = 0;
  int kicker = 0;  // the opponent's uniform number, 0 for none
  if (M_world.clientVersion() >= 13) {
    // The view marks every player that kicked.
    const auto mark = [&count](const GlobalPlayerPtrCont& players, std::array<Data, 11>& records) {
      int last_kicker = 0;
      forEachRecord(players, records, [&](Data& data, const GlobalPlayerObject& p) {
        data.kicked = p.kicked();
        data.maybe_kick = p.kicked();
        if (p.kicked()) {
          ++count;
          last_kicker = p.unum();
        }
      });
      return last_kicker;
    };
    mark(M_world.teammates(), M_teammate_data);
    kicker = mark(M_world.opponents(), M_opponent_data);
  } else {
    // The largest kickable area of the types in force; -1 (no distance is
    // below it) while none is known.
    double max_kickable_area2 = -1.0;
    for (const auto& entry : PlayerTypeSet::i().playerTypeMap()) {
      max_kickable_area2 = std::max(max_kickable_area2, std::pow(entry.second.kickableArea(), 2));
    }
    for (int i = 0; i < 11; ++i) {
      for (Data* data : {&M_teammate_data[i], &M_opponent_data[i]}) {
        if (!data->turned && !data->tackling && data->pos.valid() &&
            data->pos.dist2(M_prev_ball.pos()) < max_kickable_area2) {
          data->maybe_kick = true;
          ++count;
          if (data == &M_opponent_data[i]) {
            kicker = i + 1;
          }
        }
      }
    }
  }

  // Only a lone opponent kicker tells its kickable area.
  if (!touched || count != 1 || kicker == 0) {
    return;
  }
  Data& data = M_opponent_data[kicker - 1];
  if (!isOpen(data) || data.maybe_collide || !data.pos.valid()) {
    return;
  }
  const double dist = M_prev_ball.pos().dist(data.pos);
  if (M_world.analyzeMotion() && !kickTellsKickableArea(data, dist)) {
    return;
  }
  forEachCandidate(data, [&data, kicker, dist](int t, const PlayerType& type) {
    if (type.kickableArea() + 0.001 < dist) {
      ruleOut(data, kicker, t, "kick", "kicked from %.6g, kickable area %.6g", dist,
              type.kickableArea());
    }
  });
}

bool PlayerTypeAnalyzer::kickTellsKickableArea(const Data& kicker, double dist) const {
  // A kick marked in the view may have missed the ball; then a body that
  // touched the ball moved it, and the kicker's distance says nothing.
  const ServerParam& param = ServerParam::i();
  const double touch2 = std::pow(M_type_extremes.size + param.ballSize() + 0.02, 2);
  const Vector2D& ball = M_world.ball().pos();
  for (const GlobalPlayerPtrCont* players : {&M_world.teammates(), &M_world.opponents()}) {
    for (const GlobalPlayerObject* p : *players) {
      if (p->pos().dist2(ball) < touch2) {
        return false;
      }
    }
  }
  // Nor does a distance no candidate could kick from.
  bool reachable = false;
  forEachCandidate(kicker, [&reachable, dist](int, const PlayerType& type) {
    reachable = reachable || type.kickableArea() + 0.001 >= dist;
  });
  return reachable;
}

void PlayerTypeAnalyzer::checkPlayerDecay() {
  const double player_rand = ServerParam::i().playerRand();
  for (const GlobalPlayerObject* p : M_world.opponents()) {
    if (!isValidUnum(p->unum())) {
      continue;
    }
    Data& data = M_opponent_data[p->unum() - 1];
    // Without a dash in the last cycle the velocity only decayed, with noise.
    if (!isOpen(data) || data.maybe_collide || data.maybe_referee ||
        !(data.turned || data.kicked || data.tackling) || !data.pos.valid()) {
      continue;
    }
    if (data.pos.dist2(p->pos()) < 0.0001) {
      continue;
    }
    const double noise = player_rand * data.vel.r();
    if (noise < 0.00001) {
      continue;
    }
    // The rounding of both velocities does not depend on the type.
    const double vel_rounding = shownVectorError(p->vel());
    const double prev_vel_rounding = shownVectorError(data.vel);
    forEachCandidate(data, [&](int t, const PlayerType& type) {
      // The residual is the noise itself; both rest on rounded figures.
      const double decay = type.playerDecay();
      const Vector2D residual = (p->vel() - data.vel * decay) / decay;
      const double rounding = vel_rounding / decay + (1.0 + player_rand) * prev_vel_rounding;
      if (residual.r() > noise + 1.0e-07 + rounding) {
        ruleOut(data, p->unum(), t, "decay",
                "velocity (%.6g, %.6g) after (%.6g, %.6g), decay %.6g: residual %.6g > noise "
                "%.6g + rounding %.6g",
                p->vel().x, p->vel().y, data.vel.x, data.vel.y, decay, residual.r(), noise,
                rounding);
      }
    });
  }
}

void PlayerTypeAnalyzer::checkPlayerSpeedMax() {
  const ServerParam& param = ServerParam::i();
  for (const GlobalPlayerObject* p : M_world.opponents()) {
    if (!isValidUnum(p->unum())) {
      continue;
    }
    Data& data = M_opponent_data[p->unum() - 1];
    if (!isOpen(data) || data.turned || data.kicked || data.maybe_referee || data.tackling ||
        data.maybe_collide || !data.pos.valid()) {
      continue;
    }
    const Vector2D move = p->pos() - data.pos;
    const double move_length = move.r();
    const double accel = (move - data.vel).r();
    const double speed = p->vel().r();
    const double accel_rounding =
        shownVectorError(p->pos()) + shownVectorError(data.pos) + shownVectorError(data.vel);
    const double vel_rounding = shownVectorError(p->vel());
    forEachCandidate(data, [&](int t, const PlayerType& type) {
      const double dash = type.dashRate(type.effortMax()) * param.maxDashPower();
      const double decay = type.playerDecay();
      // The noise is at most player_rand times the speed before the noise,
      // which the noise itself may have shrunk by up to that factor.
      const double noise = noiseReach(speed / decay);
      const double rounding = accel_rounding + noiseReach(vel_rounding / decay);
      const double longest = longestStep(type);
      if (accel > dash + noise + 0.0001 + rounding) {
        ruleOut(data, p->unum(), t, "speed_max",
                "acceleration %.6g > dash %.6g + noise %.6g + rounding %.6g", accel, dash, noise,
                rounding);
      } else if (move_length > longest) {
        ruleOut(data, p->unum(), t, "speed_max", "step %.6g > longest step %.6g", move_length,
                longest);
      }
    });
  }
}

void PlayerTypeAnalyzer::checkTurnMoment() {
  const ServerParam& param = ServerParam::i();
  const double moment = std::max(std::fabs(param.maxMoment()), std::fabs(param.minMoment()));
  for (const GlobalPlayerObject* p : M_world.opponents()) {
    if (!isValidUnum(p->unum())) {
      continue;
    }
    Data& data = M_opponent_data[p->unum() - 1];
    if (!isOpen(data) || !data.turned) {
      continue;
    }
    const double speed = data.vel.r();
    const double turn = (p->body() - data.body).abs();
    forEachCandidate(data, [&](int t, const PlayerType& type) {
      const double reachable = moment / (1.0 + type.inertiaMoment() * speed);
      if (turn > (1.0 + param.playerRand()) * reachable + 1.0001) {
        ruleOut(data, p->unum(), t, "turn_moment",
                "turn %.6g at speed %.6g, inertia moment %.6g: at most %.6g", turn, speed,
                type.inertiaMoment(), (1.0 + param.playerRand()) * reachable + 1.0001);
      }
    });
  }
}

void PlayerTypeAnalyzer::checkMotion() {
  // Only the free play of one play mode, without the referee acting between
  // the two views, moves players by their own motion alone.
  if (M_world.gameMode().type() != GameMode::PlayOn ||
      M_world.playModeCount() != M_prev_playmode_count) {
    return;
  }

  // Each opponent's entry in the view; one listed twice with different
  // figures is not read at all.
  std::array<const GlobalPlayerObject*, 11> seen{};
  std::array<bool, 11> ambiguous{};
  for (const GlobalPlayerObject* p : M_world.opponents()) {
    if (!isValidUnum(p->unum())) {
      continue;
    }
    const GlobalPlayerObject*& first = seen[p->unum() - 1];
    if (first && (first->pos().x != p->pos().x || first->pos().y != p->pos().y ||
                  first->vel().x != p->vel().x || first->vel().y != p->vel().y)) {
      ambiguous[p->unum() - 1] = true;
    }
    first = p;
  }

  for (int i = 0; i < 11; ++i) {
    Data& data = M_opponent_data[i];
    const GlobalPlayerObject* p = seen[i];
    // A player flagged as moved by the referee or collided, or tackling, is
    // left out as by the other checks.
    if (!isOpen(data) || !p || ambiguous[i] || !data.in_prev_view || data.substituted ||
        data.maybe_referee || data.maybe_collide || data.tackling || !data.pos.valid()) {
      continue;
    }

    DecayRange x{};
    DecayRange y{};
    const bool has_x = decayRange(data.pos.x, p->pos().x, p->vel().x, &x);
    const bool has_y = decayRange(data.pos.y, p->pos().y, p->vel().y, &y);
    if (!has_x && !has_y) {
      continue;
    }
    DecayRange range = has_x ? x : y;
    if (has_x && has_y) {
      if (x.hi < y.lo || y.hi < x.lo) {
        // Something besides the decay acted on the player.
        dlog.addText(Logger::ANALYZER,
                     "opponent %d motion: the axes disagree, [%.6g, %.6g] and "
                     "[%.6g, %.6g]; pair set aside",
                     i + 1, x.lo, x.hi, y.lo, y.hi);
        continue;
      }
      range = {std::max(x.lo, y.lo), std::min(x.hi, y.hi)};
    }

    // The last defence: a pair that fits no type still possible shows
    // something the guards missed, never the type.
    bool fits_any = false;
    forEachCandidate(data, [&fits_any, &range](int, const PlayerType& type) {
      fits_any = fits_any || range.admits(type.playerDecay());
    });
    if (!fits_any) {
      ++M_discarded_motion_pairs;
      dlog.addText(Logger::ANALYZER,
                   "opponent %d motion: decay [%.8g, %.8g] fits no type left; "
                   "pair set aside",
                   i + 1, range.lo, range.hi);
      continue;
    }
    forEachCandidate(data, [&](int t, const PlayerType& type) {
      if (!range.admits(type.playerDecay())) {
        ruleOut(data, i + 1, t, "motion",
                "step (%.6g, %.6g) velocity (%.6g, %.6g): decay within [%.8g, %.8g], type's "
                "%.6g",
                p->pos().x - data.pos.x, p->pos().y - data.pos.y, p->vel().x, p->vel().y, range.lo,
                range.hi, type.playerDecay());
      }
    });
  }
}

void PlayerTypeAnalyzer::decide() {
  const int n = typeCount();
  for (const GlobalPlayerObject* p : M_world.opponents()) {
    if (!isValidUnum(p->unum())) {
      std::cerr << "player_type_analyzer " << __LINE__ << " Illegal uniform number " << p->unum()
                << std::endl;
      continue;
    }
    Data& data = M_opponent_data[p->unum() - 1];
    // Without the motion check a goalie counts as of the default type; with
    // it, one the server reported substituted is analysed like anyone.
    if (p->goalie() && !M_world.analyzeMotion()) {
      data.type = 0;
      continue;
    }
    if (data.type != -1 || data.maybe_referee) {
      continue;
    }

    const int excluded = static_cast<int>(data.excluded.size());
    if (excluded == n) {
      std::cout << M_world.time() << ' ' << M_world.ourTeamName()
                << " Coach: no player type for opponent " << p->unum() << ". restart analysis."
                << std::endl;
      data.setUnknownType();
    } else if (excluded == n - 1) {
      // The one id left is the first gap in the ascending ids ruled out.
      int t = 0;
      while (t < excluded && data.excluded[t] == t) {
        ++t;
      }
      std::cout << M_world.time() << ' ' << M_world.ourTeamName() << " Coach: determined opponent "
                << p->unum() << " type = " << t << std::endl;
      data.type = t;
      data.settled_by = data.last_check;
      ++M_assigned_count[t];
      // No more opponents may have this type. Who holds the default type is
      // not known to the motion check (a goalie may take another type), so
      // it leaves that type's count aside.
      const bool limited = !(M_world.analyzeMotion() && t == 0);
      if (limited && M_assigned_count[t] >= PlayerParam::i().ptMax()) {
        for (int unum = 1; unum <= 11; ++unum) {
          Data& other = M_opponent_data[unum - 1];
          if (other.type == -1) {
            ruleOut(other, unum, t, "type_limit", "opponent %d took the last of it", p->unum());
          }
        }
      }
    }
  }
}

}  // namespace vemo
