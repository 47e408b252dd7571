/*
 * Checks two helpers for dated log names: one turns epoch seconds into a local-time stamp, the
 * other finds the newest stamped file in a directory.
 */
#include "vemo/common/log_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(LogName, DateStampIsLocalTimeAsTheServerWritesIt) {
  const char* const kept = std::getenv("TZ");
  // Copied before the first setenv, which may invalidate the pointer getenv returned.
  const std::string kept_tz = kept ? kept : "";
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  // 2026-12-18 06:28:49 UTC.
  EXPECT_EQ(vemo::logDateStamp(1797575329), "20261218062849-");
  ::setenv("TZ", "JST-9", 1);
  ::tzset();
  // POSIX counts offsets westward, so JST-9 is nine hours ahead of UTC: 06:28:49 becomes 15:28:49.
  EXPECT_EQ(vemo::logDateStamp(1797575329), "20261218152849-");
  if (kept) {
    ::setenv("TZ", kept_tz.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST(LogName, NewestDatedFileIsTheLatestStampOfThatNameOnly) {
  // mkdtemp rewrites this array in place.
  char pattern[] = "/tmp/log_name_test_XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  EXPECT_EQ(vemo::newestDatedFile(dir, "T-coach.ocl"), "");
  for (const char* name :
       {"20261218062849-T-coach.ocl", "20261217235959-T-coach.ocl", "T-coach.ocl",
        // Another team, another extension, a stamp too short or not digits.
        "20271218062849-TT-coach.ocl", "20271218062849-T-coach.jsonl", "2027121806284-T-coach.ocl",
        "2027121806284x-T-coach.ocl", "20271218062849_T-coach.ocl"}) {
    std::ofstream(dir + "/" + name) << "x";
  }
  // The rejected dated names carry 2027 stamps, so accepting one would beat the 2026 answer.
  EXPECT_EQ(vemo::newestDatedFile(dir, "T-coach.ocl"), "20261218062849-T-coach.ocl");
  EXPECT_EQ(vemo::newestDatedFile(dir + "/missing", "T-coach.ocl"), "");
  std::filesystem::remove_all(dir);
}

}  // namespace
