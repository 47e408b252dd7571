#ifndef VEMO_GEOM_REGION_2D_H
#define VEMO_GEOM_REGION_2D_H

#include "vemo/geom/vector_2d.h"

namespace vemo {

// A region of the plane.
class Region2D {
 public:
  virtual ~Region2D();
  // The region's area in square metres.
  virtual double area() const = 0;
  // True when point lies in the region (its boundary included).
  virtual bool contains(const Vector2D& point) const = 0;
};

}  // namespace vemo

#endif
