#include "core/snap.h"

#include "core/angles.h"

namespace varnolix {

double SnapDown(double Value, double Step) {
  const double k = Truncate(Value / Step);
  return Value - k * Step > 0 ? k * Step : Value;
}

double SnapUp(double Value, double Step) {
  const double k = Truncate(Value / Step);
  return Value - k * Step > 0 ? (k + 1) * Step : Value;
}

}  // namespace varnolix
