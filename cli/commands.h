// The commands of varnolix-cli. Each reads the options that the command table
// gave it, returns the exit status and throws TUsageError or TBadInput (or a
// core or io error) for the caller to report.
#pragma once

namespace varnolix::cli {

class TArgs;

int RunSheets(const TArgs& Args);
int RunGrid(const TArgs& Args);
int RunConvert(const TArgs& Args);
int RunLocate(const TArgs& Args);
int RunParse(const TArgs& Args);
int RunProject(const TArgs& Args);
int RunUnproject(const TArgs& Args);
int RunNeighbours(const TArgs& Args);
int RunRezone(const TArgs& Args);
int RunFrames(const TArgs& Args);
int RunControlPoints(const TArgs& Args);

}  // namespace varnolix::cli
