// The eight sheets around a standard sheet (接图表).
//
// A neighbour is the sheet of the same scale and standard whose extent touches
// the sheet's edge or corner in one of the eight compass directions. It is
// found from the grid itself, so it comes out right across the boundaries of
// every parent sheet, the 1:1,000,000 sheets included: the north-west
// neighbour of J-50-1 is K-49-144. The grids of both standards cover north
// latitudes from the equator to the pole and east longitudes 0° to 180°, the
// 1:1,000,000 grid also the west longitudes; a neighbour that would lie beyond
// them (south of the equator, north of the pole, across the antimeridian, or
// west of the prime meridian below 1:1,000,000) is off the grid and has no
// sheet.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/parse.h"
#include "core/records.h"

namespace varnolix {

// Clockwise from north, in the order every listing of neighbours uses.
enum class TCompass { North, NorthEast, East, SouthEast, South, SouthWest, West, NorthWest };
inline constexpr int kCompassCount = 8;

// "北", "东北", "东", "东南", "南", "西南", "西", "西北".
std::string_view CompassName(TCompass Direction);

// The sheet, its scale and standard, and its eight neighbours. The sheets hold
// number and extent; their corners are not projected (all 0).
struct TNeighbourhood {
  TStandardMapUnion Sheet;
  int ScaleIndex = 0;
  TNumberStandard Standard = TNumberStandard::None;
  // Indexed by TCompass; nullopt for a neighbour off the grid.
  std::array<std::optional<TStandardMapUnion>, kCompassCount> Around;

  const std::optional<TStandardMapUnion>& At(TCompass Direction) const {
    return Around[static_cast<std::size_t>(Direction)];
  }
};

// The neighbourhood of a sheet number of either standard at any scale. The
// number must be written exactly as the grid names the sheet (J-50-5-(24),
// J50G003040). Throws TInputError, whose text names the number and what is
// wrong, for a text that is not a standard number (a piece that must be an
// integer and is not one included), for a number whose row or
// column lies outside its parent (J50G097001), and for a sheet off the grid.
TNeighbourhood NeighboursOf(std::string_view Number);

// The 3 × 3 接图表 cell at Row (0 north to 2 south) and Column (0 west to 2
// east): the sheet itself in the middle, a neighbour's number around it, ""
// for a neighbour off the grid.
std::string NeighbourTableCell(const TNeighbourhood& Hood, int Row, int Column);

}  // namespace varnolix
