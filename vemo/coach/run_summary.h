#ifndef VEMO_COACH_RUN_SUMMARY_H
#define VEMO_COACH_RUN_SUMMARY_H

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace vemo {

// What the coach did in one run, for the lines it prints at the end: its
// substitutions before kick-off and its refreshes with the server's
// answers, the opponents it determined, its announcements and the warnings
// it met, by kind. Fed with the events as they happen, whether or not an
// event log is written.
class RunSummary {
 public:
  // A type change of our player unum was sent (or could not leave) at
  // cycle; one at cycle 0 is made before kick-off.
  void substitution(long cycle, int unum, int type, bool sent);
  // The change was a refresh of a worn-out player.
  void refresh(int unum, int type);
  // The server confirmed that our player unum has the type.
  void substitutionAccepted(int unum, int type);
  // The answer to the refresh of our player unum was given up.
  void refreshForgotten(int unum, int type);
  // Opponent unum changed its type / its type was determined.
  void opponentSubstitution();
  void determined();
  void announcement(bool sent);
  void announcementAccepted();
  // A warning of kind (e.g. "refusal no_subs_left", "resent eye").
  void warning(const std::string& kind, long count = 1);

  // One line each, every one starting with head: the substitutions before
  // kick-off, the refreshes, the opponents, the announcements, the
  // warnings.
  void print(std::ostream& os, const std::string& head) const;

 private:
  enum class Answer { NOT_SENT, UNANSWERED, ANSWERED, FORGOTTEN };
  struct Change {
    long cycle;
    int unum;
    int type;
    bool refresh;
    Answer answer;
  };
  // "answered", "forgotten" and so on.
  static const char* answerName(Answer answer);

  // The last sent change of unum to type not answered yet (a forgotten one
  // may still be).
  Change* waiting(int unum, int type);

  std::vector<Change> M_changes;
  long M_opponent_substitutions = 0;
  long M_determined = 0;
  long M_announcements = 0;
  long M_announcements_unsent = 0;
  long M_announcements_accepted = 0;
  std::map<std::string, long> M_warnings;
};

}  // namespace vemo

#endif
