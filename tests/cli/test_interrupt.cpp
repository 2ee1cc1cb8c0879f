// Ctrl-C during long work at a terminal: the line is cleared, the program ends
// by the interrupt, and no temporary file is left.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_runner.h"
#include "pty_runner.h"

using namespace varnolix::test;

namespace {

const std::string kClear = "\r\x1b[K";

TEST(Progress, CtrlCStopsCleanly) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / ("progress_ctrl_c_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path target = dir / "sheets.csv";
  std::ofstream(target) << "earlier\n";
  // 1,536,000 sheets: several seconds, stopped as soon as the line shows.
  const TPtyRun run = RunOnPty({"sheets", "--scale", "1:5000", "--lower-left", "80,20", "--upper-right", "120,45",
                                "-o", target.string()},
                               80, [](const std::string& Screen) {
                                 return Screen.find("每秒") != std::string::npos ? std::string("\x03") : "";
                               });
  // Ended by the interrupt, as the shell reports with status 130.
  ASSERT_TRUE(WIFSIGNALED(run.WaitStatus)) << run.Screen;
  EXPECT_EQ(WTERMSIG(run.WaitStatus), SIGINT);
  // The line is gone from the screen; the terminal echoes the ^C before it.
  EXPECT_NE(run.Screen.rfind(kClear), std::string::npos);
  EXPECT_EQ(run.Screen.find("已处理", run.Screen.rfind(kClear)), std::string::npos) << run.Screen;
  // The earlier file is whole and nothing is left beside it.
  EXPECT_EQ(ReadWhole(target.string()), "earlier\n");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"sheets.csv"});
  fs::remove_all(dir);
}

}  // namespace
