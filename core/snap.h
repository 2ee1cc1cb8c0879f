// Snapping a value to a grid of equal steps.
#pragma once

namespace varnolix {

// The grid line of spacing Step at or below Value: with k = Value / Step
// truncated, k * Step when Value - k * Step > 0, else Value itself. A value on a
// grid line comes back unchanged, and so does every negative value: only east
// longitudes and north latitudes (positive values) are widened to the grid.
double SnapDown(double Value, double Step);

// The grid line at or above Value, by the same rule: (k + 1) * Step when the
// remainder is positive, else Value itself.
double SnapUp(double Value, double Step);

}  // namespace varnolix
