#include <gtest/gtest.h>

#include <filesystem>

#include "cli/cli_runner.h"

using namespace varnolix::test;

namespace {

TEST(NeighboursCli, RowsAcrossTheMillionSheetBoundary) {
  const TRun r = RunCli({"neighbours", "J-50-1", "J50H001001"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[0], "图幅号,方位,邻幅号");
  EXPECT_EQ(lines[1], "J-50-1,北,K-50-133");
  EXPECT_EQ(lines[8], "J-50-1,西北,K-49-144");
  EXPECT_EQ(lines[14], "J50H001001,西南,J49H002192");
  EXPECT_EQ(r.Err, "");
}

TEST(NeighboursCli, TableAndOffGridCells) {
  const TRun r = RunCli({"neighbours", "--table", "J50H001001", "A31"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "K49H192192,K50H192001,K50H192002\n"
            "J49H001192,J50H001001,J50H001002\n"
            "J49H002192,J50H002001,J50H002002\n"
            "\n"
            "B30,B31,B32\n"
            "A30,A31,A32\n"
            ",,\n");
  EXPECT_NE(r.Err.find("A31 的东南、南、西南邻幅在图幅网之外"), std::string::npos) << r.Err;
}

// One bad number among good ones: exit 1, the message names it, and an earlier
// output file stays as it was.
TEST(NeighboursCli, RefusesBeforeWriting) {
  const std::string out = testing::TempDir() + "neighbours_refusal.csv";
  std::ofstream(out) << "earlier";
  struct TCase {
    const char* Number;
    const char* Says;
  };
  for (const TCase& c : {TCase{"J-50-145", "J-50-145 不是规范的图幅号"}, TCase{"K-5O", "K-5O 不是标准图幅号"},
                         TCase{"J61", "J61 不在图幅网内"}}) {
    const TRun r = RunCli({"neighbours", "-o", out, "J-50-1", c.Number});
    EXPECT_EQ(r.Status, 1) << c.Number;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_EQ(ReadWhole(out), "earlier");
  }
  EXPECT_EQ(RunCli({"neighbours"}).Status, 2);
}

}  // namespace
