// varnolix-cli as a library: the whole tool behind one call, for the program
// and for tests that run it in process.
#pragma once

#include <string>
#include <vector>

namespace varnolix::cli {

// What the program sets up once for its process: the C locale's numbers with
// UTF-8 text, and the removal of temporary files on Ctrl-C or SIGTERM.
void PrepareProcess();

// Runs the tool on Arguments (argv without the program name): prints to
// standard output and standard error and returns the exit status (0 success,
// 1 bad input, 2 usage error).
int RunTool(const std::vector<std::string>& Arguments);

}  // namespace varnolix::cli
