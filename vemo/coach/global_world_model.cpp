#include "vemo/coach/global_world_model.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "vemo/coach/global_visual_sensor.h"
#include "vemo/common/audio_memory.h"
#include "vemo/common/player_param.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"
#include "vemo/geom/rect_2d.h"
#include "vemo/geom/size_2d.h"

namespace vemo {

namespace {

// Cycles come from the network, so the arithmetic on them must hold for any
// long: a span too wide for a long is the widest one.
long cyclesBetween(long from, long to) {
  if (from < 0 && to > LONG_MAX + from) {
    return LONG_MAX;
  }
  if (from > 0 && to < LONG_MIN + from) {
    return LONG_MIN;
  }
  return to - from;
}

// The freeform allowance grown by more, held within an int (the server's
// count may be any int).
int addAllowance(int allowance, int more) {
  const long sum = static_cast<long>(allowance) + more;
  return static_cast<int>(std::max<long>(INT_MIN, std::min<long>(INT_MAX, sum)));
}

}  // namespace

GlobalWorldModel::GlobalWorldModel()
    : M_client_version(0),
      M_analyze_motion(true),
      M_time(-1, 0),
      M_see_time(-1, 0),
      M_our_side(NEUTRAL),
      M_playmode_count(0),
      M_analyzer(*this),
      M_playon_start_cycle(0),
      M_normal_time_ends(0),
      M_freeform_allowed_count(ServerParam::i().coachSayCountMax()),
      M_freeform_send_count(0) {
  M_player_types_left.fill(0);
  M_player_types_right.fill(0);
}

GlobalWorldModel::~GlobalWorldModel() = default;

void GlobalWorldModel::init(SideID our_side, int client_version) {
  M_our_side = our_side;
  M_client_version = client_version;
}

void GlobalWorldModel::setAudioMemory(std::shared_ptr<AudioMemory> memory) {
  M_audio_memory = std::move(memory);
}

const GlobalPlayerObject* GlobalWorldModel::teammate(int unum) const {
  for (const GlobalPlayerObject* p : teammates()) {
    if (p->unum() == unum) {
      return p;
    }
  }
  return nullptr;
}

const GlobalPlayerObject* GlobalWorldModel::opponent(int unum) const {
  for (const GlobalPlayerObject* p : opponents()) {
    if (p->unum() == unum) {
      return p;
    }
  }
  return nullptr;
}

int GlobalWorldModel::heteroID(SideID side, int unum) const {
  if (side == NEUTRAL) {
    std::cerr << "global_world_model:" << __LINE__ << " ***ERROR*** Invalid side = " << side
              << std::endl;
    return -1;
  }
  if (!isUnum(unum)) {
    std::cerr << "global_world_model:" << __LINE__ << " ***ERROR*** Invalid unum = " << unum
              << std::endl;
    return -1;
  }
  return playerTypes(side)[unum];
}

void GlobalWorldModel::setPlayerType(SideID side, int unum, int type) {
  if (side == NEUTRAL) {
    std::cerr << "global_world_model:" << __LINE__ << " ***ERROR*** Illegal side = " << side
              << std::endl;
    return;
  }
  if (!isUnum(unum)) {
    std::cerr << "global_world_model:" << __LINE__ << " ***ERROR*** Illegal unum " << unum
              << std::endl;
    return;
  }
  if (type != -1 && (type < 0 || type >= PlayerParam::i().playerTypes())) {
    std::cerr << "global_world_model:" << __LINE__ << " ***ERROR*** Illegal player type id " << type
              << std::endl;
    return;
  }

  playerTypes(side)[unum] = type;

  // The server names an opponent's substitution but not its new type.
  if (side != M_our_side && type == -1) {
    M_analyzer.reset(unum);
  }
}

void GlobalWorldModel::setTeamName(SideID side, const std::string& name) {
  if (name.empty()) {
    std::cerr << "global_world_model:" << __LINE__ << " *** ERROR *** Empty team name "
              << std::endl;
  }
  if (side == LEFT) {
    M_team_name_left = name;
  } else if (side == RIGHT) {
    M_team_name_right = name;
  } else {
    std::cerr << "global_world_model:" << __LINE__ << " *** ERROR *** Invalid side = " << side
              << std::endl;
  }
}

void GlobalWorldModel::updateAfterSeeGlobal(const GlobalVisualSensor& sensor, const GameTime& now) {
  // Check continuity. Returning from a stopped cycle to its plain time is
  // no gap.
  const bool in_sequence =
      isNextCycle(M_see_time.cycle(), now.cycle()) || now.stopped() == M_see_time.stopped() + 1;
  const bool back_from_stop =
      now.cycle() == M_see_time.cycle() && M_see_time.stopped() >= 1 && now.stopped() == 0;
  if (!in_sequence && !back_from_stop) {
    std::cerr << "global_world_model " << __LINE__
              << " missed cycles? last updated time = " << M_see_time << " current = " << now
              << std::endl;
  }

  M_time = now;
  noteNormalTimeEnd(now);
  if (now == M_see_time) {
    return;
  }
  M_see_time = now;

  // Take over names, ball and players.
  if (!sensor.teamNameLeft().empty()) {
    M_team_name_left = sensor.teamNameLeft();
  }
  if (!sensor.teamNameRight().empty()) {
    M_team_name_right = sensor.teamNameRight();
  }
  M_ball = sensor.ball();
  mergePlayers(sensor);

  // Analyse the opponents' motion and take over what it concluded.
  M_analyzer.update();
  copyAnalyzedTypes();
}

void GlobalWorldModel::mergePlayers(const GlobalVisualSensor& sensor) {
  // Each player seen again keeps its record (and its address); players not
  // in this view disappear.
  GlobalPlayerCont merged;
  for (const GlobalPlayerObject& seen : sensor.players()) {
    GlobalPlayerCont::iterator it = M_players.begin();
    while (it != M_players.end() && (it->side() != seen.side() || it->unum() != seen.unum())) {
      ++it;
    }
    if (it != M_players.end()) {
      it->update(seen);
      merged.splice(merged.end(), M_players, it);
    } else {
      merged.push_back(seen);
    }
  }
  M_players.swap(merged);

  M_players_left.clear();
  M_players_right.clear();
  for (const GlobalPlayerObject& p : M_players) {
    if (p.side() == LEFT) {
      M_players_left.push_back(&p);
    } else {
      M_players_right.push_back(&p);
    }
  }
}

void GlobalWorldModel::copyAnalyzedTypes() {
  const SideID their_side = M_our_side == LEFT ? RIGHT : LEFT;
  for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
    const int type = M_analyzer.heteroID(unum);
    if (type != -1) {
      playerTypes(their_side)[unum] = type;
    }
  }
}

void GlobalWorldModel::updatePlayMode(const GameMode& mode, const GameTime& now) {
  M_time = now;
  M_game_mode = mode;
  ++M_playmode_count;

  noteNormalTimeEnd(now);

  if (mode.type() == GameMode::PlayOn) {
    M_playon_start_cycle = now.cycle();
  }
}

void GlobalWorldModel::noteNormalTimeEnd(const GameTime& now) {
  // The server grants more freeform messages in the step its time reaches a
  // multiple of the normal time (nr_normal_halfs halves), whatever the play
  // mode: before extra time, before a penalty shoot-out, and again after
  // every further normal time's length. It takes the modulus of a negative
  // length too; a zero length it cannot take, nor can it play.
  const ServerParam& param = ServerParam::i();
  const long normal_time = std::labs(static_cast<long>(param.nrNormalHalfs()) * param.halfCycles());
  if (param.nrNormalHalfs() <= 0 || normal_time == 0) {
    return;
  }
  const long ends = now.cycle() > 0 ? now.cycle() / normal_time : 0;
  // The server adds to a limited allowance only: no limit stays no limit.
  if (ends > M_normal_time_ends && M_freeform_allowed_count > 0) {
    std::cerr << "coach: " << now << " add new freeform allowed" << std::endl;
    M_freeform_allowed_count = addAllowance(M_freeform_allowed_count, param.coachSayCountMax());
  }
  M_normal_time_ends = ends;
}

void GlobalWorldModel::initFreeformCount() {
  M_freeform_allowed_count = ServerParam::i().coachSayCountMax();
}

bool GlobalWorldModel::canSendFreeform() const {
  if (M_freeform_allowed_count >= 0 && M_freeform_send_count >= M_freeform_allowed_count) {
    return false;
  }
  if (M_game_mode.type() != GameMode::PlayOn) {
    return true;
  }

  const long wait_period = ServerParam::i().freeformWaitPeriod();
  const long elapsed = cyclesBetween(M_playon_start_cycle, M_time.cycle());
  if (elapsed > wait_period) {
    // Without a wait period there are no windows to keep to.
    if (wait_period == 0) {
      return true;
    }
    return elapsed % wait_period < ServerParam::i().freeformSendPeriod();
  }
  return false;
}

const GlobalPlayerObject* GlobalWorldModel::getPlayerNearestTo(const Vector2D& point) const {
  const GlobalPlayerObject* nearest = nullptr;
  double min_dist2 = 200000.0;
  for (const GlobalPlayerObject& p : M_players) {
    const double d2 = p.pos().dist2(point);
    if (d2 < min_dist2) {
      min_dist2 = d2;
      nearest = &p;
    }
  }
  return nearest;
}

bool GlobalWorldModel::existKickablePlayer() const {
  for (const GlobalPlayerObject& p : M_players) {
    const PlayerType* type = PlayerTypeSet::i().get(heteroID(p.side(), p.unum()));
    const double kickable_area =
        type ? type->kickableArea() : ServerParam::i().defaultKickableArea();
    if (p.pos().dist2(M_ball.pos()) < kickable_area * kickable_area) {
      return true;
    }
  }
  return false;
}

BallStatus GlobalWorldModel::getBallStatus() const {
  // Fixed field dimensions, with the ball size and goal width in force.
  const double ball_size = ServerParam::i().ballSize();
  // The goal zones span the whole goal mouth, posts included.
  const double goal_half_height =
      ServerParam::i().goalHalfWidth() + ServerParam::DEFAULT_GOAL_POST_RADIUS;
  const double half_length = ServerParam::DEFAULT_PITCH_LENGTH * 0.5;
  const double half_width = ServerParam::DEFAULT_PITCH_WIDTH * 0.5;
  const Size2D goal_size(ServerParam::DEFAULT_GOAL_DEPTH, goal_half_height * 2.0);
  const Rect2D left_goal(
      Vector2D(-half_length - ServerParam::DEFAULT_GOAL_DEPTH - ball_size, -goal_half_height),
      goal_size);
  const Rect2D right_goal(Vector2D(half_length + ball_size, -goal_half_height), goal_size);
  const Rect2D field(Vector2D(-half_length - ball_size * 0.5, -half_width - ball_size * 0.5),
                     Size2D(ServerParam::DEFAULT_PITCH_LENGTH + ball_size,
                            ServerParam::DEFAULT_PITCH_WIDTH + ball_size));

  const Vector2D& ball = M_ball.pos();
  if (left_goal.contains(ball)) {
    return InGoalLeft;
  }
  if (right_goal.contains(ball)) {
    return InGoalRight;
  }
  if (!field.contains(ball)) {
    return OutOfField;
  }
  return InField;
}

std::ostream& GlobalWorldModel::print(std::ostream& os) const {
  os << "coach world " << M_time << '\n';
  os << "Ball: " << M_ball.pos() << ' ' << M_ball.vel() << '\n';
  for (const GlobalPlayerObject& p : M_players) {
    p.print(os) << '\n';
  }
  return os << std::flush;
}

}  // namespace vemo
