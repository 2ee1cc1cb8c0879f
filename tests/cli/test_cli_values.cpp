// How varnolix-cli reads the values of its options and arguments: angles,
// lists of numbers and integers, and the messages of the ones it refuses.
#include <gtest/gtest.h>

#include "cli_runner.h"

using namespace varnolix::test;

TEST(CliValues, RefusedValuesAreNamedWithWhatIsWrong) {
  struct Case {
    std::vector<std::string> Args;
    std::string Message;
  };
  const std::vector<std::string> grid = {"grid", "--range", "0,0,1000,500", "--step"};
  const std::vector<Case> cases = {
      // A sign stands only in front of the degrees, and only one.
      {{"project", "116:30:-5,39"}, "'116:30:-5' 的分和秒不带正负号"},
      {{"project", "116:+30:5,39"}, "的分和秒不带正负号"},
      {{"project", "+-5,39"}, "'+-5' 不是数"},
      {{"project", "116,+-39"}, "'+-39' 不是数"},
      // A blank or a control character after the last comma is a piece that
      // does not read, not one that is dropped.
      {{"project", "116,39, "}, "'116,39, ' 应为 经度,纬度"},
      {{"project", "116,39,\t"}, "'116,39,\\x09' 应为 经度,纬度"},
      {{"project", "116,\x01"}, "'\\x01' 不是数"},
      {{"project", "116:30: ,39"}, "' ' 不是数"},
      {{"transform", "--from", "bj54", "--to", "cgcs2000", "--seven", "0,0,0,0,0,0,0", "116,39, "}, "' ' 不是数"},
      {{"grid", "--range", "0,0,1000,500, ", "--step", "500,250"}, "应为 4 个以逗号分隔的数"},
      {{"sheets", "--lower-left", "116,39", "--upper-right", "117,40", "--omit", "1,2,\n"}, "应为 2 个"},
      {{"grid", "--range", "0,0,1,1", "--step", "1,1", "--start", "1,1, "}, "'1,1, ' 应为 行,列"},
      // Numbers beyond the range of their type are too large (or too small).
      {{"sheets", "--lower-left", "116,39", "--upper-right", "117,40", "--max-sheets", "18446744073709551615"},
       "--max-sheets：'18446744073709551615' 数值太大"},
      {{"sheets", "--lower-left", "116,39", "--upper-right", "117,40", "--max-sheets", "-99999999999999999999"},
       "数值太小"},
      {{"grid", "--range", "0,0,1,1", "--step", "1,1", "--start", "99999999999999999999,1"}, "数值太大"},
      {{"grid", "--range", "0,0,1000,500", "--step", "500,1e400"}, "--step：'1e400' 数值太大"},
      {{"grid", "--range", "0,0,1000,500", "--step", "1e-400,500"}, "--step：'1e-400' 数值太小"},
      {{"project", "1e999,39"}, "'1e999' 数值太大"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.Args) joined += a + " ";
    SCOPED_TRACE(joined);
    const TRun r = RunCli(c.Args);
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("不是整数"), std::string::npos) << r.Err;
  }
}

TEST(CliValues, SignedAnglesThatRead) {
  const TRun r = RunCli({"project", "+116:30:0,+39", "--", "-116:30:0,39", "116.5,39:0:0"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Fields(lines[1]).at(0), "116.5");
  EXPECT_EQ(Fields(lines[2]).at(0), "-116.5");  // the sign holds for the whole angle
  EXPECT_EQ(Fields(lines[3]).at(1), "39");
}
