/*
 * Picks player types for the coach's own team and tells it the types of the opponents. Each action
 * step tries a one-time substitution before kick-off, then a refresh substitution, then a freeform
 * message with the opponents' types; at cycle 0 outstanding team graphic tiles go first if
 * configured. Both kinds of substitution wait until typesToChooseFrom() finds the server's figures
 * read, and both rank types with getFastestType(). M_refresh decides on refreshes: it is handed a
 * view of the world at each step and is told when its command was sent and what the server
 * answered.
 */
#include "dorvel_coach.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "team_logo.xpm"
#include "vemo/coach/event_log.h"
#include "vemo/coach/player_condition.h"
#include "vemo/common/audio_memory.h"
#include "vemo/common/free_message_parser.h"
#include "vemo/common/player_param.h"
#include "vemo/common/player_type.h"
#include "vemo/common/say_message_parser.h"
#include "vemo/common/server_param.h"
#include "vemo/param/cmd_line_parser.h"
#include "vemo/param/param_map.h"

using namespace vemo;

namespace {

// True when the first type's real top speed is below the second's.
struct RealSpeedMaxCmp {
  // A strict "slower than"; getFastestType() swaps the arguments to sort the fastest first.
  bool operator()(const PlayerType* lhs, const PlayerType* rhs) const {
    return lhs->realSpeedMax() < rhs->realSpeedMax();
  }
};

// Cycles to top speed for comparing types; a type that never reaches its
// top speed in the simulated dashes counts as the slowest to get there.
int cyclesToTopSpeed(const PlayerType& type) {
  // INT_MAX lies above the limit of 100 that getFastestType() starts from, so such a type is never
  // preferred for its acceleration.
  const int cycles = type.cyclesToReachMaxSpeed();
  return cycles < 0 ? INT_MAX : cycles;
}

// The field players in the order they get their types, unless
// substitution_order gives another: forwards, then midfielders, then the
// side backs, then the wide midfielders.
const char* const S_substitution_order = "9,10,11,2,3,6,4,5,7,8";

// Players of one team on the field.
const int S_team_size = 11;

// Reads a substitution order: uniform numbers separated by commas, each a
// field player (2 to 11) listed at most once. False with what is wrong in
// problem (order is then unspecified).
bool readSubstitutionOrder(const std::string& text, std::vector<int>& order, std::string& problem) {
  order.clear();
  std::string::size_type begin = 0;
  while (begin <= text.size()) {
    // Without a further comma find() gives npos, which min() turns into the end of the text. For
    // "9,10" the items are "9" (begin 0, end 1) and "10" (begin 2, end 4); begin then becomes 5
    // and the loop ends. Because the loop also runs at begin == size, an empty text or a trailing
    // comma yields an empty item and is refused.
    const std::string::size_type end = std::min(text.find(',', begin), text.size());
    const std::string item = text.substr(begin, end - begin);
    int unum = 0;
    const char* const last = item.data() + item.size();
    const std::from_chars_result read = std::from_chars(item.data(), last, unum);
    // The whole item must be consumed: "9a" stops early, " 9" fails because from_chars skips no
    // blanks, and a number too large for int sets ec.
    if (item.empty() || read.ec != std::errc() || read.ptr != last) {
      problem = "[" + item + "] is not a uniform number";
      return false;
    }
    if (unum < 2 || S_team_size < unum) {
      problem = std::to_string(unum) + " is not a field player (2 to 11)";
      return false;
    }
    if (std::find(order.begin(), order.end(), unum) != order.end()) {
      problem = std::to_string(unum) + " is listed twice";
      return false;
    }
    order.push_back(unum);
    begin = end + 1;
  }
  return true;
}

}  // namespace

DorvelCoach::DorvelCoach()
    : CoachAgent(),
      M_first_substituted(false),
      M_types_missing_said(false),
      M_announce_again(false),
      M_substitution_order_text(S_substitution_order) {
  // One memory is shared by the world model and the say message parsers, so that what a parser
  // stores there can be found through the world model.
  std::shared_ptr<AudioMemory> memory = std::make_shared<AudioMemory>();
  M_worldmodel.setAudioMemory(memory);

  for (const std::shared_ptr<SayMessageParser>& parser : standardSayMessageParsers(memory)) {
    addSayMessageParser(parser);
  }

  // Type 0 is taken as already known for each opponent, so sayPlayerTypes() stays quiet until one
  // of them shows another type.
  M_opponent_player_types.fill(0);
  std::string unused;
  // Makes the order usable before any option is read. The built-in text meets the rules, so the
  // result and the problem are not looked at.
  readSubstitutionOrder(S_substitution_order, M_substitution_order, unused);
}

DorvelCoach::~DorvelCoach() = default;

std::ostream& DorvelCoach::printHead(std::ostream& os) const {
  return os << config().teamName() << " coach: ";
}

// No blank follows the time; callers add their own.
std::ostream& DorvelCoach::printTimedHead(std::ostream& os) const {
  return printHead(os) << currentTime();
}

bool DorvelCoach::initImpl(CmdLineParser& cmd_parser) {
  // A refused start, or the help, has said what it had to; the strategy's
  // own start and the leftovers are no longer of interest.
  if (!CoachAgent::initImpl(cmd_parser)) {
    return false;
  }

  // Unknown options are only a warning: a team's start script passes one set
  // of options to every client.
  // A word no option takes is as unknown as an unknown option: "-t My WE"
  // would silently run as team My.
  if (cmd_parser.failed() || !cmd_parser.positionalArgs().empty()) {
    std::cerr << "coach: ***WARNING*** detected unsupported options: ";
    cmd_parser.print(std::cerr);
    std::cerr << std::endl;
    std::ostringstream head;
    printTimedHead(head) << ' ';
    cmd_parser.reportLeftovers(std::cerr, head.str());
  }

  std::string problem;
  // The base class has handled the options by now, so the text is either the built-in order or the
  // one given. A bad one refuses the start rather than falling back to the default.
  if (!readSubstitutionOrder(M_substitution_order_text, M_substitution_order, problem)) {
    printTimedHead(std::cerr)
        << " ***ERROR*** bad --substitution_order [" << M_substitution_order_text
        << "]: " << problem
        << "; give field players 2 to 11, each at most once, separated by commas" << std::endl;
    return false;
  }

  if (config().useTeamGraphic()) {
    if (config().teamGraphicFile().empty()) {
      M_team_graphic.createXpmTiles(team_logo_xpm);
    } else {
      M_team_graphic.readXpmFile(config().teamGraphicFile().c_str());
    }
  }
  return true;
}

void DorvelCoach::createStrategyParamMap(ParamMap& param_map) {
  // The option is bound to the raw text; its content is checked only later, in initImpl().
  param_map.add()("substitution_order", "", &M_substitution_order_text,
                  "uniform numbers in the order they get the fastest types before "
                  "kick-off, separated by commas: field players 2 to 11, each at most "
                  "once; players left out keep their types.");
}

void DorvelCoach::actionImpl() {
  // Runs again at each action of cycle 0 until as many tiles are confirmed as the graphic has.
  if (world().time().cycle() == 0 && config().useTeamGraphic() &&
      M_team_graphic.tiles().size() != teamGraphicOKSet().size()) {
    std::cerr << world().time() << "sendTeamGraphic " << std::endl;
    sendTeamGraphic();
  }

  doSubstitute();
  doRefresh();
  sayPlayerTypes();
}

void DorvelCoach::sendTeamGraphic() {
  int count = 0;
  const TeamGraphic::Map& tiles = M_team_graphic.tiles();
  // Goes from the highest tile key down and skips the confirmed ones. When doTeamGraphic()
  // declines a tile the round stops, and the remaining tiles wait for a later action.
  for (TeamGraphic::Map::const_reverse_iterator tile = tiles.rbegin(); tile != tiles.rend();
       ++tile) {
    if (teamGraphicOKSet().count(tile->first) != 0) {
      continue;
    }
    if (!doTeamGraphic(tile->first.first, tile->first.second, M_team_graphic)) {
      break;
    }
    ++count;
  }

  if (count > 0) {
    printHead(std::cout) << world().time() << " send team_graphic " << count << " tiles"
                         << std::endl;
  }
}

void DorvelCoach::sayPlayerTypes() {
  // Leaving before the comparison keeps M_opponent_player_types as it was, so changes seen while
  // freeform is not allowed are still found at the next chance.
  if (!config().useFreeform() || !world().canSendFreeform()) {
    return;
  }

  int changes = 0;
  for (int unum = 1; unum <= 11; ++unum) {
    const int type = world().heteroID(world().theirSide(), unum);
    if (type != M_opponent_player_types[unum - 1]) {
      M_opponent_player_types[unum - 1] = type;
      // An opponent turning unknown (-1) is recorded but is no reason to speak. The record
      // matters: going from 3 to -1 is silent, and the following step from -1 to 5, or back to 3,
      // counts as a change.
      if (type != -1) {
        ++changes;
      }
    }
  }
  if (changes == 0 && !M_announce_again) {
    return;
  }
  // Cleared before sending; handleSayRefused() sets it again if the server turns the message down.
  M_announce_again = false;

  std::string msg;
  msg.reserve(128);
  msg += "(player_types ";
  // All eleven are listed, not just the changed ones, as in "(player_types (1 0)(2 3)...)"; an
  // opponent still unknown appears with -1.
  for (int unum = 1; unum <= 11; ++unum) {
    msg += '(';
    msg += std::to_string(unum);
    msg += ' ';
    msg += std::to_string(M_opponent_player_types[unum - 1]);
    msg += ')';
  }
  msg += ')';

  doSayFreeform(msg);
  printHead(std::cout) << world().time() << " send freeform " << msg << std::endl;
}

void DorvelCoach::doSubstitute() {
  // The types are ranked by the server's own figures only: until the server
  // and player parameters have come, the substitution waits (still before
  // kick-off when they come late); types whose records were lost are left
  // out.
  if (config().useHetero() && !M_first_substituted && world().time().cycle() == 0 &&
      world().time().stopped() > 10 && typesToChooseFrom()) {
    doFirstSubstitute();
    // Set whatever came of the attempt, so the pool of types is filled only once.
    M_first_substituted = true;
  }
}

// Builds two matching pools with one entry per available copy of a type: candidates, from which
// getFastestType() takes its picks, and M_available_player_type_ids, from which substituteTo()
// takes what it hands out. Players are served in M_substitution_order, so the earliest get the
// fastest types.
void DorvelCoach::doFirstSubstitute() {
  const PlayerParam& player_param = PlayerParam::i();
  const ServerParam& server_param = ServerParam::i();

  std::cerr << "id speed step inc  power  stam decay moment dprate   karea  krand effmax effmin\n";

  // pt_max comes from the server and may be anything; no type can go to
  // more than the eleven players, so larger counts would change nothing but
  // the memory used.
  const int pt_max = std::max(0, std::min(player_param.ptMax(), S_team_size));

  PlayerTypePtrCont candidates;
  for (const PlayerTypeSet::PlayerTypeMap::value_type& entry : PlayerTypeSet::i().playerTypeMap()) {
    const PlayerType& type = entry.second;
    if (!world().parameters().playerTypeRead(type.id())) {
      continue;
    }
    int copies = pt_max;
    if (type.id() == 0) {
      // Without multiple default types, type 0 gets one copy fewer than the others. With a pt_max
      // of 1 it is not offered at all, and with 0 the count is -1 and the loop below adds nothing.
      // For 18 types and a pt_max of 1 that makes 17 candidates.
      copies = player_param.allowMultDefaultType() ? S_team_size : pt_max - 1;
    }
    for (int i = 0; i < copies; ++i) {
      M_available_player_type_ids.push_back(type.id());
      // Points into the process-wide type set, whose entries must stay in place while candidates
      // is in use.
      candidates.push_back(&type);
    }

    char line[256];
    std::snprintf(line, sizeof(line),
                  "%d  %.3f  %2d  %.1f %5.1f %5.1f %.3f  %4.1f  %.5f  %.3f  %.2f  %.3f  %.3f\n",
                  type.id(), type.realSpeedMax(), type.cyclesToReachMaxSpeed(),
                  type.staminaIncMax(), type.getDashPowerToKeepMaxSpeed(server_param),
                  type.getOneStepStaminaComsumption(server_param), type.playerDecay(),
                  type.inertiaMoment(), type.dashPowerRate(), type.kickableArea(), type.kickRand(),
                  type.effortMax(), type.effortMin());
    std::cerr << line;
  }
  std::cerr << std::flush;
  eventLog().playerTypesOffered(world().time(), PlayerTypeSet::i(), server_param);

  // In this mode each change is a command of its own, so one that fails does not hold back the
  // others. Otherwise the changes are gathered and sent together, all or none.
  if (player_param.allowMultDefaultType()) {
    for (const int unum : M_substitution_order) {
      const int type = getFastestType(candidates);
      // -1 means that the pool is used up; the remaining players keep their types.
      if (type != -1) {
        substituteTo(unum, type);
      }
    }
    return;
  }

  PlayerTypeChanges types;
  types.reserve(M_substitution_order.size());
  for (const int unum : M_substitution_order) {
    const int type = getFastestType(candidates);
    if (type != -1) {
      types.emplace_back(unum, type);
    }
  }
  substituteTo(types);
}

void DorvelCoach::doRefresh() {
  // Without the server and player parameters the types and the half are
  // not known.
  if (!config().refreshSubstitutions() || !config().useHetero() || !typesToChooseFrom()) {
    return;
  }
  // The rules are read from the parameters once, at the first step that gets this far, and the
  // same object then carries its state through the match.
  if (!M_refresh) {
    M_refresh.emplace(refreshRules());
  }
  // step() has to come before forgotten(), which tells whether this step gave up on an unanswered
  // refresh; a uniform number of 0 means that there was none.
  const std::optional<RefreshCommand> command = M_refresh->step(refreshView());
  const SentRefresh& forgotten = M_refresh->forgotten();
  if (forgotten.unum != 0) {
    eventLog().refreshForgotten(world().time(), forgotten.unum, forgotten.type);
    printHead(std::cout) << world().time() << " refresh of player " << forgotten.unum
                         << " with type " << forgotten.type << " unanswered: forgotten"
                         << std::endl;
  }
  if (!command) {
    return;
  }
  const bool sent = doChangePlayerType(command->unum, command->type);
  eventLog().refresh(world().time(), command->unum, command->type, command->reason, command->saving,
                     sent);
  printHead(std::cout) << world().time() << " refresh player " << command->unum << " with type "
                       << command->type << " (" << command->reason << ", saves " << command->saving
                       << " cycles)" << std::endl;
  // A command that did not go out is logged, but M_refresh is not told of it and so does not count
  // it as sent.
  if (sent) {
    M_refresh->sent();
  }
}

RefreshRules DorvelCoach::refreshRules() {
  const ServerParam& param = ServerParam::i();
  RefreshRules rules;
  rules.clock.half_cycles = param.halfCycles();
  rules.clock.normal_halves = param.nrNormalHalfs();
  rules.full_capacity = param.staminaCapacity();
  rules.recovery_threshold = param.recoverDecThrValue();
  rules.subs_max = PlayerParam::i().subsMax();
  rules.mult_default_type = PlayerParam::i().allowMultDefaultType();
  PlayerTypePtrCont types;
  for (const PlayerTypeSet::PlayerTypeMap::value_type& entry : PlayerTypeSet::i().playerTypeMap()) {
    // Types whose record never came are left out, as in the first substitution.
    if (!world().parameters().playerTypeRead(entry.first)) {
      continue;
    }
    types.push_back(&entry.second);
  }
  // Each call removes the type it returns, so the loop ends and lists each type once. The order is
  // that of getFastestType(): nearly equal speeds are settled by acceleration and stamina use.
  while (!types.empty()) {
    rules.types_fastest_first.push_back(getFastestType(types));
  }
  return rules;
}

RefreshView DorvelCoach::refreshView() const {
  RefreshView view;
  view.time = world().time();
  view.mode = world().gameMode().type();
  for (int unum = 1; unum <= S_team_size; ++unum) {
    view.types[unum - 1] = world().heteroID(world().ourSide(), unum);
  }
  // Readings start at player 2, hence the different offsets: player 2 is types[1] but readings[0].
  // Player 1 has a type here but no reading.
  for (int unum = 2; unum <= S_team_size; ++unum) {
    view.readings[unum - 2] = WearReading::of(condition().condition(world().ourSide(), unum),
                                              condition().bounds(world().ourSide(), unum));
  }
  return view;
}

// Gate for both kinds of substitution. Without the server's figures the answer is no; with some
// type records missing it is still yes, after a warning given once per coach, and the callers skip
// those types themselves.
bool DorvelCoach::typesToChooseFrom() {
  const vemo::ParameterReceipt& receipt = world().parameters();
  if (!receipt.figuresRead()) {
    return false;
  }
  if (!receipt.complete() && !M_types_missing_said) {
    M_types_missing_said = true;
    std::ostream& os = printHead(std::cerr)
                       << world().time()
                       << " ***WARNING*** substitutions choose among the player types that came;"
                       << " never asked for: player_type";
    receipt.printMissingPlayerTypes(os) << std::endl;
  }
  return true;
}

void DorvelCoach::handleSubstitutionAccepted(int unum, int type) {
  // Before the first refresh step there is no M_refresh, and an answer arriving then is dropped.
  if (M_refresh) {
    M_refresh->accepted(unum, type, world().time().cycle());
  }
}

void DorvelCoach::handleSayRefused(vemo::RefusalReason reason) {
  // Play resumed in the cycle the announcement left (a set play taken at
  // once): the players did not get it, so it goes again at the next chance.
  if (reason == vemo::RefusalReason::CannotSayFreeformWhilePlayOn) {
    M_announce_again = true;
  }
}

void DorvelCoach::handleSubstitutionRefused(vemo::RefusalReason reason) {
  // The refusal names no player, only a reason, so M_refresh has to relate it to what it sent
  // last.
  if (M_refresh) {
    M_refresh->refused(reason);
  }
}

// Takes the best type out of candidates and returns its id, or -1 when none is left. Among types
// of nearly the same top speed, the one that gets there in fewer cycles wins, then the one with
// the lower stamina use per step.
int DorvelCoach::getFastestType(PlayerTypePtrCont& candidates) {
  if (candidates.empty()) {
    return -1;
  }

  // Stable, so that types of exactly equal speed keep ascending id order.
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [](const PlayerType* lhs, const PlayerType* rhs) { return RealSpeedMaxCmp()(rhs, lhs); });

  const ServerParam& param = ServerParam::i();
  PlayerTypePtrCont::iterator best = candidates.begin();
  double best_speed = (*best)->realSpeedMax();
  // A type needing more than 100 cycles cannot replace the starting choice, so if all are that
  // slow to accelerate, the one with the highest top speed is taken.
  int best_cycles = 100;

  for (PlayerTypePtrCont::iterator it = candidates.begin(); it != candidates.end(); ++it) {
    // The limit follows the current best. With speeds 1.050 (12 cycles), 1.045 (10) and 1.030, the
    // second replaces the first, the limit drops from 1.040 to 1.035, and the third ends the
    // search. Stopping is right only because the list is sorted by falling speed.
    if ((*it)->realSpeedMax() < best_speed - 0.01) {
      break;
    }
    const int cycles = cyclesToTopSpeed(**it);
    if (cycles < best_cycles) {
      best = it;
      best_speed = (*it)->realSpeedMax();
      // The comparison is strict, so on equal stamina use the type earlier in the sorted list
      // stays.
      best_cycles = cycles;
    } else if (cycles == best_cycles && (*best)->getOneStepStaminaComsumption(param) >
                                            (*it)->getOneStepStaminaComsumption(param)) {
      best = it;
      best_speed = (*it)->realSpeedMax();
    }
  }

  // The id is read first, because erase() invalidates best. Only one entry goes; further copies of
  // the type remain for later players.
  const int id = (*best)->id();
  candidates.erase(best);
  return id;
}

void DorvelCoach::substituteTo(int unum, int type) {
  // Finds one free copy of the type; without one, nothing is sent and the pool stays as it is.
  std::vector<int>::iterator available =
      std::find(M_available_player_type_ids.begin(), M_available_player_type_ids.end(), type);
  if (available == M_available_player_type_ids.end()) {
    std::cerr << "***ERROR*** " << config().teamName() << " coach: "
              << " cannot change the player " << unum << " to type " << type << std::endl;
    return;
  }

  // The copy is used up before the server has answered, and a refusal does not put it back.
  M_available_player_type_ids.erase(available);
  printHead(std::cout) << "change player " << unum << " to type " << type << std::endl;
  doChangePlayerType(unum, type);
}

void DorvelCoach::substituteTo(const PlayerTypeChanges& types) {
  if (types.empty()) {
    std::cerr << "***WARNING*** " << config().teamName() << " coach: "
              << " empty player type assignment." << std::endl;
    return;
  }

  // Counts the whole list against the pool before anything is taken. With one copy of type 3 left
  // and two players down for it, the second raises wanted[3] to 2, and the method returns with no
  // change sent and the pool untouched.
  std::map<int, int> wanted;
  for (const PlayerTypeChanges::value_type& change : types) {
    const int type = change.second;
    const long available =
        std::count(M_available_player_type_ids.begin(), M_available_player_type_ids.end(), type);
    if (++wanted[type] > available) {
      std::cerr << "***ERROR*** " << config().teamName() << " coach: "
                << " cannot change the player " << change.first << " to type " << type << std::endl;
      return;
    }
  }

  for (const PlayerTypeChanges::value_type& change : types) {
    // find() cannot miss here: the check above made sure that there are enough copies for each
    // entry.
    M_available_player_type_ids.erase(std::find(M_available_player_type_ids.begin(),
                                                M_available_player_type_ids.end(), change.second));
    printHead(std::cout) << "change player " << change.first << " to type " << change.second
                         << std::endl;
  }
  doChangePlayerTypes(types);
}
