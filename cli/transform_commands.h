// The transformation commands of varnolix-cli: solve (parameters from common
// points) and transform (points through given or solved parameters).
#pragma once

#include "cli/commands.h"

namespace varnolix::cli {

int RunSolve(const TArgv& Argv);
int RunTransform(const TArgv& Argv);

}  // namespace varnolix::cli
