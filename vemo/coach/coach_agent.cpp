#include "vemo/coach/coach_agent.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "vemo/coach/coach_audio_sensor.h"
#include "vemo/coach/coach_clock.h"
#include "vemo/coach/coach_command.h"
#include "vemo/coach/coach_options.h"
#include "vemo/coach/command_sender.h"
#include "vemo/coach/condition_hearing.h"
#include "vemo/coach/event_log.h"
#include "vemo/coach/global_visual_sensor.h"
#include "vemo/coach/log_names.h"
#include "vemo/coach/missing_parameters.h"
#include "vemo/coach/parameter_receipt.h"
#include "vemo/coach/player_condition.h"
#include "vemo/coach/registration.h"
#include "vemo/coach/run_summary.h"
#include "vemo/coach/refusal.h"
#include "vemo/coach/text_scan.h"
#include "vemo/coach/type_changes.h"
#include "vemo/common/audio_memory.h"
#include "vemo/common/basic_client.h"
#include "vemo/common/game_mode.h"
#include "vemo/common/game_time.h"
#include "vemo/common/logger.h"
#include "vemo/common/player_param.h"
#include "vemo/common/player_type.h"
#include "vemo/common/say_message_parser.h"
#include "vemo/common/server_param.h"
#include "vemo/common/team_graphic.h"
#include "vemo/common/uniform_number.h"
#include "vemo/param/param_map.h"

namespace vemo {

namespace {

bool startsWith(const char* msg, const char* prefix) {
  return std::strncmp(msg, prefix, std::strlen(prefix)) == 0;
}

// A server message as a report shows it: its first 80 characters, bytes
// outside printable ASCII as \xHH (a datagram inflates to megabytes).
std::string shown(const char* msg) { return excerpt(msg, std::strlen(msg)); }

}  // namespace

// The dispatcher's state: the coach's clock, the referee's play mode and the
// two sensors.
class CoachAgentImpl {
 public:
  explicit CoachAgentImpl(const CoachConfig& config)
      : M_help_requested(false),
        M_start_failed(false),
        M_think_received(false),
        M_last_decision_time(-1, 0),
        M_condition_logged(-1),
        M_match_unfinished(false),
        M_log_names(config),
        M_registration(config),
        M_tile_send_time(-1, 0),
        M_tile_send_count(0) {}

  bool M_help_requested;
  bool M_start_failed;
  bool M_think_received;
  GameTime M_last_decision_time;
  CoachClock M_clock;
  GameMode M_game_mode;
  GlobalVisualSensor M_visual_sensor;
  CoachAudioSensor M_audio_sensor;
  EventLog M_event_log;
  PlayerConditionEstimator M_condition;
  // What our players say of their condition, for M_condition.
  ConditionHearing M_hearing;
  // The cycle of the last condition record in the event log; -1 for none.
  long M_condition_logged;

  // The server went silent before the match's end.
  bool M_match_unfinished;
  // The paths of this run's logs.
  LogNames M_log_names;

  // What was last said of the missing parameter messages.
  MissingParameters M_missing_parameters;

  // The registration and its pending requests until the side is known.
  Registration M_registration;

  // The type changes kept before the side, and our own taken.
  TypeChanges M_type_changes;

  // The per-time limit of tile uploads: attempts counted at the send time.
  GameTime M_tile_send_time;
  int M_tile_send_count;

  // Writes and sends the commands.
  CommandSender M_commands;
};

CoachAgent::CoachAgent() : M_impl(new CoachAgentImpl(M_config)) {
  M_worldmodel.setAudioMemory(std::make_shared<AudioMemory>());
  // The condition estimate's own ears, whatever else the strategy hears.
  M_impl->M_hearing.addParsers(M_impl->M_audio_sensor);
}

CoachAgent::~CoachAgent() = default;

const GlobalVisualSensor& CoachAgent::visualSensor() const { return M_impl->M_visual_sensor; }

const CoachAudioSensor& CoachAgent::audioSensor() const { return M_impl->M_audio_sensor; }

const PlayerConditionEstimator& CoachAgent::condition() const { return M_impl->M_condition; }

const GameTime& CoachAgent::currentTime() const { return M_impl->M_clock.now(); }

const GameTime& CoachAgent::lastDecisionTime() const { return M_impl->M_last_decision_time; }

const GameMode& CoachAgent::gameMode() const { return M_impl->M_game_mode; }

EventLog& CoachAgent::eventLog() { return M_impl->M_event_log; }

void CoachAgent::addSayMessageParser(std::shared_ptr<SayMessageParser> parser) {
  M_impl->M_audio_sensor.addParser(parser);
}

void CoachAgent::removeSayMessageParser(char header) {
  M_impl->M_audio_sensor.removeParser(header);
}

void CoachAgent::clearServerAlive() {
  if (M_client) {
    M_client->setServerAlive(false);
  }
}

std::ostream& CoachAgent::printHead(std::ostream& os) const {
  return os << M_config.teamName() << " coach: " << M_worldmodel.time();
}

//
// Lifecycle
//

bool CoachAgent::initImpl(CmdLineParser& cmd_parser) {
  ParamMap strategy_param_map("Strategy options");
  createStrategyParamMap(strategy_param_map);
  const OptionsRead read = readCoachOptions(cmd_parser, M_config, strategy_param_map);
  M_impl->M_help_requested = read == OptionsRead::Help;
  if (read != OptionsRead::Read) {
    return false;
  }
  if (M_config.debug()) {
    setDebugLevels(M_config, &M_worldmodel.time());
  }
  if (M_config.offlineClientMode() && M_client) {
    M_client->setClientMode(BasicClient::OFFLINE);
  }
  return true;
}

bool CoachAgent::helpRequested() const { return M_impl->M_help_requested; }

bool CoachAgent::handleStart() {
  if (!M_client || (M_config.eventLogging() && !openEventLog())) {
    return false;
  }
  if (M_config.host().empty()) {
    std::cerr << M_config.teamName() << " coach: ***ERROR*** coach: server host name is empty"
              << std::endl;
    failStart("start_failed");
    return false;
  }
  if (!M_client->connectTo(M_config.host().c_str(), M_config.port(), M_config.intervalMSec())) {
    std::cerr << M_config.teamName() << " coach: ***ERROR*** Failed to connect." << std::endl;
    failStart("connect_failed");
    return false;
  }
  if (M_config.offlineLogging() && !openOfflineLog()) {
    return false;
  }
  sendInitCommand();
  return true;
}

bool CoachAgent::handleStartOffline() {
  if (!M_client || (M_config.eventLogging() && !openEventLog()) || !openOfflineLog()) {
    return false;
  }
  // The log was written after a registration: a lost reply is made up as
  // it was online.
  M_impl->M_registration.initSent();
  M_client->setServerAlive(true);
  return true;
}

void CoachAgent::sendInitCommand() {
  if (!M_client || !M_client->isServerAlive()) {
    std::cerr << M_config.teamName() << " coach: server is not alive" << std::endl;
    return;
  }
  const bool with_name = M_config.useCoachName() && !M_config.coachName().empty();
  const CoachInitCommand com(M_config.teamName(), M_config.version(),
                             with_name ? M_config.coachName() : std::string());
  if (!sendCommand(com)) {
    std::cerr << M_config.teamName() << " coach: Failed to init coach...\nExit ..." << std::endl;
    failStart("registration_failed");
    return;
  }
  M_impl->M_registration.initSent();
}

void CoachAgent::analyzeInit(const char* msg) {
  // A second reply answers a registration sent again: the first one stands.
  if (M_worldmodel.ourSide() != NEUTRAL) {
    return;
  }
  char side = '?';
  const RegistrationAnswer answer = M_impl->M_registration.readReply(msg, side);
  takeRegistrationAnswer(answer, side, msg);
}

void CoachAgent::takeRegistrationAnswer(RegistrationAnswer answer, char side, const char* msg) {
  switch (answer) {
    case RegistrationAnswer::Registered:
      completeRegistration(side);
      return;
    case RegistrationAnswer::PlayersPort:
      failOnWrongPort("player's", msg);
      return;
    case RegistrationAnswer::TrainersPort:
      failOnWrongPort("trainer's", msg);
      return;
    case RegistrationAnswer::Held:
      holdRegistration();
      return;
    case RegistrationAnswer::Waiting:
      return;
    case RegistrationAnswer::Refused:
      failStart("registration_refused");
      return;
    case RegistrationAnswer::Unexpected:
      printHead(std::cerr) << " received unexpected init message. " << shown(msg) << std::endl;
      break;
    case RegistrationAnswer::Unreadable:
      break;
  }
  failStart("registration_failed");
}

void CoachAgent::failOnWrongPort(const char* whose, const char* msg) {
  std::cerr << M_config.teamName() << " coach: ***ERROR*** registered on a " << whose
            << " port: " << M_config.host() << ":" << M_config.port() << " answered ["
            << shown(msg) << "]; give the server's online-coach port (server::olcoach_port, 6002"
            << " by default)" << std::endl;
  // What registered there is let go at once, so that it holds no place.
  sendCommand(CoachByeCommand());
  failStart("wrong_port");
}

void CoachAgent::completeRegistration(char side) {
  M_impl->M_registration.registered();
  M_worldmodel.init(side == 'l' ? LEFT : RIGHT, static_cast<int>(M_config.version()));
  M_worldmodel.setAnalyzeMotion(M_config.analyzeMotion());
  M_impl->M_event_log.registered(M_impl->M_clock.now(), M_config.teamName(), side,
                                 M_config.version());
  takeChangesBeforeSide();

  if (M_config.debug() && !openDebugLog()) {
    return;
  }
  if (M_config.useEye()) {
    doEye(true);
    M_impl->M_registration.eyeSent();
  }
  if (M_config.hearSay()) {
    M_impl->M_audio_sensor.setTeamName(M_config.teamName());
    M_impl->M_audio_sensor.setSayReports(M_config.sayReports());
  }
  if (1 <= M_config.compression() && M_config.compression() <= 9) {
    // The client switches only when the server confirms.
    sendCommand(CoachCompressionCommand(M_config.compression()));
  }
}

void CoachAgent::holdRegistration() {
  if (!M_impl->M_registration.hold()) {
    return;
  }
  printHead(std::cout) << " the server holds the registration but its reply was lost;"
                       << " asking for the team names to learn the side" << std::endl;
  doTeamNames();
}

void CoachAgent::analyzeRegistrationError(const char* msg) {
  takeRegistrationAnswer(M_impl->M_registration.readError(msg), '?', msg);
}

void CoachAgent::handleTimeout(int, int waited_msec) {
  if (!M_client) {
    std::cerr << "CoachAgent::handleTimeout(). Client is not registered." << std::endl;
    return;
  }
  // Until the server gives a side there is nothing to decide, and every
  // command but the registration would be taken for one.
  if (M_worldmodel.ourSide() == NEUTRAL) {
    awaitRegistration(waited_msec);
    return;
  }

  // In 64 bits: the limit comes from the options and may be large.
  const long long wait_limit_msec = static_cast<long long>(M_config.serverWaitSeconds()) * 1000;
  if (waited_msec > wait_limit_msec) {
    if (M_config.useEye() || waited_msec > wait_limit_msec * 2) {
      std::cout << M_config.teamName() << " coach: waited " << waited_msec / 1000
                << " seconds. server down??" << std::endl;
      clearServerAlive();
      noteSilentEnd();
      return;
    }
    doCheckBall();
  }
  Registration& registration = M_impl->M_registration;
  if (registration.eyeDue()) {
    doEye(true);
    registration.eyeSent();
    M_impl->M_event_log.resent(M_impl->M_clock.now(), "eye", registration.eyeAttempts());
  }

  if (M_impl->M_last_decision_time != M_impl->M_clock.now() &&
      (M_impl->M_visual_sensor.time() == M_impl->M_clock.now() ||
       waited_msec >= static_cast<long long>(ServerParam::i().slowDownFactor()) * 20)) {
    dlog.addText(Logger::SYSTEM, "----- TIMEOUT DECISION !! [%d]ms from last sensory", waited_msec);
    action();
  }
}

void CoachAgent::awaitRegistration(int waited_msec) {
  Registration& registration = M_impl->M_registration;
  switch (registration.awaitSide(waited_msec, M_client->intervalMSec())) {
    case Registration::Resend::GiveUp:
      registration.reportNeverRegistered();
      failStart("never_registered");
      return;
    case Registration::Resend::TeamNames:
      doTeamNames();
      registration.initSent();
      M_impl->M_event_log.resent(M_impl->M_clock.now(), "team_names", registration.initAttempts());
      return;
    case Registration::Resend::Init:
      sendInitCommand();
      if (M_client->isServerAlive()) {
        M_impl->M_event_log.resent(M_impl->M_clock.now(), "init", registration.initAttempts());
      }
      return;
    case Registration::Resend::Nothing:
      return;
  }
}

void CoachAgent::noteSilentEnd() {
  // A server that stops after the match's last cycle lost no more than its
  // time_over.
  const ServerParam& param = ServerParam::i();
  const long end = static_cast<long>(param.halfCycles()) * param.nrNormalHalfs();
  const long cycle = M_impl->M_clock.now().cycle();
  if (end > 0 && cycle >= end) {
    M_impl->M_event_log.noteEnd("server_silent", 0);
    return;
  }
  M_impl->M_match_unfinished = true;
  const int status = M_config.unfinishedMatchStatus();
  M_impl->M_event_log.noteEnd("server_silent", status);
  std::cerr << M_config.teamName() << " coach: " << M_impl->M_clock.now()
            << " ***ERROR*** the server went silent at cycle " << cycle
            << ", before the match's end at cycle " << end << ": exit status " << status
            << std::endl;
}

bool CoachAgent::matchUnfinished() const { return M_impl->M_match_unfinished; }

void CoachAgent::handleExit() { finalize(); }

void CoachAgent::finalize() {
  if (M_client && M_client->isServerAlive()) {
    sendByeCommand();
  }
  // At the coach's clock: the world model stops at the last view.
  std::ostringstream head;
  head << M_config.teamName() << " coach: " << M_impl->M_clock.now() << ' ';
  const CoachAudioSensor& audio = M_impl->M_audio_sensor;
  audio.reportUnreadMessages(std::cerr, head.str());
  // A coach that never got in did nothing to sum up.
  if (M_config.summary() && M_worldmodel.ourSide() != NEUTRAL) {
    // A copy: the unread messages count once however often this runs.
    RunSummary summary = M_impl->M_event_log.summary();
    long unread = 0;
    for (int unum = 1; unum <= 11; ++unum) {
      unread += audio.unreadCount(unum);
    }
    if (unread > 0) {
      summary.warning("unreadable say messages", unread);
    }
    summary.print(std::cout, head.str());
  }
  std::cout << M_config.teamName() << " coach: finished." << std::endl;
  M_impl->M_event_log.end(M_impl->M_clock.now(), BasicClient::S_shutdown_requested != 0);
}

bool CoachAgent::startFailed() const { return M_impl->M_start_failed; }

void CoachAgent::failStart(const char* reason) {
  M_impl->M_start_failed = true;
  M_impl->M_event_log.noteEnd(reason, 1);
  clearServerAlive();
}

void CoachAgent::sendByeCommand() {
  sendCommand(CoachByeCommand());
  clearServerAlive();
}

std::string CoachAgent::debugLogPath() const {
  return M_impl->M_log_names.path(M_config.debugLogExt());
}

std::string CoachAgent::offlineLogPath() const {
  return M_impl->M_log_names.offlineLog(M_client && M_client->clientMode() == BasicClient::OFFLINE);
}

bool CoachAgent::overwritesReplayedLog(const std::string& path) {
  if (!M_client || M_client->clientMode() != BasicClient::OFFLINE) {
    return false;
  }
  std::error_code error;
  const std::string replayed = offlineLogPath();
  if (path != replayed && !std::filesystem::equivalent(path, replayed, error)) {
    return false;
  }
  std::cerr << M_config.teamName() << " coach: " << M_impl->M_clock.now()
            << " ***ERROR*** the log [" << path
            << "] is the offline client log being replayed; a replay never writes over it"
            << std::endl;
  failStart("start_failed");
  return true;
}

std::string CoachAgent::eventLogPath() const { return M_impl->M_log_names.path(".jsonl"); }

bool CoachAgent::openDebugLog() {
  const std::string path = debugLogPath();
  if (overwritesReplayedLog(path)) {
    return false;
  }
  dlog.open(path);
  if (!dlog.isOpen()) {
    std::cerr << M_config.teamName() << " coach: "
              << " Failed to open the debug log file [" << path << "]" << std::endl;
    failStart("debug_log_failed");
    return false;
  }
  return true;
}

bool CoachAgent::openOfflineLog() {
  const std::string path = offlineLogPath();
  if (!M_client || !M_client->openOfflineLog(path)) {
    std::cerr << "Failed to open the offline client log file [" << path << "]" << std::endl;
    failStart("start_failed");
    return false;
  }
  return true;
}

bool CoachAgent::openEventLog() {
  const std::string path = eventLogPath();
  if (overwritesReplayedLog(path)) {
    return false;
  }
  if (!M_impl->M_event_log.open(path)) {
    std::cerr << M_config.teamName() << " coach: " << M_impl->M_clock.now()
              << " ***ERROR*** Failed to open the event log file [" << path << "]" << std::endl;
    failStart("start_failed");
    return false;
  }
  return true;
}

//
// Message dispatch
//

void CoachAgent::handleMessage() {
  if (!M_client) {
    std::cerr << "CoachAgent::handleMessage(). Client is not registered." << std::endl;
    return;
  }

  const GameTime start_time = M_impl->M_clock.now();
  int count = 0;
  // Once the coach has said goodbye (the game ended in this batch), the rest
  // of the batch is left unread: the server's time_over and (think) after
  // time_up would otherwise draw a second (bye) and a (done) after it.
  while (M_client->isServerAlive()) {
    const int level = M_client->compressionLevel();
    if (M_client->recvMessage() <= 0) {
      break;
    }
    noteCompressionSwitch(level);
    ++count;
    parse(M_client->message());
  }

  const GameTime& now = M_impl->M_clock.now();
  if (start_time.cycle() < LONG_MAX && now.cycle() > start_time.cycle() + 1 &&
      start_time.stopped() == 0 && now.stopped() == 0) {
    std::cerr << M_config.teamName() << " coach: parser used several steps -- missed an action!  "
              << "received" << count << " messages     start time=" << start_time
              << " end time=" << now << std::endl;
  }

  if (M_impl->M_think_received && M_client->isServerAlive()) {
    action();
  }
}

void CoachAgent::noteCompressionSwitch(int level_before) {
  const int level = M_client->compressionLevel();
  if ((level_before > 0) == (level > 0)) {
    return;
  }
  if (level > 0) {
    printHead(std::cerr)
        << " ***WARNING*** a compressed datagram arrived while compression was off:"
        << " compression taken as on, at level " << level << std::endl;
  } else {
    printHead(std::cerr) << " ***WARNING*** a plain datagram arrived while compression was on:"
                         << " compression taken as off" << std::endl;
  }
  M_impl->M_event_log.compressionDetected(M_impl->M_clock.now(), level > 0);
}

void CoachAgent::handleMessageOffline() {
  if (!M_client) {
    std::cerr << "CoachAgent::handleMessageOffline(). Client is not registered." << std::endl;
    return;
  }
  if (M_client->recvMessage() > 0) {
    parse(M_client->message());
  } else if (!M_client->isServerAlive()) {
    M_impl->M_event_log.noteEnd("log_end", 0);
  }
  if (M_impl->M_think_received) {
    dlog.addText(Logger::SYSTEM, "coach_agent: Got think message: decide action");
    action();
  }
}

void CoachAgent::parse(const char* msg) {
  // Only a player gets its body's sense: the registration went to a
  // player's port, and its reply was lost.
  if (M_worldmodel.ourSide() == NEUTRAL && startsWith(msg, "(sense_body ")) {
    failOnWrongPort("player's", msg);
    return;
  }
  noteHeldRegistration(msg);
  if (startsWith(msg, "(think)")) {
    M_impl->M_think_received = true;
    return;
  }
  // The reader of each kind of message, by the message's head.
  static const struct {
    const char* head;
    void (CoachAgent::*analyze)(const char*);
  } S_readers[] = {
      {"(see_global ", &CoachAgent::analyzeSeeGlobal},
      {"(hear ", &CoachAgent::analyzeHear},
      {"(change_player_type ", &CoachAgent::analyzeChangePlayerType},
      {"(clang ", &CoachAgent::analyzeCLangVer},
      {"(player_type ", &CoachAgent::analyzePlayerType},
      {"(player_param ", &CoachAgent::analyzePlayerParam},
      {"(server_param ", &CoachAgent::analyzeServerParam},
      {"(ok ", &CoachAgent::analyzeOK},
      {"(error ", &CoachAgent::analyzeError},
      {"(warning ", &CoachAgent::analyzeWarning},
      {"(score ", &CoachAgent::analyzeScore},
      {"(init ", &CoachAgent::analyzeInit},
      {"(include ", &CoachAgent::analyzeInclude},
  };
  for (const auto& reader : S_readers) {
    if (startsWith(msg, reader.head)) {
      (this->*reader.analyze)(msg);
      return;
    }
  }
  printHead(std::cerr) << " received unsupported Message : [" << shown(msg) << "] ("
                       << std::strlen(msg) << " characters)" << std::endl;
}

void CoachAgent::noteHeldRegistration(const char* msg) {
  if (M_worldmodel.ourSide() == NEUTRAL && M_impl->M_registration.showsHeld(msg)) {
    holdRegistration();
  }
}

bool CoachAgent::analyzeCycle(const char* msg, bool by_see_global) {
  // "(%15s %ld ": a keyword longer than 15 characters runs on into the number.
  const char* p = msg;
  std::string_view keyword;
  long cycle = 0;
  if (!scanLiteral(p, "(") || !scanToken(p, 15, keyword) || !scanLong(p, cycle)) {
    std::cerr << M_config.teamName() << " coach:" << M_worldmodel.time()
              << " ***ERROR*** failed to parse time msg=[" << shown(msg) << "]" << std::endl;
    return false;
  }
  M_impl->M_clock.advance(cycle, by_see_global);
  return true;
}

void CoachAgent::analyzeSeeGlobal(const char* msg) {
  if (!analyzeCycle(msg, true)) {
    return;
  }
  M_impl->M_registration.eyeAnswered();
  checkLateRegistration();
  GlobalVisualSensor& sensor = M_impl->M_visual_sensor;
  sensor.parse(msg, M_config.version(), M_impl->M_clock.now());
  if (sensor.time() == M_impl->M_clock.now()) {
    M_worldmodel.updateAfterSeeGlobal(sensor, M_impl->M_clock.now());
    reportMissingParameters();
    M_impl->M_event_log.determinations(M_worldmodel);
    if (M_impl->M_condition.update(M_worldmodel)) {
      M_impl->M_event_log.cycleJump(M_impl->M_clock.now(), M_impl->M_condition.jumpedFrom());
    }
    logCondition();
  }
}

void CoachAgent::checkLateRegistration() {
  if (M_worldmodel.ourSide() != NEUTRAL) {
    M_impl->M_registration.checkLateStart(M_impl->M_clock.now(), M_impl->M_game_mode,
                                          M_impl->M_event_log);
  }
}

void CoachAgent::reportMissingParameters() {
  M_impl->M_missing_parameters.report(M_worldmodel.parameters(), M_impl->M_clock.now(),
                                      M_config.teamName(), M_worldmodel.time(),
                                      M_impl->M_event_log);
}

void CoachAgent::logCondition() {
  const int interval = M_config.conditionLogInterval();
  const long cycle = M_impl->M_clock.now().cycle();
  long& logged = M_impl->M_condition_logged;
  // A stamp behind the last record waits too; ahead of it, the difference
  // of two cycles from the network is taken only where it cannot overflow.
  if (interval <= 0 || (logged >= 0 && (cycle < logged || cycle - logged < interval))) {
    return;
  }
  logged = cycle;
  M_impl->M_event_log.condition(M_impl->M_clock.now(), M_worldmodel, M_impl->M_condition);
}

void CoachAgent::analyzeHear(const char* msg) {
  if (!analyzeCycle(msg, false)) {
    return;
  }
  // "(hear %ld %127s ": the sender is the first 127 characters of its token.
  const char* p = msg;
  long cycle = 0;
  std::string_view sender;
  if (!scanLiteral(p, "(hear") || !scanLong(p, cycle) || !scanToken(p, 127, sender)) {
    printHead(std::cerr) << " Error. failed to parse audio sender. [" << shown(msg) << std::endl;
    return;
  }
  if (sender == "referee") {
    analyzeHearReferee(msg);
  } else if (sender.substr(0, 2) == "(p") {
    analyzeHearPlayer(msg);
  }
}

void CoachAgent::analyzeHearReferee(const char* msg) {
  long cycle = 0;
  char mode[512];
  if (std::sscanf(msg, "(hear %ld referee %511[^)]", &cycle, mode) != 2) {
    printHead(std::cerr) << " ***ERROR*** Failed to scan playmode." << shown(msg) << std::endl;
    return;
  }
  // Referee words that are not play modes (fouls, cards) are refused here.
  if (!M_impl->M_game_mode.update(mode, M_impl->M_clock.now())) {
    // But the play goes on moving through some fouls while the server's
    // cycle stands still: each view is a step of its own there, as in an
    // offside, or the steps of the stop would be taken for one.
    if (GameMode::stopsServerCycle(mode)) {
      M_impl->M_clock.setStopped(true);
    }
    return;
  }
  // The regime follows the play mode.
  M_impl->M_clock.setStopped(M_impl->M_game_mode.isServerCycleStoppedMode());
  M_impl->M_event_log.playMode(M_impl->M_clock.now(), mode);
  checkLateRegistration();
  if (M_impl->M_game_mode.isGameEndMode()) {
    M_impl->M_event_log.noteEnd("game_over", 0);
    sendByeCommand();
    return;
  }
  M_worldmodel.updatePlayMode(M_impl->M_game_mode, M_impl->M_clock.now());
}

void CoachAgent::analyzeHearPlayer(const char* msg) {
  if (M_config.hearSay()) {
    M_impl->M_hearing.hear(msg, M_impl->M_clock.now(), M_impl->M_audio_sensor,
                           M_impl->M_condition, M_impl->M_event_log);
  }
}

void CoachAgent::analyzeServerParam(const char* msg) {
  ParameterReceipt& receipt = M_worldmodel.parameters();
  // Types read before the first server parameters were built on the
  // built-in defaults.
  const bool types_on_defaults = !receipt.serverParamRead() && receipt.anyPlayerTypeRead();
  ServerParam::instance().parse(msg, M_config.version());
  receipt.noteServerParam();
  M_impl->M_event_log.serverParam(M_impl->M_clock.now(), ServerParam::i());
  if (types_on_defaults) {
    PlayerTypeSet::instance().rebuild(ServerParam::i());
  }
  PlayerTypeSet::instance().resetDefaultType(ServerParam::i());
  M_worldmodel.initFreeformCount();
  const ServerParam& sp = ServerParam::i();
  if (!sp.synchMode() && sp.slowDownFactor() >= 2 && M_client) {
    // In 64 bits: the factor comes from the network.
    M_client->setIntervalMSec(static_cast<long>(M_config.intervalMSec()) * sp.slowDownFactor());
  }
}

void CoachAgent::analyzePlayerParam(const char* msg) {
  PlayerParam::instance().parse(msg, M_config.version());
  M_worldmodel.parameters().notePlayerParam();
  M_impl->M_event_log.playerParam(M_impl->M_clock.now(), PlayerParam::i());
}

void CoachAgent::analyzePlayerType(const char* msg) {
  const PlayerType type(ServerParam::i(), msg, M_config.version());
  PlayerTypeSet& types = PlayerTypeSet::instance();
  types.insert(type);
  // A record the set refused (its id unread, or more types than announced)
  // leaves its id missing.
  if (types.playerTypeMap().count(type.id()) != 0) {
    M_worldmodel.parameters().notePlayerType(type.id());
  }
}

void CoachAgent::analyzeOK(const char* msg) {
  if (startsWith(msg, "(ok say)")) {
    M_impl->M_event_log.announcementAccepted(M_impl->M_clock.now());
    return;
  }
  if (startsWith(msg, "(ok team_graphic ")) {
    analyzeOKTeamGraphic(msg);
  } else if (startsWith(msg, "(ok look ")) {
    printHead(std::cout) << "recv (ok look ..." << std::endl;
  } else if (startsWith(msg, "(ok check_ball ")) {
    printHead(std::cout) << " recv (ok check_ball ..." << std::endl;
  } else if (startsWith(msg, "(ok change_player_type ")) {
    analyzeChangePlayerType(msg);
  } else if (startsWith(msg, "(ok compression ")) {
    int level = 0;
    if (std::sscanf(msg, "(ok compression %d)", &level) == 1) {
      printHead(std::cout) << " set compression level " << level << std::endl;
      if (M_client) {
        M_client->setCompressionLevel(level);
      }
    }
  } else if (startsWith(msg, "(ok team_names ")) {
    printHead(std::cout) << " recv " << shown(msg) << std::endl;
    analyzeTeamNames(msg);
  } else {
    // "(ok eye on)" answers the eye's request; "(ok eye off)" and every
    // other acknowledgement are only shown.
    if (startsWith(msg, "(ok eye on)")) {
      M_impl->M_registration.eyeAnswered();
    }
    printHead(std::cout) << " recv " << shown(msg) << std::endl;
  }
}

void CoachAgent::analyzeOKTeamGraphic(const char* msg) {
  int x = -1;
  int y = -1;
  if (std::sscanf(msg, "(ok team_graphic %d %d)", &x, &y) != 2 || x < 0 || y < 0) {
    printHead(std::cout) << " recv illegal message. " << shown(msg) << std::endl;
    return;
  }
  M_team_graphic_ok_set.insert(std::make_pair(x, y));
}

void CoachAgent::analyzeTeamNames(const char* msg) {
  char left[32];
  char right[32];
  const int n = std::sscanf(msg, "(ok team_names (team l %31[^)]) (team r %31[^)]))", left, right);
  if (n >= 1) {
    M_worldmodel.setTeamName(LEFT, left);
  }
  if (n == 2) {
    M_worldmodel.setTeamName(RIGHT, right);
  }
  // Asked for because the reply to the registration was lost: our team's
  // side is the side of our name.
  if (M_worldmodel.ourSide() == NEUTRAL && M_impl->M_registration.held()) {
    const bool left_ours = n >= 1 && M_config.teamName() == left;
    const bool right_ours = n == 2 && M_config.teamName() == right;
    if (left_ours != right_ours) {
      completeRegistration(left_ours ? 'l' : 'r');
    }
  }
}

void CoachAgent::analyzeChangePlayerType(const char* msg) {
  TypeChange change;
  if (!readTypeChange(msg, change)) {
    std::cerr << " ***ERROR*** parse error. " << shown(msg) << std::endl;
    return;
  }
  // Before the side is known (its reply lost, the server's changes made
  // before the coach came arrive first) a change is kept for the side the
  // registration gives.
  if (M_worldmodel.ourSide() == NEUTRAL && isUnum(change.unum)) {
    M_impl->M_type_changes.keepBeforeSide(change);
  } else if (change.own) {
    takeOwnChange(change.unum, change.type);
  } else {
    takeOpponentChange(change.unum);
  }
}

void CoachAgent::takeOpponentChange(int unum) {
  M_worldmodel.setPlayerType(M_worldmodel.theirSide(), unum, -1);
  M_impl->M_condition.noteSubstitution(M_worldmodel.theirSide(), unum);
  M_impl->M_event_log.opponentSubstitution(M_impl->M_clock.now(), unum);
}

void CoachAgent::takeChangesBeforeSide() {
  for (const TypeChange& change : M_impl->M_type_changes.takeKept()) {
    if (change.own) {
      takeOwnChange(change.unum, change.type);
    } else {
      takeOpponentChange(change.unum);
    }
  }
}

void CoachAgent::takeOwnChange(int unum, int type) {
  if (!isUnum(unum) || type < 0 || type >= PlayerParam::i().playerTypes()) {
    // No change the server could accept: reported there (a -1 is stored as
    // a type not known), and told to nobody else.
    M_worldmodel.setPlayerType(M_worldmodel.ourSide(), unum, type);
    return;
  }
  if (!M_impl->M_type_changes.isNewOwn(unum, type, M_impl->M_clock.now().cycle())) {
    return;
  }
  M_worldmodel.setPlayerType(M_worldmodel.ourSide(), unum, type);
  M_impl->M_condition.noteSubstitution(M_worldmodel.ourSide(), unum);
  M_impl->M_event_log.substitutionAccepted(M_impl->M_clock.now(), unum, type);
  handleSubstitutionAccepted(unum, type);
}

void CoachAgent::analyzeError(const char* msg) {
  // Until the reply gives a side (or the server is known to hold the
  // registration), the only command sent was the registration.
  if (M_worldmodel.ourSide() == NEUTRAL && !M_impl->M_registration.held()) {
    analyzeRegistrationError(msg);
    return;
  }
  routeRefusal(msg);
}

void CoachAgent::analyzeWarning(const char* msg) { routeRefusal(msg); }

void CoachAgent::routeRefusal(const char* msg) {
  printHead(std::cerr) << " recv " << shown(msg) << std::endl;
  M_impl->M_event_log.refusal(M_impl->M_clock.now(), shown(msg).c_str());
  // Each refusal goes to the command it answers, and only there: a
  // refused message is no answer to an awaited substitution.
  const Refusal refusal = readRefusal(msg);
  if (refusal.command == RefusedCommand::Substitution) {
    handleSubstitutionRefused(refusal.reason);
  } else if (refusal.command == RefusedCommand::Say) {
    handleSayRefused(refusal.reason);
  }
}

void CoachAgent::analyzeScore(const char* msg) {
  printHead(std::cerr) << " recv " << shown(msg) << std::endl;
}

void CoachAgent::analyzeInclude(const char* msg) {
  printHead(std::cerr) << " recv " << shown(msg) << std::endl;
}

// The coach language version the server announces is of no use to this coach.
void CoachAgent::analyzeCLangVer(const char*) {}

void CoachAgent::action() {
  if (M_config.offlineLogging() && !ServerParam::i().synchMode() && M_client) {
    // A synchronous server's own think messages are already in the log.
    M_client->printOfflineThink();
  }
  if (M_impl->M_last_decision_time != M_impl->M_clock.now()) {
    actionImpl();
    M_impl->M_last_decision_time = M_impl->M_clock.now();
  }
  if (M_impl->M_think_received) {
    sendCommand(CoachDoneCommand());
    M_impl->M_think_received = false;
  }
}

//
// Actions
//

bool CoachAgent::sendCommand(const CoachCommand& com) {
  return M_impl->M_commands.send(M_client, com);
}

bool CoachAgent::doChangePlayerType(int unum, int type) {
  if (!isUnum(unum)) {
    std::cerr << M_config.teamName() << "coach: " << M_worldmodel.time()
              << " doChangePlayerType. Illegal player number = " << unum << std::endl;
    return false;
  }
  if (type < 0 || PlayerParam::i().playerTypes() <= type) {
    printHead(std::cerr) << "doChangePlayerType. Illegal player type = " << type << std::endl;
    return false;
  }
  const bool sent = sendCommand(CoachChangePlayerTypeCommand(unum, type));
  M_impl->M_event_log.substitution(M_impl->M_clock.now(), unum, type, sent);
  return sent;
}

bool CoachAgent::doChangePlayerTypes(const PlayerTypeChanges& types) {
  if (types.empty()) {
    return false;
  }
  bool result = false;
  for (const std::pair<int, int>& change : types) {
    result = doChangePlayerType(change.first, change.second);
  }
  return result;
}

bool CoachAgent::doSayFreeform(const std::string& msg) {
  const bool sent = sayFreeform(msg);
  M_impl->M_event_log.announcement(M_impl->M_clock.now(), msg, sent);
  return sent;
}

bool CoachAgent::sayFreeform(const std::string& msg) {
  if (msg.empty() || static_cast<long long>(msg.length()) > ServerParam::i().coachSayMsgSize()) {
    printHead(std::cerr) << " ***WARNING** invalid free form message length = " << msg.length()
                         << std::endl;
    return false;
  }

  if (M_config.version() < 7.0) {
    if (M_worldmodel.gameMode().type() == GameMode::PlayOn) {
      printHead(std::cerr) << " ***WARNING*** cannot send message while playon. " << std::endl;
      return false;
    }
    M_worldmodel.incFreeformSendCount();
    return sendCommand(CoachSayCommand(msg));
  }

  if (!M_worldmodel.canSendFreeform()) {
    printHead(std::cerr) << " ***WARNING*** cannot send freeform now. " << std::endl;
    return false;
  }
  M_worldmodel.incFreeformSendCount();
  M_impl->M_commands.start() << "(say (freeform \"" << msg << "\"))";
  return M_impl->M_commands.send(M_client);
}

bool CoachAgent::doTeamGraphic(int x, int y, const TeamGraphic& team_graphic) {
  if (M_impl->M_tile_send_time != M_impl->M_clock.now()) {
    M_impl->M_tile_send_count = 0;
  }
  M_impl->M_tile_send_time = M_impl->M_clock.now();
  ++M_impl->M_tile_send_count;

  if (M_config.maxTeamGraphicPerCycle() < M_impl->M_tile_send_count) {
    return false;
  }

  const TeamGraphic::Map::const_iterator tile = team_graphic.tiles().find(TeamGraphic::Index(x, y));
  if (tile == team_graphic.tiles().end()) {
    printHead(std::cerr) << " ***WARNING*** The xpm tile (" << x << "," << y
                         << ") does not found in the team graphic." << std::endl;
    return false;
  }
  std::ostream& os = M_impl->M_commands.start();
  os << "(team_graphic (" << x << " " << y << " ";
  tile->second->print(os);
  os << "))";
  return M_impl->M_commands.send(M_client);
}

bool CoachAgent::doEye(bool on) { return sendCommand(CoachEyeCommand(on)); }

bool CoachAgent::doLook() { return sendCommand(CoachLookCommand()); }

bool CoachAgent::doCheckBall() { return sendCommand(CoachCheckBallCommand()); }

bool CoachAgent::doTeamNames() { return sendCommand(CoachTeamNamesCommand()); }

}  // namespace vemo
