#include "vemo/coach/run_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using vemo::RunSummary;

std::string printed(const RunSummary& summary) {
  std::ostringstream os;
  summary.print(os, "T coach: [6000, 0] ");
  return os.str();
}

TEST(RunSummary, NothingDoneSaysSo) {
  EXPECT_EQ(printed(RunSummary()),
            "T coach: [6000, 0] summary: substitutions before kick-off: 0, 0 answered\n"
            "T coach: [6000, 0] summary: refreshes: none\n"
            "T coach: [6000, 0] summary: opponents determined: 0 (substitutions seen: 0)\n"
            "T coach: [6000, 0] summary: announcements: 0, 0 answered\n"
            "T coach: [6000, 0] summary: warnings: none\n");
}

// Each change is matched with its own answer: by player and type, the
// latest sent first; a change never answered, forgotten or not sent says so.
TEST(RunSummary, TellsEachSubstitutionWithItsAnswer) {
  RunSummary summary;
  summary.substitution(0, 9, 8, true);
  summary.substitution(0, 10, 11, true);
  summary.substitution(0, 11, 4, true);
  summary.substitutionAccepted(10, 11);
  summary.substitutionAccepted(9, 8);
  // An answer of a type not asked for is no answer.
  summary.substitutionAccepted(11, 5);

  summary.substitution(2034, 4, 7, true);
  summary.refresh(4, 7);
  summary.substitution(3100, 5, 12, true);
  summary.refresh(5, 12);
  summary.refreshForgotten(5, 12);
  summary.substitution(4000, 6, 13, false);
  summary.refresh(6, 13);
  summary.substitution(4500, 2, 14, true);
  summary.refresh(2, 14);
  summary.substitutionAccepted(4, 7);
  // A substitution after kick-off that is no refresh is not listed.
  summary.substitution(4600, 3, 15, true);

  summary.opponentSubstitution();
  summary.opponentSubstitution();
  summary.determined();
  summary.announcement(true);
  summary.announcement(true);
  summary.announcement(false);
  summary.announcementAccepted();
  summary.warning("refusal no_subs_left");
  summary.warning("resent eye", 2);
  summary.warning("refusal no_subs_left");

  EXPECT_EQ(printed(summary),
            "T coach: [6000, 0] summary: substitutions before kick-off: 3, 2 answered; player 11 "
            "to type 4 unanswered\n"
            "T coach: [6000, 0] summary: refreshes: player 4 to type 7 answered (cycle 2034), "
            "player 5 to type 12 forgotten (cycle 3100), player 6 to type 13 not sent (cycle "
            "4000), player 2 to type 14 unanswered (cycle 4500)\n"
            "T coach: [6000, 0] summary: opponents determined: 1 (substitutions seen: 2)\n"
            "T coach: [6000, 0] summary: announcements: 3, 1 answered, 1 not sent\n"
            "T coach: [6000, 0] summary: warnings: refusal no_subs_left 2, resent eye 2\n");
}

}  // namespace
