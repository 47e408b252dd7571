#ifndef VEMO_GEOM_RECT_2D_H
#define VEMO_GEOM_RECT_2D_H

#include "vemo/geom/region_2d.h"
#include "vemo/geom/size_2d.h"
#include "vemo/geom/vector_2d.h"

namespace vemo {

// An axis-aligned rectangle given by its corner of smallest x and y and its
// size.
class Rect2D : public Region2D {
 public:
  Rect2D(const Vector2D& top_left, const Size2D& size) : M_top_left(top_left), M_size(size) {}

  double left() const { return M_top_left.x; }
  double top() const { return M_top_left.y; }
  double right() const { return left() + M_size.length(); }
  double bottom() const { return top() + M_size.width(); }
  const Size2D& size() const { return M_size; }

  double area() const override { return M_size.length() * M_size.width(); }
  // All four edges belong to the rectangle.
  bool contains(const Vector2D& point) const override;

 private:
  Vector2D M_top_left;
  Size2D M_size;
};

}  // namespace vemo

#endif
