/*
 * Keeps a list of the type changes sent for our players, plus plain counters, and prints them as a
 * summary. Each change is appended when it is made, may then be marked as a refresh, and has its
 * answer updated when one arrives or is given up. Answers carry only player and type, so they are
 * matched to the list by searching it from the newest change back.
 */
#include "vemo/coach/run_summary.h"

namespace vemo {

const char* RunSummary::answerName(Answer answer) {
  switch (answer) {
    case Answer::NOT_SENT:
      return "not sent";
    case Answer::UNANSWERED:
      return "unanswered";
    case Answer::ANSWERED:
      return "answered";
    case Answer::FORGOTTEN:
      return "forgotten";
  }
  return "";
}

void RunSummary::substitution(long cycle, int unum, int type, bool sent) {
  M_changes.push_back({cycle, unum, type, false, sent ? Answer::UNANSWERED : Answer::NOT_SENT});
}

// Marks only the last change recorded, so it has to follow its substitution() call before another
// change is added; otherwise it does nothing.
void RunSummary::refresh(int unum, int type) {
  if (!M_changes.empty() && M_changes.back().unum == unum && M_changes.back().type == type) {
    M_changes.back().refresh = true;
  }
}

// Changes not sent or already answered are passed over. If the same change was sent twice, the
// first answer settles the later entry and the second the earlier one. The pointer leads into
// M_changes and holds only until the next change is appended.
RunSummary::Change* RunSummary::waiting(int unum, int type) {
  for (auto change = M_changes.rbegin(); change != M_changes.rend(); ++change) {
    if (change->unum == unum && change->type == type &&
        (change->answer == Answer::UNANSWERED || change->answer == Answer::FORGOTTEN)) {
      return &*change;
    }
  }
  return nullptr;
}

void RunSummary::substitutionAccepted(int unum, int type) {
  // An answer forgotten may still come: it counts as answered.
  if (Change* change = waiting(unum, type)) {
    change->answer = Answer::ANSWERED;
  }
}

void RunSummary::refreshForgotten(int unum, int type) {
  Change* change = waiting(unum, type);
  // An answered change is never set back to forgotten, since waiting() does not return it.
  if (change && change->answer == Answer::UNANSWERED) {
    change->answer = Answer::FORGOTTEN;
  }
}

void RunSummary::opponentSubstitution() { ++M_opponent_substitutions; }

void RunSummary::determined() { ++M_determined; }

void RunSummary::announcement(bool sent) {
  ++M_announcements;
  if (!sent) {
    ++M_announcements_unsent;
  }
}

void RunSummary::announcementAccepted() { ++M_announcements_accepted; }

// The first warning of a kind creates its entry at zero before count is added.
void RunSummary::warning(const std::string& kind, long count) { M_warnings[kind] += count; }

void RunSummary::print(std::ostream& os, const std::string& head) const {
  long before = 0;
  long before_answered = 0;
  std::string before_open;
  std::string refreshes;
  for (const Change& change : M_changes) {
    const std::string what = "player " + std::to_string(change.unum) + " to type " +
                             std::to_string(change.type) + " " + answerName(change.answer);
    // Tested before the cycle, so a refresh is listed as one even at cycle 0.
    if (change.refresh) {
      refreshes +=
          (refreshes.empty() ? " " : ", ") + what + " (cycle " + std::to_string(change.cycle) + ")";
    } else if (change.cycle == 0) {
      ++before;
      if (change.answer == Answer::ANSWERED) {
        ++before_answered;
      } else {
        // Each open change brings its own leading separator, so the text can follow the count
        // directly: "2, 1 answered; player 5 to type 3 unanswered".
        before_open += "; " + what;
      }
    }
  }
  os << head << "summary: substitutions before kick-off: " << before << ", " << before_answered
     << " answered" << before_open << '\n';
  os << head << "summary: refreshes:" << (refreshes.empty() ? " none" : refreshes) << '\n';
  os << head << "summary: opponents determined: " << M_determined
     << " (substitutions seen: " << M_opponent_substitutions << ")\n";
  os << head << "summary: announcements: " << M_announcements << ", " << M_announcements_accepted
     << " answered";
  if (M_announcements_unsent > 0) {
    os << ", " << M_announcements_unsent << " not sent";
  }
  os << '\n' << head << "summary: warnings:";
  const char* separator = " ";
  // The map yields the kinds in alphabetical order, not in the order they were met.
  for (const auto& warning : M_warnings) {
    os << separator << warning.first << " " << warning.second;
    separator = ", ";
  }
  os << (M_warnings.empty() ? " none" : "") << std::endl;
}

}  // namespace vemo
