// grid --sheet-size: the square sheets of the large-scale plans.
#pragma once

#include <string_view>
#include <vector>

#include "cli/args.h"
#include "core/square_sheets.h"

namespace varnolix::cli {

// The sheet shape and numbering of --sheet-shape, --numbering and
// --survey-code at ScaleIndex; throws TBadInput for a scheme that does not
// exist, TUsageError for a survey code without serial numbers.
TUrbanScheme ReadUrbanScheme(const TArgs& Args, int ScaleIndex, bool KeepZonePrefix);

// The whole urban scheme of the options: the scale of --sheet-size, refused
// with "'SIZE' " + NotAScale when it is no scale of urban sheets; --zone-prefix
// keep|drop (default drop); then ReadUrbanScheme.
TUrbanScheme ReadSheetSizeScheme(const TArgs& Args, const std::string& NotAScale);

// The scheme of grid --sheet-size, refusing the independent grid's options
// beside it.
TUrbanScheme ReadSquareGridScheme(const TArgs& Args);

// Writes the square sheets at the --sheet-size scale over Range (easting X and
// northing Y, metres), numbered by their south-west corners; --zone-prefix
// keep|drop (default drop) decides whether eastings keep their zone prefix.
void WriteSquareGrid(const TArgs& Args, const TSheetOptions& O, const std::vector<double>& Range);

}  // namespace varnolix::cli
