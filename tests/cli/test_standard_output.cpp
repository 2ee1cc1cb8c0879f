// What the tool prints through stdio (help, version, option listings) to a
// standard output that cannot take it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_runner.h"

using namespace varnolix::test;

TEST(CliStandardOutput, HelpAndVersionOnAFullDeviceFail) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::vector<std::vector<std::string>> commands = {
      {"--help"}, {"--version"}, {"sheets", "--help"}, {"project", "--help"}, {"neighbours", "--help"}};
  for (const auto& args : commands) {
    SCOPED_TRACE(args.front());
    const std::string err = testing::TempDir() + "full_" + std::to_string(::getpid()) + ".err";
    std::string cmd = ShellQuote(VARNOLIX_CLI);
    for (const std::string& a : args) cmd += " " + ShellQuote(a);
    cmd += " < /dev/null > /dev/full 2> " + ShellQuote(err);
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_NE(ReadWhole(err).find("磁盘已满"), std::string::npos) << ReadWhole(err);
  }
}

// A command's result to a full standard output says so, not "file -".
TEST(CliStandardOutput, AResultOnAFullStandardOutputNamesIt) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::string err = testing::TempDir() + "full_result_" + std::to_string(::getpid()) + ".err";
  const std::string cmd = ShellQuote(VARNOLIX_CLI) + " sheets --lower-left 116,39 --upper-right 117,40 < /dev/null > /dev/full 2> " +
                          ShellQuote(err);
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_NE(ReadWhole(err).find("无法写入标准输出：磁盘已满"), std::string::npos) << ReadWhole(err);
}
