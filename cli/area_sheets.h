// sheets --area: the sheets of a user's area file, each inner or boundary,
// with its theoretical area and the area's part in it.
#pragma once

#include <optional>
#include <string>

#include "cli/args.h"
#include "core/records.h"
#include "core/square_sheets.h"

namespace varnolix::cli {

bool HasAreaOptions(const TArgs& Args);

// O: the shared sheet options, already read.
int RunAreaSheets(const TArgs& Args, TSheetOptions O);

// The sheets of grid --area: urban sheets of Scheme, or the independent grid
// of the other fields.
struct TAreaGridLayout {
  std::optional<TUrbanScheme> Scheme;
  double StepX = 0, StepY = 0;  // (metres)
  int StartRow = 1, StartCol = 1;
  bool ByRowCol = true;
  std::string Pattern;
};

// grid --area FILE: the sheets of Layout that meet the area, within Range
// (easting X, northing Y, metres) when it is given, each with 位置,
// 图幅理论面积 and 范围内面积. The area is taken to the grid's plane: a plane
// file of the grid's meridian (or any plane when the grid has none) as it is,
// a file in degrees projected onto --central-meridian or onto the meridian of
// the zone prefix of Range's eastings.
void WriteAreaGrid(const TArgs& Args, const TSheetOptions& O, const std::optional<TPlaneRange>& Range,
                   const TAreaGridLayout& Layout);

}  // namespace varnolix::cli
