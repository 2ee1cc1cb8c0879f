// The web edition's entry: the page's worker calls the command-line tool with
// an argument list, as a shell would, and reads what it wrote to standard
// output, standard error and the files of its in-memory file system.
#include <emscripten.h>

#include <string>
#include <vector>

#include "cli/tool.h"

// The progress line of long work (cli/progress.h), handed to the page: the
// worker gives the module an onProgress function (web/src/tool.js), which
// shows the line and the fraction done beside the cancel button.
EM_JS(void, varnolix_web_progress, (const char* Line, double Fraction), {
  if (Module['onProgress']) Module['onProgress'](UTF8ToString(Line), Fraction);
});

extern "C" EMSCRIPTEN_KEEPALIVE int varnolix_run(int Count, char** Arguments) {
  static const bool prepared = (varnolix::cli::PrepareProcess(), true);
  (void)prepared;
  return varnolix::cli::RunTool(std::vector<std::string>(Arguments, Arguments + Count));
}

// The module is started without running a program; the worker calls
// varnolix_run for each job.
int main() { return 0; }
