/*
 * Notes set flags and a sorted list of ids; the queries compare them afresh with the number of
 * types PlayerParam holds at that moment, so a later player_param can make a complete receipt
 * incomplete again. The lists stop at LISTED ids, while missingPlayerTypeCount() has no such
 * limit, and completeness rests on that count.
 */
#include "vemo/coach/parameter_receipt.h"

#include <algorithm>

#include "vemo/common/player_param.h"

namespace vemo {

namespace {

// A negative count is taken as no types.
int typeCount() { return std::max(0, PlayerParam::i().playerTypes()); }

}  // namespace

void ParameterReceipt::noteServerParam() {
  if (!M_server_param) {
    M_server_param = true;
    ++M_revision;
  }
}

void ParameterReceipt::notePlayerParam() {
  // Each one may announce another number of types.
  M_player_param = true;
  ++M_revision;
}

void ParameterReceipt::notePlayerType(int id) {
  // A negative id would sort first, count as read and stall the walk in missingPlayerTypes().
  if (id < 0) {
    return;
  }
  // Inserting at the lower bound keeps the ids ascending and distinct, as the binary searches
  // need.
  const std::vector<int>::iterator it =
      std::lower_bound(M_player_types.begin(), M_player_types.end(), id);
  if (it == M_player_types.end() || *it != id) {
    M_player_types.insert(it, id);
    ++M_revision;
  }
}

bool ParameterReceipt::playerTypeRead(int id) const {
  return std::binary_search(M_player_types.begin(), M_player_types.end(), id);
}

long ParameterReceipt::missingPlayerTypeCount() const {
  const int n = typeCount();
  // Ids of n or more are kept but not counted: with n = 4 and 0, 2, 7 noted, two are read and two
  // missing.
  const long read =
      std::lower_bound(M_player_types.begin(), M_player_types.end(), n) - M_player_types.begin();
  return n - read;
}

bool ParameterReceipt::complete() const {
  return M_server_param && M_player_param && missingPlayerTypeCount() == 0;
}

std::vector<int> ParameterReceipt::missingPlayerTypes() const {
  std::vector<int> ids;
  const int n = typeCount();
  std::vector<int>::const_iterator read = M_player_types.begin();
  for (int id = 0; id < n && ids.size() < LISTED; ++id) {
    if (read != M_player_types.end() && *read == id) {
      ++read;
    } else {
      ids.push_back(id);
    }
  }
  return ids;
}

std::ostream& ParameterReceipt::printMissingPlayerTypes(std::ostream& os) const {
  const std::vector<int> ids = missingPlayerTypes();
  const char* separator = " ";
  for (const int id : ids) {
    os << separator << id;
    separator = ", ";
  }
  const long unlisted = missingPlayerTypeCount() - static_cast<long>(ids.size());
  if (unlisted > 0) {
    os << " and " << unlisted << " more";
  }
  return os;
}

std::vector<std::string> ParameterReceipt::missing() const {
  std::vector<std::string> names;
  if (!M_server_param) {
    names.push_back("server_param");
  }
  if (!M_player_param) {
    names.push_back("player_param");
  }
  for (const int id : missingPlayerTypes()) {
    names.push_back("player_type " + std::to_string(id));
  }
  return names;
}

}  // namespace vemo
