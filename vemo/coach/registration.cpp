#include "vemo/coach/registration.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "vemo/coach/event_log.h"
#include "vemo/coach/refusal.h"
#include "vemo/common/game_mode.h"
#include "vemo/common/game_time.h"

namespace vemo {

namespace {

// How long a request goes unanswered before it is first sent again: two
// server cycles. A round trip to the server takes well under a cycle, so an
// answer missing by then was lost. Each later wait is twice the one before,
// up to RESEND_MAX_MSEC, as a UDP client backs off its retransmissions
// (RFC 8085): a server that does not answer is not flooded.
constexpr int RESEND_MSEC = 200;
constexpr int RESEND_MAX_MSEC = 3200;
// How often a team without players is asked for again.
constexpr int TEAM_RETRY_MSEC = 500;

bool startsWith(const char* msg, const char* prefix) {
  return std::strncmp(msg, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

bool PendingRequest::due(int first, int most) {
  if (!M_waiting) {
    return false;
  }
  const int doublings = std::min(std::max(M_attempts - 1, 0), 16);
  const long wait = std::min(static_cast<long>(first) << doublings, static_cast<long>(most));
  return ++M_quiet_intervals >= std::max(wait, 1L);
}

RegistrationAnswer Registration::readReply(const char* msg, char& side) const {
  side = '?';
  int unum = 0;
  int end = 0;
  const int read = std::sscanf(msg, "(init %c ok)%n", &side, &end);
  const bool a_side = side == 'l' || side == 'r';
  if (read == 1 && end > 0 && a_side) {
    return RegistrationAnswer::Registered;
  }
  // (Before protocol 6 the online coach's reply gives no side either.)
  if (startsWith(msg, "(init ok)") && M_config.version() >= 6.0) {
    return RegistrationAnswer::TrainersPort;
  }
  if (a_side && std::sscanf(msg, "(init %c %d ", &side, &unum) == 2) {
    return RegistrationAnswer::PlayersPort;
  }
  return read == 1 ? RegistrationAnswer::Unexpected : RegistrationAnswer::Unreadable;
}

RegistrationAnswer Registration::readError(const char* msg) {
  const Refusal refusal = readRefusal(msg);
  switch (refusal.reason) {
    case RefusalReason::PlayersPort:
      return RegistrationAnswer::PlayersPort;
    case RefusalReason::TrainersPort:
      return RegistrationAnswer::TrainersPort;
    case RefusalReason::OnlyInitAllowedOnInitPort:
      // The real server's answer to a registration sent again from an
      // address it has registered.
      return RegistrationAnswer::Held;
    case RefusalReason::NoSuchTeam:
      if (waitForTeam()) {
        return RegistrationAnswer::Waiting;
      }
      break;
    default:
      break;
  }
  std::cerr << M_config.teamName()
            << " coach: ***ERROR*** the server refused the registration: " << refusal.word
            << std::endl;
  if (refusal.reason == RefusalReason::NoSuchTeam) {
    std::cerr << M_config.teamName() << " coach: no player of team " << M_config.teamName()
              << " is connected; start the team's players first, then the coach." << std::endl;
  }
  return RegistrationAnswer::Refused;
}

bool Registration::showsHeld(const char* msg) const {
  // The server sends its parameters right after the reply to the
  // registration, and only to a coach it has registered.
  return M_init.M_waiting && !M_held &&
         (startsWith(msg, "(server_param ") || startsWith(msg, "(player_param ") ||
          startsWith(msg, "(player_type "));
}

bool Registration::hold() {
  if (M_held) {
    return false;
  }
  M_held = true;
  return true;
}

bool Registration::waitForTeam() {
  const long limit_msec = static_cast<long>(std::max(M_config.waitForTeam(), 0)) * 1000;
  if (limit_msec == 0) {
    return false;
  }
  if (M_team_wait_msec < 0) {
    M_team_wait_msec = 0;
    std::cout << M_config.teamName() << " coach: no player of team " << M_config.teamName()
              << " is connected yet; registering again every half second for up to "
              << M_config.waitForTeam() << " seconds" << std::endl;
  }
  return M_team_wait_msec < limit_msec;
}

int Registration::resendIntervals(int msec) const {
  return std::max(1, msec / std::max(10, M_config.intervalMSec()));
}

Registration::Resend Registration::awaitSide(int waited_msec, int interval_msec) {
  if (waited_msec > static_cast<long long>(M_config.serverWaitSeconds()) * 1000) {
    return Resend::GiveUp;
  }
  // A team not there yet is asked for at an even pace: its answer came.
  const bool waiting_for_team = M_team_wait_msec >= 0;
  if (waiting_for_team) {
    M_team_wait_msec += interval_msec;
  }
  const bool due =
      waiting_for_team
          ? M_init.due(resendIntervals(TEAM_RETRY_MSEC), resendIntervals(TEAM_RETRY_MSEC))
          : M_init.due(resendIntervals(RESEND_MSEC), resendIntervals(RESEND_MAX_MSEC));
  if (!due) {
    return Resend::Nothing;
  }
  return M_held ? Resend::TeamNames : Resend::Init;
}

bool Registration::eyeDue() {
  return M_eye.due(resendIntervals(RESEND_MSEC), resendIntervals(RESEND_MAX_MSEC));
}

void Registration::reportNeverRegistered() const {
  std::cerr << M_config.teamName() << " coach: ***ERROR*** never registered: ";
  if (M_held) {
    std::cerr << "the server at " << M_config.host() << ":" << M_config.port()
              << " holds the registration, but no reply told the side within "
              << M_config.serverWaitSeconds() << " seconds" << std::endl;
    return;
  }
  std::cerr << "no reply from " << M_config.host() << ":" << M_config.port() << " within "
            << M_config.serverWaitSeconds() << " seconds (registrations sent: " << M_init.M_attempts
            << "); is the soccer server running, and is " << M_config.port()
            << " its online-coach port (server::olcoach_port)?" << std::endl;
}

void Registration::checkLateStart(const GameTime& now, const GameMode& mode, EventLog& log) {
  if (M_start_checked) {
    return;
  }
  M_start_checked = true;
  if (now.cycle() <= 0 && mode.type() == GameMode::BeforeKickOff) {
    return;
  }
  std::vector<const char*> skipped;
  std::string what;
  if (M_config.useHetero()) {
    skipped.push_back("substitutions");
    what = "the substitutions before kick-off";
  }
  if (M_config.useTeamGraphic()) {
    skipped.push_back("team_graphic");
    what += what.empty() ? "the team graphic" : " and the team graphic";
  }
  // At the server's time: the world model has not seen this message yet.
  std::cerr << M_config.teamName() << " coach: " << now
            << " ***WARNING*** registered after kick-off" << (what.empty() ? "" : ": skipped ")
            << what << std::endl;
  log.lateRegistration(now, skipped);
}

}  // namespace vemo
