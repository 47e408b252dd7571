#include "vemo/coach/missing_parameters.h"

#include <iostream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "vemo/coach/event_log.h"
#include "vemo/coach/parameter_receipt.h"
#include "vemo/common/game_time.h"

namespace vemo {

namespace {

// Writes " A, B, C", then " and N more" for the unlisted ones.
void printNames(std::ostream& os, const std::vector<std::string>& names, long unlisted) {
  const char* separator = " ";
  for (const std::string& name : names) {
    os << separator << name;
    separator = ", ";
  }
  if (unlisted > 0) {
    os << " and " << unlisted << " more";
  }
}

// The missing player types a receipt leaves out of its lists.
long unlistedPlayerTypes(const ParameterReceipt& receipt) {
  return receipt.missingPlayerTypeCount() - static_cast<long>(receipt.missingPlayerTypes().size());
}

}  // namespace

void MissingParameters::report(const ParameterReceipt& receipt, const GameTime& now,
                               const std::string& team, const GameTime& world_time, EventLog& log) {
  const auto head = [&](std::ostream& os) -> std::ostream& {
    return os << team << " coach: " << world_time;
  };
  if (receipt.revision() == M_revision) {
    return;
  }
  M_revision = receipt.revision();
  std::vector<std::string> missing = receipt.missing();
  if (missing == M_missing) {
    return;
  }
  M_missing = std::move(missing);
  log.parametersMissing(now, receipt);
  if (receipt.complete()) {
    head(std::cout) << " every parameter message has come" << std::endl;
    return;
  }
  std::ostream& warning = head(std::cerr) << " ***WARNING*** parameter messages missing:";
  printNames(warning, M_missing, unlistedPlayerTypes(receipt));
  // The types that came can be ranked once the server and player
  // parameters have: the strategy may substitute among them.
  warning << (receipt.figuresRead() ? "; no determination until they come"
                                    : "; no substitution and no determination until they come")
          << std::endl;

  if (receipt.missingPlayerTypeCount() > 0 && !M_player_types_said) {
    M_player_types_said = true;
    log.playerTypesMissing(now, receipt);
    std::ostream& types = head(std::cerr) << " ***WARNING*** no player_type record of id";
    receipt.printMissingPlayerTypes(types)
        << "; no opponent is determined until they come" << std::endl;
  }
}

}  // namespace vemo
