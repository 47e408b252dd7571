/*
 * Builds the timestamp prefix of dated log names and finds the newest file carrying one, judging
 * age by the name alone and not by file times.
 */
#include "vemo/common/log_name.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vemo {

namespace {

// Digits of "YYYYMMDDhhmmss".
constexpr std::size_t STAMP_DIGITS = 14;

bool isDatedName(const std::string& file, const std::string& name) {
  // The size test runs first, so reading position 14 stays in range; for name a.log a match has 20
  // characters.
  if (file.size() != STAMP_DIGITS + 1 + name.size() || file[STAMP_DIGITS] != '-' ||
      file.compare(STAMP_DIGITS + 1, std::string::npos, name) != 0) {
    return false;
  }
  return std::all_of(file.begin(), file.begin() + STAMP_DIGITS,
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

std::string logDateStamp(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char stamp[32];
  const std::size_t length = std::strftime(stamp, sizeof(stamp), "%Y%m%d%H%M%S-", &local);
  return std::string(stamp, length);
}

std::string newestDatedFile(const std::string& dir, const std::string& name) {
  // With an error code, a failed open or step ends the loop instead of throwing.
  std::error_code error;
  std::filesystem::directory_iterator it(dir, error);
  std::string newest;
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string file = it->path().filename().string();
    if (isDatedName(file, name) && file > newest) {
      newest = file;
    }
  }
  return newest;
}

}  // namespace vemo
