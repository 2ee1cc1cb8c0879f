// grid --sheet-size: the square sheets of the large-scale plans.
#pragma once

#include <string_view>
#include <vector>

#include "cli/args.h"

namespace varnolix::cli {

// Writes the square sheets at the --sheet-size scale over Range (easting X and
// northing Y, metres), numbered by their south-west corners; --zone-prefix
// keep|drop (default drop) decides whether eastings keep their zone prefix.
void WriteSquareGrid(const TArgs& Args, const TSheetOptions& O, const std::vector<double>& Range);

}  // namespace varnolix::cli
