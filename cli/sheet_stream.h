// The sheets of a standard grid written as they come (CSV, GeoJSON, MIF/MID,
// workbooks), in memory that does not grow with the grid; big grids are formatted in blocks
// by worker threads and written in order, byte for byte as one thread would.
#pragma once

#include <cstdint>

#include "cli/args.h"
#include "cli/progress.h"
#include "core/sheets.h"

namespace varnolix::cli {

// Grids of more sheets than this go to the worker threads.
inline constexpr std::uint64_t kThreadedFromItems = 100'000;

// The threads for a result of Items sheets or points: 1 up to
// kThreadedFromItems, else --threads (all cores by default).
unsigned ThreadsFor(const TSheetOptions& O, std::uint64_t Items);

// Writes Grid in O.Format (one of those above) to O.Output, adding to Progress block by block. The
// grid has been checked (limit, range, numbering) when it was laid out, so
// nothing is written for a grid that is refused.
void WriteStandardGrid(const TSheetOptions& O, const TStandardGrid& Grid, TProgress& Progress);

}  // namespace varnolix::cli
