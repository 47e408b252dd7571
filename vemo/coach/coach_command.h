#ifndef VEMO_COACH_COACH_COMMAND_H
#define VEMO_COACH_COACH_COMMAND_H

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vemo {

// A command the coach sends to the server, turned into its text by toStr.
// A command whose toStr writes nothing must not be sent.
class CoachCommand {
 public:
  enum Type {
    INIT,
    BYE,
    CHECK_BALL,
    LOOK,
    TEAM_NAMES,
    EYE,
    CHANGE_PLAYER_TYPE,
    CHANGE_PLAYER_TYPES,
    SAY,
    TEAM_GRAPHIC,
    COMPRESSION,
    DONE,
  };

  CoachCommand(const CoachCommand&) = delete;
  CoachCommand& operator=(const CoachCommand&) = delete;
  virtual ~CoachCommand() = default;

  // The command's type id.
  virtual Type type() const = 0;
  // Writes the command text to `to` (nothing when the command is invalid); returns `to`.
  virtual std::ostream& toStr(std::ostream& to) const = 0;
  // The command's name, such as "init": the name of its type.
  virtual std::string name() const;

 protected:
  CoachCommand() = default;
};

// A command that is its name alone in parentheses, such as "(bye)".
template <CoachCommand::Type TYPE>
class CoachNameOnlyCommand : public CoachCommand {
 public:
  Type type() const override { return TYPE; }
  std::ostream& toStr(std::ostream& to) const override { return to << '(' << name() << ')'; }
};

// "(init TEAM [COACH] (version V))": registration as the team's coach.
class CoachInitCommand : public CoachCommand {
 public:
  // coach_name may be empty; version is the protocol version.
  CoachInitCommand(const std::string& team_name, const double& version,
                   const std::string& coach_name = "");
  Type type() const override { return INIT; }
  std::ostream& toStr(std::ostream& to) const override;

 private:
  std::string M_team_name;
  double M_version;
  std::string M_coach_name;
};

// "(bye)": leaving the server.
using CoachByeCommand = CoachNameOnlyCommand<CoachCommand::BYE>;

// "(check_ball)": asks where the ball is.
using CoachCheckBallCommand = CoachNameOnlyCommand<CoachCommand::CHECK_BALL>;

// "(look)": asks for one global view.
using CoachLookCommand = CoachNameOnlyCommand<CoachCommand::LOOK>;

// "(team_names)": asks for both team names.
using CoachTeamNamesCommand = CoachNameOnlyCommand<CoachCommand::TEAM_NAMES>;

// "(eye on)" / "(eye off)": switches the global view of every cycle.
class CoachEyeCommand : public CoachCommand {
 public:
  explicit CoachEyeCommand(bool on) : M_on(on) {}
  Type type() const override { return EYE; }
  std::ostream& toStr(std::ostream& to) const override;

 private:
  bool M_on;
};

// "(change_player_type UNUM TYPE)": gives one own player a player type.
// An out-of-range type id is reported and writes no text.
class CoachChangePlayerTypeCommand : public CoachCommand {
 public:
  CoachChangePlayerTypeCommand(int unum, int type) : M_unum(unum), M_type(type) {}
  Type type() const override { return CHANGE_PLAYER_TYPE; }
  std::ostream& toStr(std::ostream& to) const override;

 private:
  int M_unum;
  int M_type;
};

// "(change_player_types (UNUM TYPE)...)": several changes in one command.
class CoachChangePlayerTypesCommand : public CoachCommand {
 public:
  typedef std::vector<std::pair<int, int> > Cont;  // (unum, type) in order of adding

  CoachChangePlayerTypesCommand(int unum, int type);
  explicit CoachChangePlayerTypesCommand(const Cont& types);

  // Adds one (unum, type) pair; an illegal pair is reported and dropped, a
  // unum already present is reported and its type overwritten in place.
  void add(int unum, int type);

  Type type() const override { return CHANGE_PLAYER_TYPES; }
  // An empty list is reported and writes no text; invalid pairs are skipped.
  std::ostream& toStr(std::ostream& to) const override;

 private:
  Cont M_types;
};

// "(say MESSAGE)": the message is referenced, not copied, so the command
// must not outlive the caller's string.
class CoachSayCommand : public CoachCommand {
 public:
  explicit CoachSayCommand(const std::string& msg) : M_message(msg) {}
  Type type() const override { return SAY; }
  std::ostream& toStr(std::ostream& to) const override;

 private:
  const std::string& M_message;
};

// "(team_graphic (X Y "s1" "s2" ...))": at most 8 strings of at most 8
// characters are kept; excess is reported and dropped at construction.
class CoachTeamGraphicCommand : public CoachCommand {
 public:
  CoachTeamGraphicCommand(unsigned x, unsigned y, const std::vector<std::string>& xpm_lines);
  Type type() const override { return TEAM_GRAPHIC; }
  std::ostream& toStr(std::ostream& to) const override;

 private:
  unsigned M_x;
  unsigned M_y;
  std::vector<std::string> M_xpm_lines;
};

// "(compression LEVEL)": asks the server to compress its datagrams.
class CoachCompressionCommand : public CoachCommand {
 public:
  explicit CoachCompressionCommand(int level) : M_level(level) {}
  Type type() const override { return COMPRESSION; }
  std::ostream& toStr(std::ostream& to) const override;

 private:
  int M_level;
};

// "(done)": ends the coach's turn in synchronous mode.
using CoachDoneCommand = CoachNameOnlyCommand<CoachCommand::DONE>;

}  // namespace vemo

#endif
