// The sheets of an independent grid written while the grid is walked (CSV,
// .xls, .xlsx), in memory that does not grow with the grid.
#pragma once

#include <functional>

#include "cli/args.h"
#include "cli/progress.h"
#include "core/customgrid.h"

namespace varnolix::cli {

// True for the formats WriteCustomGridStreamed writes.
bool IsStreamedCustomFormat(const TSheetOptions& O);

// Walk runs the grid into the sink it is given and returns its refusal; a
// refusal is thrown as TBadInput with its message, and nothing is written
// before the grid has been checked.
void WriteCustomGridStreamed(const TSheetOptions& O, TProgress& Progress,
                             const std::function<TCustomGridRefusal(TCustomSheetSink&)>& Walk);

}  // namespace varnolix::cli
