// varnolix-cli: the jobs of the Varnolix window, for scripts.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/transform_commands.h"
#include "core/errors.h"
#include "io/output_file.h"
#include "io/temp_files.h"
#include "varnolix_version.h"

namespace {

const char* const kHelp =
    "用法：varnolix-cli 命令 [选项] [参数]\n"
    "国家基本比例尺地形图图幅的计算工具。\n"
    "\n"
    "命令：\n"
    "  sheets     列出覆盖经纬度范围的标准图幅\n"
    "  grid       独立坐标系的图幅\n"
    "  convert    新旧图幅号互相转换\n"
    "  locate     求各点所在的图幅\n"
    "  parse      图幅号的标准和经纬度范围\n"
    "  project    经纬度投影为高斯-克吕格平面坐标\n"
    "  unproject  高斯-克吕格平面坐标反算经纬度\n"
    "  rezone     换带：平面坐标换到另一个投影带或地方坐标系\n"
    "  neighbours 图幅周围的八个图幅（接图表）\n"
    "  solve      由公共点求七参数或四参数（坐标转换参数）\n"
    "  transform  用七参数或四参数把点转换到另一个坐标系\n"
    "\n"
    "用 varnolix-cli 命令 --help 查看各命令的选项，varnolix-cli --version 查看版本，\n"
    "man varnolix-cli 查看手册。\n"
    "退出状态：0 成功，1 输入有误，2 用法错误。\n";

}  // namespace

namespace {

int Run(int argc, char** argv) {
  using namespace varnolix::cli;
  // Numbers are never written with the locale's decimal comma: the tool keeps
  // the C locale for numbers.
  std::setlocale(LC_ALL, "C.UTF-8");
  // Ctrl-C or a SIGTERM during an export removes its temporary files.
  varnolix::InstallTempFileCleanup();
  if (argc < 2) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  const std::string command = argv[1];
  const std::vector<std::string> rest(argv + 2, argv + argc);
  try {
    if (command == "--help" || command == "-h" || command == "help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (command == "--version") {
      if (*varnolix::kRevision)
        std::printf("varnolix-cli %s (git %s)\n", varnolix::kVersion, varnolix::kRevision);
      else
        std::printf("varnolix-cli %s\n", varnolix::kVersion);
      return 0;
    }
    if (command == "sheets") return RunSheets(rest);
    if (command == "grid") return RunGrid(rest);
    if (command == "convert") return RunConvert(rest);
    if (command == "locate") return RunLocate(rest);
    if (command == "parse") return RunParse(rest);
    if (command == "project") return RunProject(rest);
    if (command == "unproject") return RunUnproject(rest);
    if (command == "rezone") return RunRezone(rest);
    if (command == "neighbours") return RunNeighbours(rest);
    if (command == "solve") return RunSolve(rest);
    if (command == "transform") return RunTransform(rest);
    throw TUsageError("未知命令 " + command);
  } catch (const TOptionListing& listing) {
    std::fputs(listing.Text.c_str(), stdout);
    return 0;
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

int main(int argc, char** argv) {
  const int status = Run(argc, argv);
  // What went to standard output through stdio (help, version, listings) is
  // checked too: a help written to a full disk is a failure, not a success.
  // A failure already reported keeps its own message and status.
  if (status != 0) return status;
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int e = errno;
    std::fprintf(stderr, "varnolix-cli: 无法写入文件 -：%s\n", e ? varnolix::ErrnoText(e).c_str() : "写入失败");
    return 1;
  }
  return 0;
}
