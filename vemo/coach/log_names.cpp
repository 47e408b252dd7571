/*
 * Joins directory, optional date stamp, team name and extension into log paths; the stamp and the
 * replayed log's path are worked out on first use and kept, so later calls agree.
 */
#include "vemo/coach/log_names.h"

#include <ctime>

#include "vemo/coach/coach_config.h"
#include "vemo/common/log_name.h"

namespace vemo {

std::string LogNames::dir() const {
  std::string dir = M_config.logDir();
  if (!dir.empty() && dir.back() != '/') {
    dir += '/';
  }
  return dir;
}

std::string LogNames::path(const std::string& ext) {
  if (M_config.logDated() && M_stamp.empty()) {
    M_stamp = logDateStamp(std::time(nullptr));
  }
  return dir() + (M_config.logDated() ? M_stamp : std::string()) + M_config.teamName() + "-coach" +
         ext;
}

std::string LogNames::offlineLog(bool replay) {
  if (!replay || !M_config.logDated()) {
    return path(M_config.offlineLogExt());
  }
  if (M_replayed.empty()) {
    // The newest dated log of the team, else the one named without a date.
    const std::string name = M_config.teamName() + "-coach" + M_config.offlineLogExt();
    // An empty directory is searched as "." but left out of the path built below, which then stays
    // a bare name.
    M_replayed = newestDatedFile(dir().empty() ? "." : dir(), name);
    M_replayed = M_replayed.empty() ? dir() + name : dir() + M_replayed;
  }
  return M_replayed;
}

}  // namespace vemo
