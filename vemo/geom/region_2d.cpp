#include "vemo/geom/region_2d.h"

namespace vemo {

// Defined out of line so the vtable has one home.
Region2D::~Region2D() = default;

}  // namespace vemo
