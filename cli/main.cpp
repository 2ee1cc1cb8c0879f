// varnolix-cli: the jobs of the Varnolix window, for scripts.
#include <string>
#include <vector>

#include "cli/tool.h"

int main(int argc, char** argv) {
  varnolix::cli::PrepareProcess();
  return varnolix::cli::RunTool(std::vector<std::string>(argv + 1, argv + argc));
}
