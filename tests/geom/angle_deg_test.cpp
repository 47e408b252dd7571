/*
 * Checks AngleDeg on the spots where angles wrap: its values stay within -180 to 180 with both
 * ends kept apart, so 180 and -180 are the same direction but different numbers. The order and arc
 * methods follow increasing angle from left to right, which makes the order of their arguments
 * matter. The cosine and sine ranges are checked over arcs that do or do not contain an extreme.
 */
#include "vemo/geom/angle_deg.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/capture.h"

namespace vemo {
namespace {

TEST(AngleDeg, NormalisesIntoClosedHalfTurnRange) {
  struct Case {
    double input;
    double expected;
  };
  // Whole turns are removed, such as 1000 - 3 * 360 = -80. The end reached keeps the side the
  // input came from: 540 gives 180 and -540 gives -180.
  const Case cases[] = {
      {0.0, 0.0},      {180.0, 180.0},  {-180.0, -180.0}, {540.0, 180.0}, {-540.0, -180.0},
      {190.0, -170.0}, {-190.0, 170.0}, {360.0, 0.0},     {-360.0, 0.0},  {720.0, 0.0},
      {370.0, 10.0},   {-370.0, -10.0}, {1000.0, -80.0},  {179.5, 179.5}, {-900.0, -180.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(AngleDeg(c.input).degree(), c.expected) << c.input;
    AngleDeg assigned;
    // Assigning a plain number must normalise just as the constructor does.
    assigned = c.input;
    EXPECT_DOUBLE_EQ(assigned.degree(), c.expected) << c.input;
  }
}

TEST(AngleDeg, ArithmeticStaysNormalised) {
  AngleDeg angle(170.0);
  angle += 20.0;
  EXPECT_DOUBLE_EQ(angle.degree(), -170.0);
  angle -= 20.0;
  EXPECT_DOUBLE_EQ(angle.degree(), 170.0);
  // 170 - (-100) = 270, which wraps to -90.
  angle -= AngleDeg(-100.0);
  EXPECT_DOUBLE_EQ(angle.degree(), -90.0);
  EXPECT_DOUBLE_EQ((AngleDeg(-170.0) - AngleDeg(20.0)).degree(), 170.0);
  EXPECT_DOUBLE_EQ((AngleDeg(-170.0) - 20.0).degree(), 170.0);
  EXPECT_DOUBLE_EQ((-AngleDeg(-180.0)).degree(), 180.0);
  EXPECT_DOUBLE_EQ(AngleDeg(-30.0).abs(), 30.0);
}

TEST(AngleDeg, LeftOfUsesRawDifference) {
  struct Case {
    double self;
    double other;
    bool left;
    bool left_equal;
  };
  // Judged by other minus self: left when it lies strictly between 0 and 180, or below -180, where
  // the short way crosses the 180 line. Exactly half a turn either way counts as not left, and in
  // this table the equal variant differs only for identical angles.
  const Case cases[] = {
      {170.0, -170.0, true, true},    // raw difference -340
      {-170.0, 170.0, false, false},  // raw difference 340
      {10.0, 10.0, false, true},     {10.0, 20.0, true, true},
      {20.0, 10.0, false, false},    {0.0, 180.0, false, false},  // exactly half a turn
      {90.0, -90.0, false, false},   {0.0, 179.9, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AngleDeg(c.self).isLeftOf(AngleDeg(c.other)), c.left) << c.self << " " << c.other;
    EXPECT_EQ(AngleDeg(c.self).isLeftEqualOf(AngleDeg(c.other)), c.left_equal)
        << c.self << " " << c.other;
  }
}

TEST(AngleDeg, IsWithinFollowsIncreasingAngleFromLeftToRight) {
  struct Case {
    double angle;
    double left;
    double right;
    bool within;
  };
  // Both ends belong to the arc, so 10 is inside [-10, 10] and inside [10, -10] as well.
  const Case cases[] = {
      {0.0, -10.0, 10.0, true},
      {-10.0, -10.0, 10.0, true},
      {10.0, -10.0, 10.0, true},
      {20.0, -10.0, 10.0, false},
      {180.0, -10.0, 10.0, false},
      // arc crossing 180
      {180.0, 170.0, -170.0, true},
      {-175.0, 170.0, -170.0, true},
      {0.0, 170.0, -170.0, false},
      // the long way round: from 10 up to -10 covers everything but (-10, 10)
      {0.0, 10.0, -10.0, false},
      {90.0, 10.0, -10.0, true},
      {-90.0, 10.0, -10.0, true},
      {10.0, 10.0, -10.0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AngleDeg(c.angle).isWithin(AngleDeg(c.left), AngleDeg(c.right)), c.within)
        << c.angle << " in [" << c.left << ", " << c.right << "]";
  }
}

TEST(AngleDeg, BisectTurnsFromLeftToRight) {
  struct Case {
    double left;
    double right;
    double expected;
  };
  // 90 up to 0 sweeps 270 degrees, so the middle is 90 + 135 = 225, that is -135. Equal angles
  // count as a full turn apart, giving 10 + 180 = 190, that is -170.
  const Case cases[] = {
      {170.0, -170.0, 180.0},
      {-170.0, 170.0, 0.0},
      {0.0, 90.0, 45.0},
      {90.0, 0.0, -135.0},
      {10.0, 10.0, -170.0},
      // half a turn apart is not "left of", so the far middle is taken
      {-90.0, 90.0, 180.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(AngleDeg::bisect(AngleDeg(c.left), AngleDeg(c.right)).degree(), c.expected, 1e-9)
        << c.left << " " << c.right;
  }
}

TEST(AngleDeg, CosAndSinRangesOverAnError) {
  struct Case {
    double angle;
    double err;
    double cos_min, cos_max, sin_min, sin_max;
  };
  // An extreme inside the arc replaces the value at the ends: 170 +- 20 contains 180, so the
  // minimum cosine is -1 and not cos 190, about -0.985. Without one, as for the sine there, the
  // ends decide.
  const Case cases[] = {
      {170.0, 20.0, -1.0, AngleDeg::cos_deg(150.0), AngleDeg::sin_deg(190.0),
       AngleDeg::sin_deg(150.0)},
      {0.0, 30.0, AngleDeg::cos_deg(30.0), 1.0, -0.5, 0.5},
      {90.0, 10.0, AngleDeg::cos_deg(100.0), AngleDeg::cos_deg(80.0), AngleDeg::sin_deg(80.0), 1.0},
      {-90.0, 10.0, AngleDeg::cos_deg(-100.0), AngleDeg::cos_deg(-80.0), -1.0,
       AngleDeg::sin_deg(-80.0)},
      {-170.0, 100.0, -1.0, AngleDeg::cos_deg(-70.0), -1.0, 1.0},  // -270 is an end, not inside
      {45.0, 0.0, AngleDeg::cos_deg(45.0), AngleDeg::cos_deg(45.0), AngleDeg::sin_deg(45.0),
       AngleDeg::sin_deg(45.0)},
      {0.0, 180.0, -1.0, 1.0, -1.0, 1.0},
  };
  for (const Case& c : cases) {
    double min = 0.0;
    double max = 0.0;
    AngleDeg(c.angle).cosMinMax(c.err, &min, &max);
    EXPECT_NEAR(min, c.cos_min, 1e-12) << c.angle << " +- " << c.err;
    EXPECT_NEAR(max, c.cos_max, 1e-12) << c.angle << " +- " << c.err;
    AngleDeg(c.angle).sinMinMax(c.err, &min, &max);
    EXPECT_NEAR(min, c.sin_min, 1e-12) << c.angle << " +- " << c.err;
    EXPECT_NEAR(max, c.sin_max, 1e-12) << c.angle << " +- " << c.err;
  }
}

TEST(AngleDeg, RangeWithInvalidErrorIsReportedAndFull) {
  struct Case {
    double err;
    std::string cos_report;
    std::string sin_report;
  };
  const Case cases[] = {
      {200.0, "AngleDeg::cosMinMax() invalid error range. 200\n",
       "AngleDeg::sinMinMax() invalid error range. 200\n"},
      {-1.5, "AngleDeg::cosMinMax() invalid error range. -1.5\n",
       "AngleDeg::sinMinMax() invalid error range. -1.5\n"},
  };
  for (const Case& c : cases) {
    double min = 0.0;
    double max = 0.0;
    {
      vemo_test::CaptureStderr err;
      AngleDeg(10.0).cosMinMax(c.err, &min, &max);
      EXPECT_EQ(err.str(), c.cos_report);
    }
    EXPECT_EQ(min, -1.0);
    EXPECT_EQ(max, 1.0);
    // Both already hold -1 and 1 from the cosine call; without the reset the sine checks would
    // pass even if sinMinMax wrote nothing.
    min = max = 0.0;
    {
      vemo_test::CaptureStderr err;
      AngleDeg(10.0).sinMinMax(c.err, &min, &max);
      EXPECT_EQ(err.str(), c.sin_report);
    }
    EXPECT_EQ(min, -1.0);
    EXPECT_EQ(max, 1.0);
  }
}

TEST(AngleDeg, Atan2OfOriginIsZero) {
  EXPECT_EQ(AngleDeg::atan2_deg(0.0, 0.0), 0.0);
  // The first argument is y, so (1, 0) points along the positive y axis.
  EXPECT_DOUBLE_EQ(AngleDeg::atan2_deg(1.0, 0.0), 90.0);
  EXPECT_DOUBLE_EQ(AngleDeg::atan2_deg(0.0, -1.0), 180.0);
  EXPECT_DOUBLE_EQ(AngleDeg::atan2_deg(-1.0, -1.0), -135.0);
}

}  // namespace
}  // namespace vemo
