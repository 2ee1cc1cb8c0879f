#include "core/axis_order.h"

#include <cmath>

#include "core/angles.h"
#include "core/errors.h"
#include "core/projection.h"

namespace varnolix {

std::optional<TAxisOrder> AxisOrderOfKey(std::string_view Key) {
  if (Key == "ne") return TAxisOrder::NorthEast;
  if (Key == "en") return TAxisOrder::EastNorth;
  return std::nullopt;
}

std::string_view AxisOrderKey(TAxisOrder Order) { return Order == TAxisOrder::NorthEast ? "ne" : "en"; }

std::string_view AxisOrderDescription(TAxisOrder Order) {
  return Order == TAxisOrder::NorthEast ? "北坐标 X 在前、东坐标 Y 在后" : "东坐标在前、北坐标在后";
}

bool CouldBeNorthing(double V) { return V >= kMinNorthing && V <= kMaxNorthing; }

bool CouldBeEasting(double V, const TAxisZone& Zone) {
  if (!std::isfinite(V)) return false;
  if (V > 0 && V < kMaxPlainEasting) return true;
  if (!(V >= kMinPrefixedEasting && V < kMaxPrefixedEasting)) return false;
  if (Zone.CentralMeridian != 0) {
    // The prefix the forward projection writes for this meridian, read as
    // the inverse reads it (a point more than 500 km west of the meridian
    // has a rest below 500,000 m).
    try {
      DistanceFromMeridian(V, Zone.IsThreeDegree, Zone.CentralMeridian);
      return true;
    } catch (const TInputError&) {
      return false;
    }
  }
  // The zones of China: 6° zones 13 to 23, 3° zones 24 to 45; the millions
  // below the prefix for a point west of its meridian.
  const double millions = std::floor(V / 1'000'000);
  return millions >= 12 && millions <= 45;
}

std::optional<TAxisOrder> AxisOrderOfPair(double First, double Second, const TAxisZone& Zone) {
  if (CouldBeNorthing(First) && CouldBeEasting(Second, Zone)) return TAxisOrder::NorthEast;
  if (CouldBeEasting(First, Zone) && CouldBeNorthing(Second)) return TAxisOrder::EastNorth;
  return std::nullopt;
}

TAxisDecision DecideAxisOrder(const std::vector<std::pair<double, double>>& Pairs, const TAxisZone& Zone) {
  std::optional<std::size_t> ne, en;
  for (std::size_t i = 0; i < Pairs.size() && !(ne && en); ++i) {
    const std::optional<TAxisOrder> o = AxisOrderOfPair(Pairs[i].first, Pairs[i].second, Zone);
    if (o == TAxisOrder::NorthEast && !ne) ne = i;
    if (o == TAxisOrder::EastNorth && !en) en = i;
  }
  TAxisDecision d;
  d.NorthEastIndex = ne.value_or(0);
  d.EastNorthIndex = en.value_or(0);
  if (ne && en) {
    d.Status = TAxisDecision::TStatus::Mixed;
  } else if (ne || en) {
    d.Status = TAxisDecision::TStatus::Decided;
    d.Order = ne ? TAxisOrder::NorthEast : TAxisOrder::EastNorth;
  }
  return d;
}

TPlanePoint EastNorthOf(TAxisOrder Order, double First, double Second) {
  return Order == TAxisOrder::NorthEast ? TPlanePoint{Second, First} : TPlanePoint{First, Second};
}

std::pair<double, double> InAxisOrder(TAxisOrder Order, const TPlanePoint& P) {
  return Order == TAxisOrder::NorthEast ? std::pair{P.Y, P.X} : std::pair{P.X, P.Y};
}

}  // namespace varnolix
