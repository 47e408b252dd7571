#ifndef DORVEL_COACH_H
#define DORVEL_COACH_H

#include <array>
#include <optional>
#include <vector>

#include "strategy/refresh_strategy.h"
#include "vemo/coach/coach_agent.h"
#include "vemo/common/team_graphic.h"

namespace vemo {
class CmdLineParser;
class PlayerType;
}  // namespace vemo

// The team's coach: it uploads the team graphic before kick-off, gives the
// field players the fastest heterogeneous types once before kick-off, gives
// worn-out field players a fresh start with the substitutions left after
// kick-off, and tells its players the opponents' player types whenever new
// ones are identified. The process holds exactly one.
class DorvelCoach : public vemo::CoachAgent {
 public:
  // Candidate types for a substitution; the pointers belong to the player
  // type set.
  typedef std::vector<const vemo::PlayerType*> PlayerTypePtrCont;

  // Shares one audio memory between the world model and the decoders of our
  // players' say messages, which it registers.
  DorvelCoach();
  ~DorvelCoach() override;

  // Reads the options, prints the strategy's help when asked (false), warns
  // about options nobody knows, and loads the team graphic (a failure is
  // reported and leaves the graphic empty). A substitution_order that is not
  // field players 2..11, each at most once, is reported and fails (false).
  bool initImpl(vemo::CmdLineParser& cmd_parser) override;

  // Sends the graphic tiles the server has not confirmed, largest index
  // first, as many as the per-time limit lets through.
  void sendTeamGraphic();
  // Announces all opponents' types in one freeform message when an
  // identification changed (or the last announcement was refused) and the
  // server allows a message now.
  void sayPlayerTypes();

  // Runs the first substitution once, at the eleventh view before kick-off
  // or, when parameter messages were missing then, as soon as all have come
  // before kick-off.
  void doSubstitute();
  // Prints the offered types on standard error and gives the field players
  // the fastest available ones, in the substitution order (by default that
  // of their roles: 9, 10, 11, 2, 3, 6, 4, 5, 7, 8).
  void doFirstSubstitute();
  // With refresh_substitutions, once every parameter message has come:
  // feeds the refresh strategy this decision step and sends the
  // substitution it returns.
  void doRefresh();
  // Sorts candidates fastest first and removes and returns the id of the best
  // one: within 0.01 of the top speed, the fewest cycles to reach it, then the
  // lowest stamina use. -1 for an empty list.
  int getFastestType(PlayerTypePtrCont& candidates);
  // Gives our player unum the type when a copy of it is still available;
  // otherwise reports on standard error and changes nothing.
  void substituteTo(int unum, int type);
  // The same for several players at once; nothing changes unless every
  // assignment is available.
  void substituteTo(const PlayerTypeChanges& types);

  // The graphic loaded by initImpl.
  const vemo::TeamGraphic& teamGraphic() const { return M_team_graphic; }
  // Type ids still assignable, one entry per copy the server allows (no more
  // copies of one type than there are players).
  const std::vector<int>& availablePlayerTypeIds() const { return M_available_player_type_ids; }

 protected:
  // Tiles before kick-off, the substitutions, then the announcement.
  void actionImpl() override;
  void createStrategyParamMap(vemo::ParamMap& param_map) override;
  void handleSubstitutionAccepted(int unum, int type) override;
  void handleSubstitutionRefused(vemo::RefusalReason reason) override;
  void handleSayRefused(vemo::RefusalReason reason) override;

 private:
  // Writes the team name and " coach: " to os.
  std::ostream& printHead(std::ostream& os) const;
  // The same and the coach's clock: the head of the lines the coach adds
  // to the ones every coach prints.
  std::ostream& printTimedHead(std::ostream& os) const;

  // Whether the types can be ranked: the server and player parameters have
  // come. The first time some player_type records are missing then, it
  // says once on standard error that the types whose records came are the
  // only ones asked for.
  bool typesToChooseFrom();
  // The rules the refreshes play by, from the server's parameters.
  RefreshRules refreshRules();
  // What the refresh strategy sees of this decision step.
  RefreshView refreshView() const;

  // Whether the substitution before kick-off was made.
  bool M_first_substituted;
  // Whether the coach said that some types' records never came.
  bool M_types_missing_said;
  // The refresh substitutions; none until every parameter message has
  // come, nor without refresh_substitutions.
  std::optional<RefreshStrategy> M_refresh;
  // The last announcement was refused: say the types again at the next
  // chance, even unchanged.
  bool M_announce_again;
  // The field players in the order they get the fastest types before
  // kick-off, as the option gives them and as read.
  std::string M_substitution_order_text;
  std::vector<int> M_substitution_order;
  std::vector<int> M_available_player_type_ids;
  // The type last announced (or last seen) per opponent uniform number - 1.
  std::array<int, 11> M_opponent_player_types;
  vemo::TeamGraphic M_team_graphic;
};

#endif
