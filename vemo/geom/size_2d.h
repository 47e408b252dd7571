#ifndef VEMO_GEOM_SIZE_2D_H
#define VEMO_GEOM_SIZE_2D_H

namespace vemo {

// The extent of a rectangle: length along x, width along y (metres); never
// negative.
class Size2D {
 public:
  // Stores the absolute value of each extent.
  Size2D(double length, double width);

  double length() const { return M_length; }
  double width() const { return M_width; }

 private:
  double M_length;
  double M_width;
};

}  // namespace vemo

#endif
