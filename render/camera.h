// The camera of one frame: its direction matrix and its place on the axis.
#pragma once

namespace render {

// How the camera's angle base d follows the animation time t, named by the
// recipe's CAMERA words.
enum class AngleBase {
  kGrow,   // d = 0.03 × t: the angles keep growing
  kSwing,  // d = sin(t) × 2 × 0.03: the angles swing within ±0.06 × 3.1415
};

struct Camera {
  // Row k gives world component k (x, y, z) of a camera-space direction
  // (X right along a screen row, Y down a column, Z forward). Slightly off
  // orthonormal by design: the cosine of c / 24 stands where cos c would.
  double m[3][3];
  double z0;  // world z of the camera, which stands at (1, 0, z0)
};

// The camera for time t: computed once per frame, with all its sines and cosines.
Camera MakeCamera(AngleBase base, double t);

}  // namespace render
