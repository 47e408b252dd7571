#ifndef VEMO_TESTS_SUPPORT_PARAM_GUARD_H
#define VEMO_TESTS_SUPPORT_PARAM_GUARD_H

#include <gtest/gtest.h>

#include <string>

namespace vemo_test {

// Puts the process-wide server and player parameters back as they were when
// the guard was made, and empties the player type set as in a process that
// has read no server parameters yet (the next ones give it the default type
// built from them): a test that changes them leaves the next test (in any
// order, on any repetition) the start it had itself.
class ParamGuard {
 public:
  ParamGuard();
  ~ParamGuard();
  ParamGuard(const ParamGuard&) = delete;
  ParamGuard& operator=(const ParamGuard&) = delete;

 private:
  std::string M_server;
  std::string M_player;
};

// The fixture of every test that changes the parameter sets, directly or
// through messages the coach reads.
class ParamTest : public ::testing::Test {
 private:
  ParamGuard M_guard;
};

}  // namespace vemo_test

#endif
