// The program itself, started as a user starts it: it is the library behind
// one call, so each run here gives what the same run in process gives, byte
// for byte, status and both streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_runner.h"

using namespace varnolix::test;

TEST(Program, GivesWhatTheLibraryGives) {
  const std::string points = "116.5,39.9\n117,40\n";
  const struct {
    std::vector<std::string> Args;
    const std::string* Stdin;
    int Status;
  } runs[] = {
      {{}, nullptr, 2},                                     // no command: the help on standard error
      {{"--help"}, nullptr, 0},
      {{"--version"}, nullptr, 0},
      {{"sheets", "--help"}, nullptr, 0},
      {{"sheets", "--scale", "1:100000", "--lower-left", "116,39", "--upper-right", "117,40"}, nullptr, 0},
      {{"project", "--central-meridian", "117"}, &points, 0},  // points from standard input
      {{"parse", "J-50-X"}, nullptr, 1},                    // bad input
      {{"sheets", "--no-such-option"}, nullptr, 2},          // usage error
      {{"no-such-command"}, nullptr, 2},
      {{"grid", "--list-options"}, nullptr, 0},
  };
  for (const auto& run : runs) {
    std::string shown;
    for (const std::string& a : run.Args) shown += a + " ";
    SCOPED_TRACE(shown);
    const TRun program = RunProgram(run.Args, run.Stdin);
    const TRun library = RunCli(run.Args, run.Stdin);
    EXPECT_EQ(program.Status, run.Status) << program.Err;
    EXPECT_EQ(library.Status, program.Status);
    EXPECT_EQ(library.Out, program.Out);
    EXPECT_EQ(library.Err, program.Err);
    EXPECT_FALSE(program.Out.empty() && program.Err.empty());
  }
}
