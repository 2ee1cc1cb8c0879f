// sheets --area: the sheets of a user's area file, each inner or boundary,
// with its theoretical area and the area's part in it.
#pragma once

#include "cli/args.h"

namespace varnolix::cli {

bool HasAreaOptions(const TArgs& Args);

// O: the shared sheet options, already read.
int RunAreaSheets(const TArgs& Args, TSheetOptions O);

}  // namespace varnolix::cli
