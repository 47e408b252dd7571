/*
 * Turns an error or warning message of the server into a typed refusal: the text between the head
 * and the first closing parenthesis is cut out, trimmed and looked up in a constant table, which
 * gives the reason and the command refused. A word the table lacks still comes back as text, with
 * the defaults Other and Unknown.
 */
#include "vemo/coach/refusal.h"

#include <algorithm>
#include <cstring>

namespace vemo {

namespace {

struct KnownWord {
  const char* word;
  RefusalReason reason;
  RefusedCommand command;
};

// A word with this reason still names its command, so a caller can tell a refused say from a
// refused substitution.
constexpr RefusalReason OTHER = RefusalReason::Other;

const KnownWord S_known_words[] = {
    {"no_subs_left", RefusalReason::NoSubsLeft, RefusedCommand::Substitution},
    {"no_such_player", RefusalReason::NoSuchPlayer, RefusedCommand::Substitution},
    {"no_left_of_that_type", RefusalReason::NoLeftOfThatType, RefusedCommand::Substitution},
    {"max_of_that_type_on_field", RefusalReason::MaxOfThatTypeOnField,
     RefusedCommand::Substitution},
    {"cannot_sub_while_playon", RefusalReason::CannotSubWhilePlayOn, RefusedCommand::Substitution},
    {"cannot_sub_while_penalty_shootouts", OTHER, RefusedCommand::Substitution},
    {"out_of_range_player_type", OTHER, RefusedCommand::Substitution},
    {"cannot_change_goalie", OTHER, RefusedCommand::Substitution},
    {"cannot_say_freeform_while_playon", RefusalReason::CannotSayFreeformWhilePlayOn,
     RefusedCommand::Say},
    {"said_too_many_freeform_messages", OTHER, RefusedCommand::Say},
    {"said_too_many_messages", OTHER, RefusedCommand::Say},
    {"cannot_say_while_playon", OTHER, RefusedCommand::Say},
    {"could_not_parse_say", OTHER, RefusedCommand::Say},
    {"only_before_kick_off", OTHER, RefusedCommand::TeamGraphic},
    {"invalid_tile_location", OTHER, RefusedCommand::TeamGraphic},
    {"invalid_xpm_data", OTHER, RefusedCommand::TeamGraphic},
    {"invalid_tile_size", OTHER, RefusedCommand::TeamGraphic},
    {"no_such_team", RefusalReason::NoSuchTeam, RefusedCommand::Registration},
    {"only_init_allowed_on_init_port", RefusalReason::OnlyInitAllowedOnInitPort,
     RefusedCommand::Registration},
    {"no_more_team", RefusalReason::PlayersPort, RefusedCommand::Registration},
    {"no_more_player_or_goalie_or_illegal_client_version", RefusalReason::PlayersPort,
     RefusedCommand::Registration},
    {"conflict_with_fixed_teamname", RefusalReason::PlayersPort, RefusedCommand::Registration},
    {"connected_offline_coach_without_coach_mode", RefusalReason::TrainersPort,
     RefusedCommand::Registration},
    {"already_have_offline_coach", RefusalReason::TrainersPort, RefusedCommand::Registration},
};

}  // namespace

Refusal readRefusal(const char* msg) {
  Refusal refusal;
  std::string& word = refusal.word;
  // Without a closing parenthesis the word runs to the end of msg, which must be a terminated
  // string, not null.
  const char* end = std::strchr(msg, ')');
  word.assign(msg, end != nullptr ? static_cast<std::size_t>(end - msg) : std::strlen(msg));
  // Drops the head: "(error no_such_team" leaves " no_such_team". With no blank at all, the whole
  // text goes and the word is empty.
  word.erase(0, std::min(word.find(' '), word.size()));
  // For a word of blanks only, npos + 1 wraps to 0 and everything is erased.
  word.erase(word.find_last_not_of(" \t\r\n") + 1);
  word.erase(0, word.find_first_not_of(" \t\r\n"));
  for (const KnownWord& known : S_known_words) {
    if (word == known.word) {
      refusal.reason = known.reason;
      refusal.command = known.command;
      break;
    }
  }
  return refusal;
}

}  // namespace vemo
