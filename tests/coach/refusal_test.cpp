/*
 * Checks how a server's refusal line is taken apart into its word, a reason and the command it
 * answers. One table drives readRefusal, a row for each message, and the loop compares the three
 * fields of the returned Refusal. The rows cover the warning and the error form, extra blanks
 * around the word, and words without a reason of their own.
 */
#include "vemo/coach/refusal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vemo::readRefusal;
using vemo::RefusalReason;
using vemo::RefusedCommand;

// Each word of the server is read once and told to the command it answers.
TEST(Refusal, ReadsTheWordAndTheCommandItAnswers) {
  struct Case {
    const char* msg;
    const char* word;
    // Other does not mean that the command is unknown too: out_of_range_player_type has no reason
    // of its own and still answers a Substitution.
    RefusalReason reason;
    RefusedCommand command;
  };
  const Case cases[] = {
      {"(warning no_subs_left)", "no_subs_left", RefusalReason::NoSubsLeft,
       RefusedCommand::Substitution},
      {"(warning  cannot_sub_while_playon )", "cannot_sub_while_playon",
       RefusalReason::CannotSubWhilePlayOn, RefusedCommand::Substitution},
      {"(error out_of_range_player_type)", "out_of_range_player_type", RefusalReason::Other,
       RefusedCommand::Substitution},
      {"(error cannot_say_freeform_while_playon)", "cannot_say_freeform_while_playon",
       RefusalReason::CannotSayFreeformWhilePlayOn, RefusedCommand::Say},
      {"(error said_too_many_freeform_messages)", "said_too_many_freeform_messages",
       RefusalReason::Other, RefusedCommand::Say},
      {"(warning invalid_tile_location)", "invalid_tile_location", RefusalReason::Other,
       RefusedCommand::TeamGraphic},
      {"(error no_such_team)", "no_such_team", RefusalReason::NoSuchTeam,
       RefusedCommand::Registration},
      {"(error no_more_team)", "no_more_team", RefusalReason::PlayersPort,
       RefusedCommand::Registration},
      {"(error connected_offline_coach_without_coach_mode)",
       "connected_offline_coach_without_coach_mode", RefusalReason::TrainersPort,
       RefusedCommand::Registration},
      // Any command may get these: no command's answer.
      {"(error illegal_command_form)", "illegal_command_form", RefusalReason::Other,
       RefusedCommand::Unknown},
      {"(warning no_such_command)", "no_such_command", RefusalReason::Other,
       RefusedCommand::Unknown},
      {"(error ", "", RefusalReason::Other, RefusedCommand::Unknown},
      {"(error no_subs_left_x)", "no_subs_left_x", RefusalReason::Other, RefusedCommand::Unknown},
  };
  for (const Case& c : cases) {
    const vemo::Refusal refusal = readRefusal(c.msg);
    // The word comes back without brackets and blanks; a line cut off after "(error " gives an
    // empty word.
    EXPECT_EQ(refusal.word, c.word) << c.msg;
    EXPECT_EQ(refusal.reason, c.reason) << c.msg;
    // The whole word has to match: no_subs_left_x begins like no_subs_left, yet it answers no
    // command.
    EXPECT_EQ(refusal.command, c.command) << c.msg;
  }
}

}  // namespace
