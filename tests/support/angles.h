// Angles in tests: the gap between two directions, whatever turns they were given with.
#pragma once

#include <cmath>

namespace testing_support {

constexpr double kPi = 3.14159265358979323846;

// The difference of two angles, brought into [0, pi].
inline double angleGap(double a, double b) {
  double d = std::fmod(a - b, 2 * kPi);
  if (d > kPi) d -= 2 * kPi;
  if (d <= -kPi) d += 2 * kPi;
  return std::fabs(d);
}

}  // namespace testing_support
