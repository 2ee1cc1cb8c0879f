// GDAL comes in only with the GIS module, and the module only when a command
// writes or reads a GIS format: the other commands start without it, and
// without the module installed they still work while a GIS export says what
// is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"

using namespace varnolix::test;
namespace fs = std::filesystem;

namespace {

// The dynamic loader's list of the files it loads for one run of Program.
std::string LoadedFiles(const std::string& Program, const std::vector<std::string>& Args) {
  const std::string base = RunFileBase();
  std::string cmd = "LD_DEBUG=files LD_DEBUG_OUTPUT=" + ShellQuote(base + ".ld") + " " + ShellQuote(Program);
  for (const std::string& a : Args) cmd += " " + ShellQuote(a);
  cmd += " < /dev/null > /dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::string all;
  for (const auto& e : fs::directory_iterator(fs::path(base).parent_path()))
    if (e.path().filename().string().rfind(fs::path(base).filename().string() + ".ld.", 0) == 0)
      all += ReadWhole(e.path().string());
  return all;
}

const std::vector<std::string> kArea = {"--scale", "1:5万", "--lower-left", "116,39.9", "--upper-right", "116.4,40"};

std::vector<std::string> With(std::vector<std::string> Head, const std::vector<std::string>& Tail) {
  Head.insert(Head.end(), Tail.begin(), Tail.end());
  return Head;
}

}  // namespace

TEST(GisModule, CommandsWithoutAGisFormatLoadNoGdal) {
  const std::string out = testing::TempDir() + "gis_module_" + std::to_string(::getpid());
  const std::vector<std::vector<std::string>> runs = {
      {"parse", "J-50"},
      {"project", "--central-meridian", "117", "116.5,39.9"},
      {"convert", "--to", "old", "--scale", "1:10000", "J50E001010"},
      With({"sheets"}, kArea),
      With({"sheets", "-o", out + ".xlsx"}, kArea),
      With({"sheets", "-o", out + ".mif"}, kArea),
      {"grid", "--help"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    const std::string loaded = LoadedFiles(VARNOLIX_CLI, args);
    ASSERT_NE(loaded.find("file="), std::string::npos) << "the loader reported nothing";
    EXPECT_EQ(loaded.find("libgdal"), std::string::npos);
    EXPECT_EQ(loaded.find("varnolix-gis"), std::string::npos);
  }
  // The same check sees the module and GDAL where a GIS format is written.
  const std::string loaded = LoadedFiles(VARNOLIX_CLI, With({"sheets", "-o", out + ".gpkg"}, kArea));
  EXPECT_NE(loaded.find("varnolix-gis.so"), std::string::npos);
  EXPECT_NE(loaded.find("libgdal"), std::string::npos);
}

TEST(GisModule, WithoutTheModuleAGisExportSaysWhatIsMissingAndTheRestWorks) {
  // The program alone in a folder: no module beside it, none in ../lib/varnolix.
  const fs::path folder = fs::path(testing::TempDir()) / ("lone_" + std::to_string(::getpid())) / "bin";
  fs::create_directories(folder);
  const fs::path program = folder / "varnolix-cli";
  fs::copy_file(VARNOLIX_CLI, program, fs::copy_options::overwrite_existing);
  const std::string target = (folder / "sheets.shp").string();
  const std::string run = ShellQuote(program.string());
  const std::string err = (folder / "err").string();

  EXPECT_EQ(std::system((run + " parse J-50 > /dev/null 2> " + ShellQuote(err)).c_str()), 0) << ReadWhole(err);

  const int raw = std::system((run + " sheets --scale 1:5万 --lower-left 116,39.9 --upper-right 116.4,40 -o " +
                               ShellQuote(target) + " > /dev/null 2> " + ShellQuote(err))
                                  .c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::string message = ReadWhole(err);
  EXPECT_NE(message.find("无法载入 GIS 模块 varnolix-gis.so"), std::string::npos) << message;
  EXPECT_NE(message.find("请重新安装 varnolix"), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(target));
  // Nothing left beside the target either.
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(folder)) files += e.path().filename() != "err";
  EXPECT_EQ(files, 1u);  // the program
  fs::remove_all(folder.parent_path());
}
