/*
 * Checks the angular span, containment and area of Sector2D, a ring section whose arc runs from
 * the left angle up to the right one, across the ±180 seam if need be.
 */
#include "vemo/geom/sector_2d.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

TEST(Sector2D, SpanTurnsFromLeftStartToRightEnd) {
  struct Case {
    double left;
    double right;
    double span;
  };
  // Right minus left gains 360 when it is not positive: -170 - 170 + 360 = 20, and equal angles
  // mean a full turn.
  const Case cases[] = {
      {-30.0, 60.0, 90.0}, {170.0, -170.0, 20.0}, {60.0, -30.0, 270.0},
      {0.0, 180.0, 180.0}, {0.0, 0.0, 360.0},
  };
  for (const Case& c : cases) {
    const Sector2D sector(Vector2D(), 1.0, 2.0, AngleDeg(c.left), AngleDeg(c.right));
    EXPECT_DOUBLE_EQ(sector.span(), c.span) << c.left << " " << c.right;
  }
}

TEST(Sector2D, ContainsPointsOfTheRingWithinTheArc) {
  const Sector2D sector(Vector2D(1.0, 1.0), 1.0, 3.0, AngleDeg(170.0), AngleDeg(-170.0));
  struct Case {
    Vector2D point;
    bool inside;
  };
  const Case cases[] = {
      {Vector2D(-1.0, 1.0), true},   // 2 m straight back, direction 180
      {Vector2D(0.0, 1.0), true},    // inner radius
      {Vector2D(0.5, 1.0), false},   // inside the hole
      {Vector2D(-2.5, 1.0), false},  // beyond the outer radius
      {Vector2D(3.0, 1.0), false},   // direction 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sector.contains(c.point), c.inside) << c.point;
  }
  // The ring's area is PI * (9 - 1), of which the arc takes 20 of 360 degrees.
  EXPECT_NEAR(sector.area(), 20.0 / 360.0 * AngleDeg::PI * 8.0, 1e-12);
}

}  // namespace
}  // namespace vemo
