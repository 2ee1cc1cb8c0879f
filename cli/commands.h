// The commands of varnolix-cli. Each returns the exit status and throws
// TUsageError or TBadInput (or a core or io error) for the caller to report.
#pragma once

#include <string>
#include <vector>

namespace varnolix::cli {

using TArgv = std::vector<std::string>;

int RunSheets(const TArgv& Argv);
int RunGrid(const TArgv& Argv);
int RunConvert(const TArgv& Argv);
int RunLocate(const TArgv& Argv);
int RunParse(const TArgv& Argv);
int RunProject(const TArgv& Argv);
int RunUnproject(const TArgv& Argv);
int RunNeighbours(const TArgv& Argv);
int RunRezone(const TArgv& Argv);

}  // namespace varnolix::cli
