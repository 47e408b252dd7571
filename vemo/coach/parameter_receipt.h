#ifndef VEMO_COACH_PARAMETER_RECEIPT_H
#define VEMO_COACH_PARAMETER_RECEIPT_H

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace vemo {

// Which of the server's parameter messages the coach has read. Until it has
// read the server parameters, the player parameters and a player_type record
// of every id below the player_types they announce, the figures the analyzer
// compares and the strategy ranks are not all the server's own: a type with
// no record could never be ruled out, and the built-in defaults stand in for
// the server's values.
class ParameterReceipt {
 public:
  // At most this many names or ids are listed by missing() and
  // missingPlayerTypes(): the count of types comes from the network.
  static constexpr std::size_t LISTED = 32;

  // The message dispatch notes each parameter message as it reads it.
  void noteServerParam();
  void notePlayerParam();
  // The type set now holds the type of a player_type record with this id
  // (a negative id is ignored; one noted before counts once).
  void notePlayerType(int id);

  bool serverParamRead() const { return M_server_param; }
  // Whether the server and player parameters have come: the types whose
  // records came can be ranked on the server's own figures, though some
  // records may still be missing.
  bool figuresRead() const { return M_server_param && M_player_param; }
  // Whether a player_type record of this id has come.
  bool playerTypeRead(int id) const;
  // Whether any player_type record has been noted.
  bool anyPlayerTypeRead() const { return !M_player_types.empty(); }

  // Whether everything has been read, against the number of player types
  // the player parameters give now.
  bool complete() const;
  // The ids below that number without a record, ascending, at most LISTED.
  std::vector<int> missingPlayerTypes() const;
  // How many ids below that number have no record.
  long missingPlayerTypeCount() const;
  // Writes the ids of missingPlayerTypes() as " 3, 5", then " and N more"
  // for those not listed.
  std::ostream& printMissingPlayerTypes(std::ostream& os) const;
  // What has not been read, by name: "server_param", "player_param", then
  // "player_type ID" for the ids of missingPlayerTypes().
  std::vector<std::string> missing() const;

  // Grows whenever a note may change what is missing (every player_param
  // may announce another number of types), so that a reader can tell a
  // change without comparing lists.
  unsigned long revision() const { return M_revision; }

 private:
  bool M_server_param = false;
  bool M_player_param = false;
  // The ids noted, ascending and distinct.
  std::vector<int> M_player_types;
  unsigned long M_revision = 0;
};

}  // namespace vemo

#endif
