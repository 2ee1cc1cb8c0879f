// Geometry the frame tests measure the layouts with.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/records.h"

namespace varnolix::test {

// The distance (metres) from P to the closed ring of points.
inline double DistanceToRing(TPlanePoint P, const std::vector<TPlanePoint>& Ring) {
  double best = INFINITY;
  for (std::size_t i = 0; i < Ring.size(); ++i) {
    const TPlanePoint a = Ring[i], b = Ring[(i + 1) % Ring.size()];
    const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((P.X - a.X) * dx + (P.Y - a.Y) * dy) / len2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(P.X - (a.X + t * dx), P.Y - (a.Y + t * dy)));
  }
  return best;
}

}  // namespace varnolix::test
