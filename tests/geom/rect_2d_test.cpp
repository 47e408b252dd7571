/*
 * Checks the edges, area and containment of a Rect2D built from a corner and a size, where the
 * corner holds the smallest x and y and all four edges count as inside.
 */
#include "vemo/geom/rect_2d.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

TEST(Rect2D, ContainsItsEdges) {
  const Rect2D rect(Vector2D(-1.0, -1.0), Size2D(2.0, 2.0));
  struct Case {
    Vector2D point;
    bool inside;
  };
  const Case cases[] = {
      {Vector2D(1.0, 1.0), true},   {Vector2D(-1.0, 0.0), true},    {Vector2D(0.0, 0.0), true},
      {Vector2D(-1.0, -1.0), true}, {Vector2D(1.0001, 0.0), false}, {Vector2D(0.0, -1.0001), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rect.contains(c.point), c.inside) << c.point;
  }
}

TEST(Rect2D, EdgesAndAreaFromCornerAndSize) {
  // A negative length counts by its magnitude: right is -3 + 4 = 1, not -7.
  const Rect2D rect(Vector2D(-3.0, 1.0), Size2D(-4.0, 2.0));
  EXPECT_EQ(rect.size().length(), 4.0);
  EXPECT_EQ(rect.size().width(), 2.0);
  EXPECT_EQ(rect.left(), -3.0);
  EXPECT_EQ(rect.right(), 1.0);
  EXPECT_EQ(rect.top(), 1.0);
  EXPECT_EQ(rect.bottom(), 3.0);
  EXPECT_EQ(rect.area(), 8.0);
}

}  // namespace
}  // namespace vemo
