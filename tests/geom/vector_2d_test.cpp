/*
 * Pins down Vector2D's arithmetic, its polar side in degrees, its validity marker and its printed
 * form, using small vectors that can be worked out by hand. Results of a rotation get a 1e-12
 * tolerance, since a coordinate that should be 0 may keep a tiny rounding residue.
 */
#include "vemo/geom/vector_2d.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vemo {
namespace {

TEST(Vector2D, SetLengthScalesAndLeavesZeroAlone) {
  Vector2D v(3.0, 4.0);
  // The length is 5, so both coordinates scale by 10 / 5 = 2.
  v.setLength(10.0);
  EXPECT_DOUBLE_EQ(v.x, 6.0);
  EXPECT_DOUBLE_EQ(v.y, 8.0);

  Vector2D zero;
  // A zero vector has no direction to stretch along; it must stay zero rather than become NaN
  // through 0 / 0.
  zero.setLength(10.0);
  EXPECT_EQ(zero.x, 0.0);
  EXPECT_EQ(zero.y, 0.0);
}

TEST(Vector2D, DivisionIsGuardedAgainstSmallAndNegativeDivisors) {
  struct Case {
    double divisor;
    double expected;
  };
  // Only 2.0 divides here. EPSILON itself is still refused, and so is -1.0, because the guard
  // looks at the signed value and not at its magnitude. A refused division leaves the vector at 2,
  // and both operators must agree on that.
  const Case cases[] = {{2.0, 1.0}, {-1.0, 2.0}, {0.0, 2.0}, {1e-7, 2.0}, {Vector2D::EPSILON, 2.0}};
  for (const Case& c : cases) {
    Vector2D v(2.0, 2.0);
    v /= c.divisor;
    EXPECT_DOUBLE_EQ(v.x, c.expected) << c.divisor;
    EXPECT_DOUBLE_EQ(v.y, c.expected) << c.divisor;
    const Vector2D w = Vector2D(2.0, 2.0) / c.divisor;
    EXPECT_DOUBLE_EQ(w.x, c.expected) << c.divisor;
    EXPECT_DOUBLE_EQ(w.y, c.expected) << c.divisor;
  }
}

TEST(Vector2D, DirectionAndLength) {
  EXPECT_EQ(Vector2D(0.0, 0.0).th().degree(), 0.0);
  EXPECT_DOUBLE_EQ(Vector2D(0.0, 1.0).th().degree(), 90.0);
  EXPECT_DOUBLE_EQ(Vector2D(-1.0, 0.0).th().degree(), 180.0);
  EXPECT_DOUBLE_EQ(Vector2D(3.0, -4.0).r(), 5.0);
  EXPECT_DOUBLE_EQ(Vector2D(3.0, -4.0).r2(), 25.0);
  EXPECT_DOUBLE_EQ(Vector2D(1.0, 1.0).dist(Vector2D(4.0, 5.0)), 5.0);
  EXPECT_DOUBLE_EQ(Vector2D(-2.0, -3.0).absX(), 2.0);
  EXPECT_DOUBLE_EQ(Vector2D(-2.0, -3.0).absY(), 3.0);
}

TEST(Vector2D, RotationKeepsLength) {
  Vector2D v(2.0, 0.0);
  v.rotate(90.0);
  EXPECT_NEAR(v.x, 0.0, 1e-12);
  EXPECT_NEAR(v.y, 2.0, 1e-12);

  const Vector2D w = Vector2D(0.0, 3.0).rotatedVector(AngleDeg(-180.0));
  EXPECT_NEAR(w.x, 0.0, 1e-12);
  EXPECT_NEAR(w.y, -3.0, 1e-12);

  const Vector2D p = Vector2D::polar2vector(2.0, AngleDeg(-90.0));
  EXPECT_NEAR(p.x, 0.0, 1e-12);
  EXPECT_NEAR(p.y, -2.0, 1e-12);
}

TEST(Vector2D, ArithmeticOperators) {
  const Vector2D sum = Vector2D(1.0, 2.0) + Vector2D(3.0, -5.0);
  const Vector2D diff = Vector2D(1.0, 2.0) - Vector2D(3.0, -5.0);
  const Vector2D product = Vector2D(1.0, -2.0) * -3.0;
  EXPECT_EQ(sum.x, 4.0);
  EXPECT_EQ(sum.y, -3.0);
  EXPECT_EQ(diff.x, -2.0);
  EXPECT_EQ(diff.y, 7.0);
  EXPECT_EQ(product.x, -3.0);
  EXPECT_EQ(product.y, 6.0);
}

TEST(Vector2D, InvalidatedIsNotValid) {
  EXPECT_FALSE(Vector2D::INVALIDATED.valid());
  EXPECT_EQ(Vector2D::INVALIDATED.x, Vector2D::ERROR_VALUE);
  // One coordinate equal to ERROR_VALUE is enough to make the whole vector invalid.
  EXPECT_FALSE(Vector2D(0.0, Vector2D::ERROR_VALUE).valid());
  EXPECT_FALSE(Vector2D(Vector2D::ERROR_VALUE, 0.0).valid());
  EXPECT_TRUE(Vector2D(-52.5, 34.0).valid());
}

TEST(Vector2D, PrintsInParentheses) {
  std::ostringstream os;
  os << Vector2D(1.5, -2.0) << ' ' << AngleDeg(-45.25);
  EXPECT_EQ(os.str(), "(1.5, -2) -45.25");
}

}  // namespace
}  // namespace vemo
