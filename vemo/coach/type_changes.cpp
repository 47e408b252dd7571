/*
 * Tells our own type changes from the opponent's by which message pattern fits, holds them per
 * uniform number until the side is known, and filters out repeats of our own.
 */
#include "vemo/coach/type_changes.h"

#include <cstdio>

#include "vemo/common/game_time.h"

namespace vemo {

bool readTypeChange(const char* msg, TypeChange& change) {
  change = TypeChange();
  change.own =
      std::sscanf(msg, " ( ok change_player_type %d %d ) ", &change.unum, &change.type) == 2 ||
      std::sscanf(msg, " ( change_player_type %d %d ) ", &change.unum, &change.type) == 2;
  // A broadcast without a type stops the pattern above after one number, so own stays false and
  // type stays -1.
  return change.own || std::sscanf(msg, " ( change_player_type %d ) ", &change.unum) == 1;
}

void TypeChanges::keepBeforeSide(const TypeChange& change) {
  Kept& kept = M_kept[change.unum];
  if (change.own) {
    kept.own_type = change.type;
  } else {
    kept.opponent = true;
  }
}

std::vector<TypeChange> TypeChanges::takeKept() {
  std::vector<TypeChange> changes;
  for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
    Kept& kept = M_kept[unum];
    if (kept.own_type >= 0) {
      changes.push_back({unum, kept.own_type, true});
    }
    if (kept.opponent) {
      changes.push_back({unum, -1, false});
    }
    kept = Kept();
  }
  return changes;
}

bool TypeChanges::isNewOwn(int unum, int type, long cycle) {
  OwnChange& last = M_own[unum];
  // A repeat leaves the stored cycle alone, so the window runs from the first telling.
  if (last.type == type && last.cycle >= 0 &&
      (cycle == last.cycle || isNextCycle(last.cycle, cycle))) {
    return false;
  }
  last = {type, cycle};
  return true;
}

}  // namespace vemo
