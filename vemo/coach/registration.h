#ifndef VEMO_COACH_REGISTRATION_H
#define VEMO_COACH_REGISTRATION_H

#include "vemo/coach/coach_config.h"

namespace vemo {

class EventLog;
class GameMode;
class GameTime;

// A request whose answer the coach waits for: sent again after a number of
// empty wait intervals without it, so that one lost datagram costs a fifth
// of a second, not the match.
struct PendingRequest {
  bool M_waiting = false;
  // Sends so far, the first included.
  int M_attempts = 0;
  // Empty wait intervals since the last send.
  int M_quiet_intervals = 0;

  void sent() {
    M_waiting = true;
    ++M_attempts;
    M_quiet_intervals = 0;
  }
  void answered() { M_waiting = false; }
  // Counts one empty interval; true when the request is due again: first
  // after first intervals, then after twice as many each time, up to most.
  bool due(int first, int most);
};

// What an answer to the registration, before the side, asks of the agent.
enum class RegistrationAnswer {
  Registered,    // the reply gives the side
  PlayersPort,   // the registration went to a player's port
  TrainersPort,  // or to the trainer's
  Held,          // the server holds it, but its reply was lost: the side
                 // comes from the team names
  Waiting,       // the team has no player yet, and is waited for
  Refused,       // reported; the run ends
  Unexpected,    // an init reply without a side; the run ends
  Unreadable,    // no reply the coach understands; the run ends
};

// The coach's registration until the server gives it a side, and the global
// view asked for after it: what the server's answers mean, and when each
// unanswered request goes again. The agent sends what it says.
class Registration {
 public:
  // What a timeout before the side asks of the agent.
  enum class Resend { Nothing, Init, TeamNames, GiveUp };

  // config outlives the registration.
  explicit Registration(const CoachConfig& config) : M_config(config) {}

  // The registration or its eye request was sent.
  void initSent() { M_init.sent(); }
  void eyeSent() { M_eye.sent(); }
  int initAttempts() const { return M_init.M_attempts; }
  int eyeAttempts() const { return M_eye.M_attempts; }
  // A view came, or "(ok eye on)": the eye request is answered.
  void eyeAnswered() { M_eye.answered(); }
  // The side is known: nothing more is asked for the registration.
  void registered() { M_init.answered(); }
  // Whether the server holds the registration though its reply was lost.
  bool held() const { return M_held; }

  // Reads the reply msg, "(init ...)", to a registration without a side yet:
  // side is 'l' or 'r' when Registered. The other ports answer the same
  // registration too: the trainer's with "(init ok)", the players' with
  // "(init SIDE UNUM PLAYMODE)".
  RegistrationAnswer readReply(const char* msg, char& side) const;
  // Reads an error before the side: a refused registration (reported), a
  // wrong port, a sign that the server holds it, or a team waited for.
  RegistrationAnswer readError(const char* msg);
  // Whether msg, before the side, is a message that only a registered coach
  // gets, the first sign that the reply was lost.
  bool showsHeld(const char* msg) const;
  // The server holds the registration; true the first time.
  bool hold();

  // One empty wait interval of interval_msec before the side, waited_msec
  // after the last message: what to send again, if anything.
  Resend awaitSide(int waited_msec, int interval_msec);
  // One empty wait interval after the side: whether the eye request is due.
  bool eyeDue();
  // The one line that says why a coach never registered.
  void reportNeverRegistered() const;
  // At the first view or play mode after the registration, at now in mode:
  // a coach that came after kick-off says what it skipped (standard error
  // and log).
  void checkLateStart(const GameTime& now, const GameMode& mode, EventLog& log);

 private:
  // Whether a team without players is still waited for (wait_for_team);
  // the first call says so on standard output.
  bool waitForTeam();
  // The empty wait intervals that make up msec.
  int resendIntervals(int msec) const;

  const CoachConfig& M_config;
  // The registration until a reply gives the side; the global view from
  // the (eye on) until the first one arrives.
  PendingRequest M_init;
  PendingRequest M_eye;
  // The server holds this coach's registration (it sent what only a
  // registered coach gets) but the reply with the side was lost.
  bool M_held = false;
  // Milliseconds spent waiting for the team's players since the first
  // (error no_such_team); -1 before it.
  long M_team_wait_msec = -1;
  // The first view or play mode after the registration has been looked at.
  bool M_start_checked = false;
};

}  // namespace vemo

#endif
