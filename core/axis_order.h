// The order of the two plane coordinates of a point as a file or a command
// line gives them.
//
// Chinese survey files write X = northing first (7 digits in China) and
// Y = easting second (6 digits, or 8 with the zone prefix); GIS tools write the
// easting first. Where the order is not stated it is read from the magnitudes,
// which decide it for China: a northing lies between 1,800,000 and 6,000,000 m
// (about 16° N to 54° N), an easting below 1,000,000 m, or between 10,000,000
// and 100,000,000 m with a zone prefix that fits the meridian. The two ranges
// do not overlap, so a pair fits at most one order; a pair that fits neither
// does not decide it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/records.h"

namespace varnolix {

enum class TAxisOrder {
  NorthEast,  // X northing first, Y easting second: survey files
  EastNorth,  // easting first: GIS files, TPlanePoint
};

// "ne" or "en", as --axis takes them; nothing for any other text.
std::optional<TAxisOrder> AxisOrderOfKey(std::string_view Key);
std::string_view AxisOrderKey(TAxisOrder Order);
// "北坐标 X 在前、东坐标 Y 在后" and the like, for messages and help.
std::string_view AxisOrderDescription(TAxisOrder Order);

// The limits of the magnitude rule (metres).
inline constexpr double kMinNorthing = 1'800'000;
inline constexpr double kMaxNorthing = 6'000'000;
inline constexpr double kMaxPlainEasting = 1'000'000;     // an easting without zone prefix is below this
inline constexpr double kMinPrefixedEasting = 10'000'000;  // 8 digits: prefix 10 to 99
inline constexpr double kMaxPrefixedEasting = 100'000'000;

// What the magnitudes know of the zone: the central meridian (degrees; 0 when
// none was given) and the zone width. With a meridian an 8-digit easting must
// carry its zone prefix; without one any prefix of the zones of China (13 to
// 23 of 6°, 24 to 45 of 3°) fits.
struct TAxisZone {
  double CentralMeridian = 0;
  bool IsThreeDegree = true;
};

bool CouldBeNorthing(double V);
bool CouldBeEasting(double V, const TAxisZone& Zone);

// The one order in which First, Second fit the magnitudes; nothing when they
// fit neither.
std::optional<TAxisOrder> AxisOrderOfPair(double First, double Second, const TAxisZone& Zone);

// The order of a whole set of points (a file, the arguments of a command):
// the order of the pairs that decide it. Mixed when one pair fits one order
// and another the other; Undecided when no pair decides.
struct TAxisDecision {
  enum class TStatus { Decided, Undecided, Mixed };
  TStatus Status = TStatus::Undecided;
  TAxisOrder Order = TAxisOrder::NorthEast;  // when Decided
  std::size_t NorthEastIndex = 0;            // when Decided or Mixed: the first pair of each order
  std::size_t EastNorthIndex = 0;
};

TAxisDecision DecideAxisOrder(const std::vector<std::pair<double, double>>& Pairs, const TAxisZone& Zone);

// The pair as easting, northing (TPlanePoint), and back into Order.
TPlanePoint EastNorthOf(TAxisOrder Order, double First, double Second);
std::pair<double, double> InAxisOrder(TAxisOrder Order, const TPlanePoint& P);

}  // namespace varnolix
