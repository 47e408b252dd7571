#include "vemo/coach/server_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

#include "tests/support/param_guard.h"
#include "tests/support/server_steps.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"

namespace {

using vemo::Vector2D;

class ServerStepTest : public vemo_test::ParamTest {
 protected:
  void SetUp() override {
    vemo::ServerParam::instance().parse(
        "(server_param (player_rand 0.1)(player_decay 0.4)(player_speed_max 1.05)"
        "(dash_power_rate 0.006)(player_size 0.3)(max_dash_power 100))",
        13.0);
    vemo::PlayerTypeSet::instance().clear(vemo::ServerParam::i());
    vemo::PlayerTypeSet::instance().resetDefaultType(vemo::ServerParam::i());
  }

  static const vemo::PlayerType& defaultType() { return *vemo::PlayerTypeSet::i().get(0); }
};

TEST_F(ServerStepTest, TellsAStepsOwnMoveFromACollisionOrAPlacement) {
  for (const vemo_test::ServerStep& s : vemo_test::serverSteps()) {
    EXPECT_EQ(vemo::movedByMotion(defaultType(), s.prev_pos, s.pos, s.vel), s.by_motion) << s.what;
    // A collision's velocity, turned back, is the step's motion again
    // (within the push that moved the players apart).
    if (s.collided) {
      const Vector2D motion =
          vemo::stepMotion(defaultType(), s.vel) * (1.0 / vemo::COLLISION_FACTOR);
      EXPECT_LT((s.pos - s.prev_pos - motion).r(), defaultType().playerSize()) << s.what;
    }
  }
  // A step moved by a few of its last digits more than the rounding allows
  // is no longer the motion alone.
  const Vector2D prev(-51.2345, 33.8765);
  const Vector2D vel(0.2, 0.1);
  const Vector2D pos = prev + vel / 0.4;
  EXPECT_TRUE(vemo::movedByMotion(defaultType(), prev, pos, vel));
  EXPECT_TRUE(vemo::movedByMotion(defaultType(), prev, pos + Vector2D(1.0e-4, 0.0), vel));
  EXPECT_FALSE(vemo::movedByMotion(defaultType(), prev, pos + Vector2D(3.0e-4, 0.0), vel));
  // Near the centre the six digits are far finer.
  EXPECT_FALSE(vemo::movedByMotion(defaultType(), Vector2D(0.1, 0.1),
                                   Vector2D(0.1, 0.1) + vel / 0.4 + Vector2D(1.0e-4, 0.0), vel));
}

TEST_F(ServerStepTest, CutsAtTheTopSpeedAndBoundsTheNoise) {
  struct Case {
    Vector2D vel;
    Vector2D cut;
  };
  const Case cases[] = {
      {Vector2D(0.5, 0.0), Vector2D(0.5, 0.0)},    {Vector2D(1.05, 0.0), Vector2D(1.05, 0.0)},
      {Vector2D(0.0, -1.6), Vector2D(0.0, -1.05)}, {Vector2D(1.2, 1.6), Vector2D(0.63, 0.84)},
      {Vector2D(0.0, 0.0), Vector2D(0.0, 0.0)},
  };
  for (const Case& c : cases) {
    const Vector2D cut = vemo::cutToTopSpeed(defaultType(), c.vel);
    EXPECT_NEAR(cut.x, c.cut.x, 1e-12);
    EXPECT_NEAR(cut.y, c.cut.y, 1e-12);
  }
  // A motion of 1.1 carried at most the noise of a velocity of 1.0: 0.1.
  EXPECT_NEAR(vemo::noiseReach(1.1), 0.1 * 1.1 / 0.9, 1e-12);
  EXPECT_DOUBLE_EQ(vemo::noiseReach(0.0), 0.0);
  for (const vemo_test::ServerStep& s : vemo_test::serverSteps()) {
    if (!s.by_motion) {
      continue;
    }
    // Whatever the noise did, the step's push is within its reach of the
    // dash the server made.
    const Vector2D motion = vemo::stepMotion(defaultType(), s.vel);
    const Vector2D push = motion - s.prev_vel;
    const double dash = s.power * 0.006;
    const double top_cut = (s.prev_vel + Vector2D::polar2vector(dash, s.body)).r() > 1.05;
    if (!top_cut) {
      EXPECT_LE(std::fabs(push.r() - dash), vemo::noiseReach(motion.r()) + 1e-5) << s.what;
    }
  }
}

// The rounding error of a figure written with six significant digits, as
// the plain formula gives it.
double plainShownError(double value) {
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0 || !std::isfinite(magnitude)) {
    return 0.0;
  }
  return 0.5 * std::pow(10.0, std::floor(std::log10(magnitude)) - 5.0);
}

TEST_F(ServerStepTest, ShownErrorIsBitForBitThePlainFormula) {
  using Limits = std::numeric_limits<double>;
  std::vector<double> values = {0.0,
                                -0.0,
                                Limits::denorm_min(),
                                Limits::min(),
                                Limits::min() / 3.0,
                                Limits::max(),
                                Limits::infinity(),
                                -Limits::infinity(),
                                Limits::quiet_NaN(),
                                1e-300,
                                1e300,
                                1.0,
                                0.1,
                                0.30000000000000004,
                                999999.5,
                                0.0009999995,
                                123.456,
                                -0.05};
  // Every decade: its power of ten, the values a few units in the last place
  // around it, around the edge of the safety margin, and inside.
  for (int e = -325; e <= 309; ++e) {
    const double power = std::pow(10.0, e);
    double below = power;
    double above = power;
    for (int step = 0; step < 4; ++step) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, Limits::infinity());
      values.push_back(below);
      values.push_back(above);
    }
    for (const double factor : {1.0 - 2e-9, 1.0 - 1e-9, 1.0 + 1e-9, 1.0 + 2e-9, 1.5, 3.7, 9.99}) {
      values.push_back(power * factor);
    }
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> exponent(-330.0, 310.0);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(std::pow(10.0, exponent(random)));
  }
  const size_t count = values.size();
  for (size_t i = 0; i < count; ++i) {
    values.push_back(-values[i]);
  }

  for (const double value : values) {
    const double expected = plainShownError(value);
    const double got = vemo::shownError(value);
    std::uint64_t expected_bits = 0;
    std::uint64_t got_bits = 0;
    std::memcpy(&expected_bits, &expected, sizeof(expected));
    std::memcpy(&got_bits, &got, sizeof(got));
    EXPECT_EQ(got_bits, expected_bits) << std::setprecision(17) << value;
  }
}

}  // namespace
