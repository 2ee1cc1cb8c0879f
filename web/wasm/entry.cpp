// The web edition's entry: the page's worker calls the command-line tool with
// an argument list, as a shell would, and reads what it wrote to standard
// output, standard error and the files of its in-memory file system.
#include <emscripten.h>

#include <string>
#include <vector>

#include "cli/tool.h"

extern "C" EMSCRIPTEN_KEEPALIVE int varnolix_run(int Count, char** Arguments) {
  static const bool prepared = (varnolix::cli::PrepareProcess(), true);
  (void)prepared;
  return varnolix::cli::RunTool(std::vector<std::string>(Arguments, Arguments + Count));
}

// The module is started without running a program; the worker calls
// varnolix_run for each job.
int main() { return 0; }
