#ifndef VEMO_COMMON_LOG_NAME_H
#define VEMO_COMMON_LOG_NAME_H

#include <ctime>
#include <string>

namespace vemo {

// The date and time that start a dated log name, as the soccer server
// dates its own logs: local time, "YYYYMMDDhhmmss-".
std::string logDateStamp(std::time_t time);

// The newest file of dir named as a dated log of name ("YYYYMMDDhhmmss-"
// then name): its file name, or empty when dir holds none (or cannot be
// read). The stamps sort as the times they give.
std::string newestDatedFile(const std::string& dir, const std::string& name);

}  // namespace vemo

#endif
