#ifndef VEMO_COACH_LOG_NAMES_H
#define VEMO_COACH_LOG_NAMES_H

#include <string>

namespace vemo {

class CoachConfig;

// The paths of a run's logs: log_dir, with log_dated the run's date and
// time (YYYYMMDDhhmmss-, the same for every log of the run), the team name,
// "-coach" and the extension.
class LogNames {
 public:
  // config outlives the names.
  explicit LogNames(const CoachConfig& config) : M_config(config) {}

  // The path of the log with extension ext.
  std::string path(const std::string& ext);
  // The offline client log: in a replay (replay) with log_dated, the newest
  // dated one of the team in log_dir, else the one without a date.
  std::string offlineLog(bool replay);

 private:
  // log_dir with a closing '/' when not empty.
  std::string dir() const;

  const CoachConfig& M_config;
  // Empty until first asked for.
  std::string M_stamp;
  std::string M_replayed;
};

}  // namespace vemo

#endif
