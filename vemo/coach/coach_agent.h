#ifndef VEMO_COACH_COACH_AGENT_H
#define VEMO_COACH_COACH_AGENT_H

#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vemo/coach/coach_config.h"
#include "vemo/coach/global_world_model.h"
#include "vemo/coach/refusal.h"
#include "vemo/common/soccer_agent.h"

namespace vemo {

class CmdLineParser;
class CoachAgentImpl;
enum class RegistrationAnswer;
class CoachAudioSensor;
class CoachCommand;
class EventLog;
class GameMode;
class GameTime;
class GlobalVisualSensor;
class ParamMap;
class PlayerConditionEstimator;
class SayMessageParser;
class TeamGraphic;

// The online coach's protocol engine: it reads its options, registers with
// the server, routes every server message, keeps the coach's clock, runs the
// strategy (actionImpl) at most once per server time and sends commands.
// Subclasses supply the strategy. Not copyable.
class CoachAgent : public SoccerAgent {
 public:
  // Tiles of the team graphic, as (column, row).
  typedef std::set<std::pair<int, int> > TileSet;
  // (uniform number, player type id) pairs.
  typedef std::vector<std::pair<int, int> > PlayerTypeChanges;

  // Default options, empty world model with a fresh audio memory, clock at
  // [0, 0] in the stopped regime.
  CoachAgent();
  ~CoachAgent() override;

  const CoachConfig& config() const { return M_config; }
  const GlobalWorldModel& world() const { return M_worldmodel; }
  const GlobalVisualSensor& visualSensor() const;
  const CoachAudioSensor& audioSensor() const;
  // The estimated condition of the own players and of the opponents whose
  // type is known, brought up to date with every view.
  const PlayerConditionEstimator& condition() const;
  // The tiles whose upload the server has confirmed.
  const TileSet& teamGraphicOKSet() const { return M_team_graphic_ok_set; }

  // Hands parser to the audio sensor, filed under its header character (a
  // null parser or a taken header is reported there and changes nothing).
  // The agent files its own for the blocks that tell a player's condition
  // (stamina "s", recovery "r", the self report "S"): the estimate hears
  // them whatever the strategy files.
  void addSayMessageParser(std::shared_ptr<SayMessageParser> parser);
  // Removes the parser filed under header (a warning when there is none).
  void removeSayMessageParser(char header);

  // Reads the system and coach options (configuration file, then command
  // line), checks the protocol version, sets debug levels and the client
  // mode. False after help or an unsupported version.
  bool initImpl(CmdLineParser& cmd_parser) override;
  // Whether the command line asked for help (initImpl printed it).
  bool helpRequested() const;
  // Connects to the server, opens the offline log if asked and registers.
  // False without a client, with an empty host, no connection or an
  // unopenable log.
  bool handleStart() override;
  // Opens the offline log for replay; false without a client or log.
  bool handleStartOffline() override;
  // Reads every waiting datagram, then decides if the server asked to.
  void handleMessage() override;
  // Reads one line of the offline log, then decides if it was a think.
  void handleMessageOffline() override;
  // Gives up on a long-silent server, provokes it with check_ball, or runs
  // the cycle's decision once the global view is in (timeout_count unused).
  // A registration without a side yet, or an (eye on) without a view yet,
  // is sent again every half second (10 intervals of the default 50 ms); a
  // coach still without a side after server_wait_seconds of silence ends
  // the run as a failed start.
  void handleTimeout(int timeout_count, int waited_msec) override;
  // Says goodbye if the server is alive and prints the finish line.
  void handleExit() override;

  // Sends the registration command (reported, nothing sent, when the server
  // is not alive; a failed send ends the run as a failed start).
  void sendInitCommand();
  // Sends "(bye)" and clears server alive whatever the send gives.
  void sendByeCommand();
  // "(bye)" if the server is still alive, then the finish line.
  void finalize();
  // Whether the start failed: no connection, a log that could not be
  // opened, a registration the server answered with an error or with a
  // reply that gives no side, or one never answered. The run then ends at
  // once.
  bool startFailed() const;
  // Whether the server went silent (stopped or killed) before the match's
  // last cycle; the run then ends with unfinished_match_status.
  bool matchUnfinished() const;

  // Open the debug log / offline client log / event log at their configured
  // paths. A failure is reported, ends the run as a failed start and answers
  // false.
  bool openDebugLog();
  bool openOfflineLog();
  bool openEventLog();
  // The configured log paths: log_dir, with log_dated the run's date and
  // time (YYYYMMDDhhmmss-), team name, "-coach" and extension (".jsonl" for
  // the event log). A replay with log_dated reads the newest dated offline
  // log of the team in log_dir, else the one without a date.
  std::string debugLogPath() const;
  std::string offlineLogPath() const;
  std::string eventLogPath() const;

  // The actions. Each answers true when its command was sent; refusals are
  // reported on std::cerr and send nothing.

  // Sends com's text as one datagram; an empty text sends nothing (false).
  bool sendCommand(const CoachCommand& com);
  // Gives our player unum (1..11) the player type type.
  bool doChangePlayerType(int unum, int type);
  // One change command per pair, in order; the last pair's result (an empty
  // list gives false).
  bool doChangePlayerTypes(const PlayerTypeChanges& types);
  // Says msg (1 to say_coach_msg_size characters, sent unchanged) to our
  // players when the server's freeform rules allow it; counted before sending.
  bool doSayFreeform(const std::string& msg);
  // Uploads tile (x, y) of team_graphic; at most max_team_graphic_per_cycle
  // calls per server time get past the limit (a missing tile counts too).
  bool doTeamGraphic(int x, int y, const TeamGraphic& team_graphic);
  bool doEye(bool on);
  bool doLook();
  bool doCheckBall();
  bool doTeamNames();

 protected:
  // The strategy's decision for one server time.
  virtual void actionImpl() = 0;
  // Registers the strategy's own options: shown in the help after the
  // coach's (when there are any), and read with them from the configuration
  // file and the command line.
  virtual void createStrategyParamMap(ParamMap& param_map) { static_cast<void>(param_map); }
  // The server confirmed a type change of our player unum.
  virtual void handleSubstitutionAccepted(int unum, int type) {
    static_cast<void>(unum);
    static_cast<void>(type);
  }
  // The server refused a type change (a warning or an error of the
  // change_player_type command), or a say.
  virtual void handleSubstitutionRefused(RefusalReason reason) { static_cast<void>(reason); }
  virtual void handleSayRefused(RefusalReason reason) { static_cast<void>(reason); }

  // Routes one NUL-terminated server message by its head.
  void parse(const char* msg);
  // The decision step: actionImpl() at most once per server time, then
  // "(done)" when a think message is owed one.
  void action();

  // Reads "(KEYWORD CYCLE " and advances the clock; false (reported) when
  // the stamp cannot be read.
  bool analyzeCycle(const char* msg, bool by_see_global);
  // The reply to the registration; a second one, to a registration sent
  // again, changes nothing.
  void analyzeInit(const char* msg);
  void analyzeSeeGlobal(const char* msg);
  // Records the players' estimated condition in the event log when the
  // configured interval has passed since the last record.
  void logCondition();
  void analyzeHear(const char* msg);
  void analyzeHearReferee(const char* msg);
  void analyzeHearPlayer(const char* msg);
  // Says once per change which parameter messages are still missing (a
  // warning and the event log), and once which player types have no record.
  void reportMissingParameters();
  void analyzeServerParam(const char* msg);
  void analyzePlayerParam(const char* msg);
  void analyzePlayerType(const char* msg);
  void analyzeOK(const char* msg);
  void analyzeOKTeamGraphic(const char* msg);
  void analyzeTeamNames(const char* msg);
  void analyzeChangePlayerType(const char* msg);
  // Our player unum now has type, as the server's broadcast or its answer
  // to our command tells: the first of the two sets the type and tells the
  // condition estimate, the event log and the strategy; the other, or a
  // copy, of the same change does nothing.
  void takeOwnChange(int unum, int type);
  // The opponent unum changed its type (the server does not say to which).
  void takeOpponentChange(int unum);
  // Takes the type changes kept while the side was not known.
  void takeChangesBeforeSide();
  void analyzeError(const char* msg);
  void analyzeWarning(const char* msg);
  // Reports a refusal after the registration and hands it to the handler
  // of the command it answers (none for a word any command may get).
  void routeRefusal(const char* msg);
  void analyzeScore(const char* msg);
  void analyzeInclude(const char* msg);
  void analyzeCLangVer(const char* msg);

  // The coach's clock and the referee's play mode as the dispatcher keeps them.
  const GameTime& currentTime() const;
  const GameTime& lastDecisionTime() const;
  const GameMode& gameMode() const;
  // Where the strategy records its own events (open with event_logging).
  EventLog& eventLog();

 private:
  std::unique_ptr<CoachAgentImpl> M_impl;

 protected:
  // Open to subclasses so that a strategy can, for instance, hand the world
  // model the audio memory its say message parsers share.
  CoachConfig M_config;
  GlobalWorldModel M_worldmodel;
  TileSet M_team_graphic_ok_set;

 private:
  // Ends the run: the client loop stops at its next check.
  void clearServerAlive();
  // The registration is answered with our side: the world model learns it,
  // and the global view, the debug log and compression are asked for.
  void completeRegistration(char side);
  // The server holds the registration though its reply did not come: the
  // side is asked for through the team names.
  void holdRegistration();
  // Takes a message that only a registered coach gets, before any reply
  // gave a side, as a sign that the reply was lost.
  void noteHeldRegistration(const char* msg);
  // An error before the side is known: a refused registration, or a sign
  // that the server holds it, or a team not there yet that is waited for.
  void analyzeRegistrationError(const char* msg);
  // Does what an answer to the registration asks: completes it with side,
  // holds it, waits for the team, or ends the run as a failed start.
  void takeRegistrationAnswer(RegistrationAnswer answer, char side, const char* msg);
  // A timeout before the side is known: the registration (or the team
  // names) again when due, or the end of the run after server_wait_seconds
  // of silence.
  void awaitRegistration(int waited_msec);
  // After the first view or play mode since the registration: a coach that
  // came after kick-off says what it skipped.
  void checkLateRegistration();
  // Reports a switch of compression that the last datagram made.
  void noteCompressionSwitch(int level_before);
  // The end of a run whose server went silent: after the match's last
  // cycle as a whole match, before it with its own line and status.
  void noteSilentEnd();
  // Ends the run as a failed start; reason goes to the event log's end.
  void failStart(const char* reason);
  // The reply msg shows the registration taken on another port than the
  // online coach's (whose: "player's", "trainer's"): one line naming the
  // server's online-coach port, a (bye) that frees what registered there,
  // and a failed start.
  void failOnWrongPort(const char* whose, const char* msg);
  // Writes the team name, " coach: " and the world model's time to os.
  std::ostream& printHead(std::ostream& os) const;
  // In a replay, whether path is the offline client log it reads; then
  // reported, and the run ends as a failed start.
  bool overwritesReplayedLog(const std::string& path);
  // doSayFreeform without the record in the event log.
  bool sayFreeform(const std::string& msg);
};

}  // namespace vemo

#endif
