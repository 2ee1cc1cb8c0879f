// The progress line of long work: on a terminal, not in a pipe, forced and
// suppressed, fitted to a narrow terminal, cleared at the end and on Ctrl-C.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "cli_runner.h"
#include "pty_runner.h"

using namespace varnolix::test;

namespace {

// 442,368 sheets at 1:5000 (above the line's threshold of 200,000); written
// to /dev/null, which is not replaced but written directly. On one thread,
// so that the job lasts long enough for the line to be redrawn with a count.
const std::vector<std::string> kBigJob = {"sheets", "--scale", "1:5000", "--lower-left", "100,30",
                                          "--upper-right", "124,42", "-o", "/dev/null", "--threads", "1"};

const std::string kClear = "\r\x1b[K";

// The lines drawn on the terminal: the texts between carriage returns, less
// the erase-to-end-of-line that follows each.
std::vector<std::string> DrawnLines(const std::string& Screen) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while ((at = Screen.find('\r', at)) != std::string::npos) {
    const std::size_t end = Screen.find("\x1b[K", at);
    if (end == std::string::npos) break;
    if (end > at + 1) lines.push_back(Screen.substr(at + 1, end - at - 1));
    at = end;
  }
  return lines;
}

// Terminal columns: the Chinese characters and full-width signs take two.
int Columns(const std::string& Text) {
  int n = 0;
  for (const char c : Text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) ++n;
    else if (u >= 0xE0) n += 2;
  }
  return n;
}

std::vector<std::string> With(std::vector<std::string> Args, std::initializer_list<std::string> More) {
  Args.insert(Args.end(), More);
  return Args;
}

TEST(Progress, ShownOnATerminalAndClearedAtTheEnd) {
  const TPtyRun run = RunOnPty(kBigJob);
  ASSERT_TRUE(WIFEXITED(run.WaitStatus) && WEXITSTATUS(run.WaitStatus) == 0) << run.Screen;
  const auto lines = DrawnLines(run.Screen);
  ASSERT_FALSE(lines.empty()) << run.Screen;
  // Count, total and percentage; the rate and the time left once it has run.
  const std::regex counted("已处理 [0-9,]+ / 442,368 幅（[0-9]+\\.[0-9]%）(，每秒 [0-9,]+ 幅(，还需 [0-9].*)?)?");
  for (const std::string& l : lines) {
    if (l.rfind("已处理", 0) == 0) {
      EXPECT_TRUE(std::regex_match(l, counted)) << l;
    }
  }
  EXPECT_NE(run.Screen.find("/ 442,368 幅"), std::string::npos) << run.Screen;
  // Nothing is left on the screen.
  ASSERT_GE(run.Screen.size(), kClear.size());
  EXPECT_EQ(run.Screen.substr(run.Screen.size() - kClear.size()), kClear);
}

TEST(Progress, FitsANarrowTerminal) {
  const TPtyRun run = RunOnPty(kBigJob, 40);
  ASSERT_TRUE(WIFEXITED(run.WaitStatus) && WEXITSTATUS(run.WaitStatus) == 0) << run.Screen;
  const auto lines = DrawnLines(run.Screen);
  ASSERT_FALSE(lines.empty());
  for (const std::string& l : lines) EXPECT_LT(Columns(l), 40) << l;
}

TEST(Progress, NeverInAPipeUnlessAsked) {
  // The same job with standard error on a file: no line at all.
  const TRun quiet = RunCli(kBigJob);
  ASSERT_EQ(quiet.Status, 0) << quiet.Err;
  EXPECT_EQ(quiet.Err, "");
  // --progress on a pipe: plain lines, the last one the whole count, and no
  // terminal control characters.
  const TRun asked = RunCli({"parse", "--progress", "J50"});
  ASSERT_EQ(asked.Status, 0) << asked.Err;
  const TRun forced = RunCli({"project", "--progress", "116,40", "117,41"});
  ASSERT_EQ(forced.Status, 0) << forced.Err;
  const auto lines = Lines(forced.Err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("varnolix-cli: 已处理 2 / 2 点（100.0%）", 0), 0u) << forced.Err;
  EXPECT_EQ(forced.Err.find_first_of("\r\x1b"), std::string::npos) << forced.Err;
  EXPECT_EQ(Lines(forced.Out).size(), 3u);
}

TEST(Progress, NoProgressAndBothFlags) {
  const TPtyRun run = RunOnPty(With(kBigJob, {"--no-progress"}));
  ASSERT_TRUE(WIFEXITED(run.WaitStatus) && WEXITSTATUS(run.WaitStatus) == 0) << run.Screen;
  EXPECT_EQ(run.Screen, "");
  const TRun both = RunCli({"project", "--progress", "--no-progress", "116,40"});
  EXPECT_EQ(both.Status, 2);
  EXPECT_NE(both.Err.find("--progress 和 --no-progress 不能同时给出"), std::string::npos) << both.Err;
}

}  // namespace
