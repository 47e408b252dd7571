#ifndef VEMO_COACH_REFUSAL_H
#define VEMO_COACH_REFUSAL_H

#include <string>

namespace vemo {

// The command of the coach's a refusal answers, as the server's words tell.
enum class RefusedCommand {
  Substitution,  // change_player_type
  Say,           // say, freeform included
  TeamGraphic,
  Registration,  // init: only before a side is known
  Unknown,       // a word any command may get (illegal_command_form), or one not known
};

// The refusals a coach acts on; every other word is Other.
enum class RefusalReason {
  NoSubsLeft,
  NoSuchPlayer,
  NoLeftOfThatType,
  MaxOfThatTypeOnField,
  CannotSubWhilePlayOn,
  CannotSayFreeformWhilePlayOn,
  NoSuchTeam,
  OnlyInitAllowedOnInitPort,
  // Words only the players' or the trainer's port answers a registration
  // with: it was sent to the wrong port.
  PlayersPort,
  TrainersPort,
  Other,
};

// An "(error WORD)" or "(warning WORD)" answer, read once.
struct Refusal {
  // What follows the head up to the closing parenthesis, without blanks.
  std::string word;
  RefusalReason reason = RefusalReason::Other;
  RefusedCommand command = RefusedCommand::Unknown;
};

// Reads msg, an "(error ...)" or "(warning ...)" message, by the words of
// rcssserver 19 (coach.cpp, stadium.cpp).
Refusal readRefusal(const char* msg);

}  // namespace vemo

#endif
