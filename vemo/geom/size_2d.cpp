/*
 * Drops the sign of each extent: (-3, 2) becomes 3 by 2.
 */
#include "vemo/geom/size_2d.h"

#include <cmath>

namespace vemo {

Size2D::Size2D(double length, double width)
    : M_length(std::fabs(length)), M_width(std::fabs(width)) {}

}  // namespace vemo
