#include "vemo/common/game_mode.h"

#include <climits>
#include <cstdlib>
#include <iostream>
#include <map>

namespace vemo {

namespace {

using ModeEntry = std::pair<GameMode::Type, SideID>;

// The referee's play-mode words; built on first use and kept until exit.
class PlayModeTable {
 public:
  static const PlayModeTable& instance() {
    static const PlayModeTable S_table;
    return S_table;
  }

  // The (type, side) of word, or null when word is not in the table.
  const ModeEntry* find(const std::string& word) const {
    const auto it = M_modes.find(word);
    return it == M_modes.end() ? nullptr : &it->second;
  }

 private:
  PlayModeTable() {
    M_modes = {
        {"before_kick_off", {GameMode::BeforeKickOff, NEUTRAL}},
        {"time_over", {GameMode::TimeOver, NEUTRAL}},
        {"play_on", {GameMode::PlayOn, NEUTRAL}},
        {"drop_ball", {GameMode::PlayOn, NEUTRAL}},
        {"half_time", {GameMode::HalfTime, NEUTRAL}},
        {"time_extended", {GameMode::TimeExtended, NEUTRAL}},
        {"time_up_without_a_team", {GameMode::TimeOver, NEUTRAL}},
        {"time_up", {GameMode::TimeOver, NEUTRAL}},
        // A foul is a free kick for the other side.
        {"foul_l", {GameMode::FreeKick, RIGHT}},
        {"foul_r", {GameMode::FreeKick, LEFT}},
        {"penalty_winner_l", {GameMode::TimeOver, NEUTRAL}},
        {"penalty_winner_r", {GameMode::TimeOver, NEUTRAL}},
        {"penalty_draw", {GameMode::TimeOver, NEUTRAL}},
    };
    const std::pair<const char*, GameMode::Type> sided[] = {
        {"kick_off", GameMode::KickOff},
        {"kick_in", GameMode::KickIn},
        {"free_kick", GameMode::FreeKick},
        {"corner_kick", GameMode::CornerKick},
        {"goal_kick", GameMode::GoalKick},
        {"offside", GameMode::OffSide},
        {"back_pass", GameMode::BackPass},
        {"free_kick_fault", GameMode::FreeKickFault},
        {"catch_fault", GameMode::CatchFault},
        {"indirect_free_kick", GameMode::IndFreeKick},
        {"penalty_setup", GameMode::PenaltySetup},
        {"penalty_ready", GameMode::PenaltyReady},
        {"penalty_taken", GameMode::PenaltyTaken},
        {"penalty_miss", GameMode::PenaltyMiss},
        {"penalty_score", GameMode::PenaltyScore},
        {"goalie_catch_ball", GameMode::GoalieCatch},
        {"penalty_onfield", GameMode::PenaltyOnfield},
        {"penalty_foul", GameMode::PenaltyFoul},
    };
    for (const auto& [stem, type] : sided) {
      M_modes[std::string(stem) + "_l"] = {type, LEFT};
      M_modes[std::string(stem) + "_r"] = {type, RIGHT};
    }
  }

  std::map<std::string, ModeEntry> M_modes;
};

// The text of each mode type, indexed by its number.
const char* const TYPE_TEXTS[GameMode::MaxType + 1] = {
    " before_kick_off",      // 0
    " game_over",            // 1
    " play_on",              // 2
    " kick_off",             // 3
    " kick_in",              // 4
    " free_kick",            // 5
    " corner_kick",          // 6
    " goal_kick",            // 7
    "goal_?",                // 8
    " offside",              // 9
    " Unexpected playmode",  // 10
    " half_time",            // 11
    " Unexpected playmode",  // 12
    " Unexpected playmode",  // 13
    " Unexpected playmode",  // 14
    " Unexpected playmode",  // 15
    " Unexpected playmode",  // 16
    " Unexpected playmode",  // 17
    " back_pass",            // 18
    " free_kick_fault",      // 19
    " catch_fault",          // 20
    " indirect_free_kick",   // 21
    " penalty_setup_",       // 22
    " penalty_ready",        // 23
    "penalty_taken",         // 24
    "penalty_miss",          // 25
    "penalty_score",         // 26
    "penalty_onfield_l",     // 27
    "penalty_foul_l",        // 28
    " goalie_catch",         // 29
    " time_extend",          // 30
    " Unexpected playmode",  // 31
};

// Reads the leading decimal integer of text ("3", "12abc"); text without
// digits reads as 0 and values beyond the int range are clamped.
int leadingScore(const char* text) {
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX) {
    return INT_MAX;
  }
  if (value < INT_MIN) {
    return INT_MIN;
  }
  return static_cast<int>(value);
}

}  // namespace

GameMode::GameMode()
    : M_time(-1, 0), M_type(BeforeKickOff), M_side(NEUTRAL), M_score_left(0), M_score_right(0) {}

std::pair<GameMode::Type, SideID> GameMode::parse(const std::string& word) {
  if (const ModeEntry* entry = PlayModeTable::instance().find(word)) {
    return *entry;
  }
  // Goal words carry the scoring team's new score after "goal_l_" or
  // "goal_r_". A bare "goal_l" has no score to record, so the score is kept.
  const bool left = word.compare(0, 6, "goal_l") == 0;
  if (left || word.compare(0, 6, "goal_r") == 0) {
    if (word.size() > 6) {
      int& score = left ? M_score_left : M_score_right;
      score = word.size() > 7 ? leadingScore(word.c_str() + 7) : 0;
    }
    return {Goal, left ? LEFT : RIGHT};
  }
  return {MaxType, NEUTRAL};
}

bool GameMode::update(const std::string& word, const GameTime& now) {
  const auto [type, side] = parse(word);
  if (type == MaxType) {
    return false;
  }
  // The free kick that follows a goalie catch in the same step keeps the
  // catch's name, so the catch stays visible to the decision step.
  const bool catch_free_kick =
      M_type == GoalieCatch && type == FreeKick && side == M_side && M_time == now;
  if (!catch_free_kick) {
    M_type = type;
    M_side = side;
  }
  M_time = now;
  return true;
}

bool GameMode::stopsServerCycle(const std::string& word) {
  return word == "foul_charge_l" || word == "foul_charge_r" || word == "foul_push_l" ||
         word == "foul_push_r" || word == "illegal_defense_l" || word == "illegal_defense_r";
}

bool GameMode::isServerCycleStoppedMode() const {
  switch (M_type) {
    case BeforeKickOff:
    case Goal:
    case OffSide:
    case BackPass:
    case FreeKickFault:
    case CatchFault:
      return true;
    default:
      return false;
  }
}

bool GameMode::isOurSetPlay(SideID our_side) const {
  switch (M_type) {
    case KickOff:
    case KickIn:
    case FreeKick:
    case CornerKick:
    case GoalKick:
    case IndFreeKick:
    case GoalieCatch:
      return M_side == our_side;
    // These modes are named after the side that committed the fault.
    case OffSide:
    case BackPass:
    case FreeKickFault:
    case CatchFault:
      return M_side != our_side;
    default:
      return false;
  }
}

int GameMode::getServerPlayMode() const {
  const int type = M_type;
  const int right = M_side == LEFT ? 0 : 1;
  if (type <= PlayOn) {
    return type + 1;
  }
  if (type <= Goal) {
    return 2 * type - 2 + right;
  }
  // Code 16 belongs to no mode, so the next two-sided block starts at 17.
  if (type <= 10) {
    return 2 * type - 1 + right;
  }
  if (type <= 13) {
    return type + 10;
  }
  if (type <= PenaltyScore) {
    return 24 + 2 * (type - 14) + right;
  }
  return 50;
}

std::ostream& GameMode::print(std::ostream& os) const {
  const int type = M_type;
  os << M_time << (0 <= type && type <= MaxType ? TYPE_TEXTS[type] : TYPE_TEXTS[MaxType]);
  switch (M_side) {
    case LEFT:
      os << " Left";
      break;
    case RIGHT:
      os << " Right";
      break;
    case NEUTRAL:
      os << " Neutral";
      break;
    default:
      os << " Unknown Side";
      break;
  }
  return os << std::endl;
}

}  // namespace vemo
