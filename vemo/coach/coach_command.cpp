/*
 * Writes the coach's commands as the parenthesised text the server reads, one toStr() per command.
 * Bad values are caught at different moments: the list of type changes checks each pair when it is
 * added and again when written, the single type change checks its type only when written, and a
 * team graphic is cut to size in its constructor. A refused type change leaves the stream
 * untouched, and CoachAgent::sendCommand() sends nothing for an empty text.
 */
#include "vemo/coach/coach_command.h"

#include <iostream>
#include <sstream>

#include "vemo/common/player_param.h"

namespace vemo {

namespace {

bool validUnum(int unum) { return 1 <= unum && unum <= 11; }

// Ids count from 0, so with 18 types 0 to 17 pass. The count is read anew at each call and follows
// the current player parameters.
bool validType(int type) { return 0 <= type && type < PlayerParam::i().playerTypes(); }

}  // namespace

std::string CoachCommand::name() const {
  // By type, in the order of Type.
  static const char* const S_names[] = {
      "init",       "bye",          "check_ball",         "look",
      "team_names", "eye",          "change_player_type", "change_player_types",
      "say",        "team_graphic", "compression",        "done"};
  // The type is the index, with no bounds check, so a new Type value needs its name at the same
  // position in the table.
  return S_names[type()];
}

CoachInitCommand::CoachInitCommand(const std::string& team_name, const double& version,
                                   const std::string& coach_name)
    : M_team_name(team_name), M_version(version), M_coach_name(coach_name) {}

std::ostream& CoachInitCommand::toStr(std::ostream& to) const {
  // A fresh stream, so the caller's formatting cannot change the version text
  // (six significant digits, no trailing zeros).
  std::ostringstream version;
  version << M_version;

  // Team T without a coach name and version 15.0 gives (init T (version 15)).
  to << "(init " << M_team_name;
  if (!M_coach_name.empty()) {
    to << ' ' << M_coach_name;
  }
  return to << " (version " << version.str() << "))";
}

std::ostream& CoachEyeCommand::toStr(std::ostream& to) const {
  return to << (M_on ? "(eye on)" : "(eye off)");
}

std::ostream& CoachChangePlayerTypeCommand::toStr(std::ostream& to) const {
  // Only the type is checked here; the uniform number is written as it stands, so the caller must
  // keep it in 1..11.
  if (!validType(M_type)) {
    std::cerr << "CoachChangePlayerTypeCommand: illegal type Id" << M_type << std::endl;
    return to;
  }
  return to << "(change_player_type " << M_unum << ' ' << M_type << ')';
}

CoachChangePlayerTypesCommand::CoachChangePlayerTypesCommand(int unum, int type) {
  add(unum, type);
}

CoachChangePlayerTypesCommand::CoachChangePlayerTypesCommand(const Cont& types) {
  for (const Cont::value_type& pair : types) {
    // Going through add() drops illegal pairs and keeps one pair per player: (3, 1) then (3, 5)
    // leaves (3, 5).
    add(pair.first, pair.second);
  }
}

void CoachChangePlayerTypesCommand::add(int unum, int type) {
  if (!validUnum(unum)) {
    std::cerr << "CoachChangePlayerTypesCommand::add() Illegal player number " << unum << std::endl;
    return;
  }
  if (!validType(type)) {
    std::cerr << "CoachChangePlayerTypesCommand::add() Illegal player type id " << type
              << std::endl;
    return;
  }
  for (Cont::value_type& pair : M_types) {
    if (pair.first == unum) {
      std::cerr << "CoachChangePlayerTypesCommand::add() unum " << unum
                << " is already registered. overwritten." << std::endl;
      // The later type wins but keeps the earlier pair's place in the list.
      pair.second = type;
      return;
    }
  }
  M_types.emplace_back(unum, type);
}

std::ostream& CoachChangePlayerTypesCommand::toStr(std::ostream& to) const {
  if (M_types.empty()) {
    std::cerr << "CoachChangePlayerTypesCommand::toStr()  Empty data!" << std::endl;
    return to;
  }
  to << "(change_player_types ";
  for (const Cont::value_type& pair : M_types) {
    // The number of player types may have changed since the pair was added.
    if (validUnum(pair.first) && validType(pair.second)) {
      to << '(' << pair.first << ' ' << pair.second << ')';
    }
  }
  return to << ')';
}

std::ostream& CoachSayCommand::toStr(std::ostream& to) const {
  // The message is inserted as given, with no quotes or escapes added.
  return to << "(say " << M_message << ')';
}

CoachTeamGraphicCommand::CoachTeamGraphicCommand(unsigned x, unsigned y,
                                                 const std::vector<std::string>& xpm_lines)
    : M_x(x), M_y(y), M_xpm_lines(xpm_lines) {
  const std::size_t max_size = 8;
  if (M_xpm_lines.size() > max_size) {
    std::cerr << "team_graphic: xpm over flow" << std::endl;
    // Keeps the first 8 rows; a shorter tile is not padded.
    M_xpm_lines.resize(max_size);
  }
  for (std::string& line : M_xpm_lines) {
    if (line.size() > max_size) {
      std::cerr << "team_graphic: xpm line over flow" << std::endl;
      line.resize(max_size);
    }
  }
}

// Tile (2, 3) with rows ab and cd gives (team_graphic (2 3 "ab" "cd")).
std::ostream& CoachTeamGraphicCommand::toStr(std::ostream& to) const {
  to << "(team_graphic (" << M_x << ' ' << M_y;
  for (const std::string& line : M_xpm_lines) {
    to << " \"" << line << '"';
  }
  return to << "))";
}

std::ostream& CoachCompressionCommand::toStr(std::ostream& to) const {
  return to << "(compression " << M_level << ')';
}

}  // namespace vemo
