#ifndef VEMO_COACH_TYPE_CHANGES_H
#define VEMO_COACH_TYPE_CHANGES_H

#include <vector>

#include "vemo/common/uniform_number.h"

namespace vemo {

// One player type change the server tells of.
struct TypeChange {
  int unum = -1;
  // Our own player's new type; -1 for an opponent's change, whose type the
  // server does not tell.
  int type = -1;
  // Our own change: the answer to our command, or the server's broadcast.
  bool own = false;
};

// Reads "(change_player_type UNUM [TYPE])" or "(ok change_player_type UNUM
// TYPE)" into change; false when it cannot be read.
bool readTypeChange(const char* msg, TypeChange& change);

// The type changes as the coach takes them: those that came before its side
// was known, kept for the side the registration gives, and our own, each
// taken once.
class TypeChanges {
 public:
  // Keeps change (of a uniform number) for the side to come: our player's
  // last type, and whether an opponent's change came.
  void keepBeforeSide(const TypeChange& change);
  // The changes kept, by uniform number (our player's before the
  // opponent's), then forgotten.
  std::vector<TypeChange> takeKept();
  // Whether our player unum's change to type, told in cycle, is a new one
  // (then remembered). The server broadcasts a change and answers our
  // command with it at once; either may be lost, and a copy of either may
  // come soon after. A new change of the player waits for the answer to the
  // last one, so the same type in the same cycle or the next is the same
  // change.
  bool isNewOwn(int unum, int type, long cycle);

 private:
  // Per own player, the last change taken: its type and the cycle it came
  // in (-1 for none).
  struct OwnChange {
    int type = -1;
    long cycle = -1;
  };
  PerUnum<OwnChange> M_own;
  struct Kept {
    int own_type = -1;
    bool opponent = false;
  };
  PerUnum<Kept> M_kept;
};

}  // namespace vemo

#endif
