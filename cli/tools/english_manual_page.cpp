// Writes the English manual page of varnolix-cli to standard output; the
// build runs it and installs the page.
//
// Usage: varnolix-english-manual VERSION
#include <cstdio>

#include "cli/manual_page.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: varnolix-english-manual VERSION\n", stderr);
    return 2;
  }
  const std::string page = varnolix::cli::EnglishManualPage(argv[1]);
  if (std::fwrite(page.data(), 1, page.size(), stdout) != page.size() || std::fflush(stdout) != 0) return 1;
  return 0;
}
