// The transformation commands of varnolix-cli: solve (parameters from common
// points) and transform (points through given or solved parameters).
#pragma once

#include "cli/commands.h"

namespace varnolix::cli {

int RunSolve(const TArgs& Args);
int RunTransform(const TArgs& Args);

}  // namespace varnolix::cli
