#include "cli/tool.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/command_table.h"
#include "core/errors.h"
#include "io/output/output_file.h"
#include "io/output/temp_files.h"
#include "varnolix_version.h"

namespace varnolix::cli {

namespace {

// The cause of the first failed write to standard output: a text longer
// than stdio's buffer fails while it is written, and the last flush then
// finds only the error flag, without the cause.
int gStdoutErrno = 0;

void Print(const std::string& Text) {
  errno = 0;
  if (std::fputs(Text.c_str(), stdout) == EOF && gStdoutErrno == 0) gStdoutErrno = errno;
}

// The hidden listings that the completion and the tests read; they hold
// before anything else on the line, up to "--". True when one was printed.
bool PrintListing(const TCommand& Command, const std::vector<std::string>& Argv) {
  for (std::size_t i = 0; i < Argv.size(); ++i) {
    if (Argv[i] == "--") break;
    if (Argv[i] == "--list-options") {
      Print(OptionListing(Command));
      return true;
    }
    if (Argv[i] == "--list-values") {
      if (i + 1 < Argv.size()) Print(ValueListing(Command, Argv[i + 1]));
      return true;
    }
  }
  return false;
}

int RunCommand(const TCommand& Command, const std::vector<std::string>& Argv) {
  if (PrintListing(Command, Argv)) return 0;
  const TArgs args(Argv, Command.Options());
  if (args.Has("--help") || args.Has("-h")) {
    Print(CommandHelp(Command));
    return 0;
  }
  return Command.Run(args);
}

int Dispatch(const std::vector<std::string>& Arguments) {
  if (Arguments.empty()) {
    std::fputs(ToolHelp().c_str(), stderr);
    return 2;
  }
  const std::string& command = Arguments.front();
  const std::vector<std::string> rest(Arguments.begin() + 1, Arguments.end());
  try {
    if (command == "--help" || command == "-h" || command == "help") {
      Print(ToolHelp());
      return 0;
    }
    if (command == "--version") {
      if (*kRevision)
        std::printf("varnolix-cli %s (git %s)\n", kVersion, kRevision);
      else
        std::printf("varnolix-cli %s\n", kVersion);
      return 0;
    }
    if (command == "--list-commands") {
      Print(CommandListing());
      return 0;
    }
    if (const TCommand* c = FindCommand(command)) return RunCommand(*c, rest);
    throw TUsageError("未知命令 " + command);
  } catch (const TUsageError& e) {
    std::fprintf(stderr, "varnolix-cli: %s\n用 varnolix-cli %s --help 查看用法。\n", e.what(),
                 command.rfind('-', 0) == 0 ? "" : command.c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varnolix-cli: %s\n", e.what());
    return 1;
  }
}

}  // namespace

void PrepareProcess() {
  // Numbers are never written with the locale's decimal comma: the tool keeps
  // the C locale for numbers.
  std::setlocale(LC_ALL, "C.UTF-8");
  // Ctrl-C or a SIGTERM during an export removes its temporary files.
  InstallTempFileCleanup();
}

int RunTool(const std::vector<std::string>& Arguments) {
  const int status = Dispatch(Arguments);
  // What went to standard output through stdio (help, version, listings) is
  // checked too: a help written to a full disk is a failure, not a success.
  // A failure already reported keeps its own message and status.
  if (status != 0) return status;
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int e = errno ? errno : gStdoutErrno;
    std::fprintf(stderr, "varnolix-cli: 无法写入文件 -：%s\n", e ? ErrnoText(e).c_str() : "写入失败");
    return 1;
  }
  return 0;
}

}  // namespace varnolix::cli
