// Results that cannot be right are refused: points and rectangles off the
// earth, sheets outside the rows and columns of the numbering, and limits that
// hold for a whole result.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "cli_runner.h"

using namespace varnolix::test;

namespace {

struct TExtent {
  double West, South, East, North;  // (degrees)
};

// Name -> extent of every row of a sheet table whose name is in column
// NameColumn and whose four extent columns follow it.
std::map<std::string, TExtent> Extents(const std::string& Csv, std::size_t NameColumn) {
  std::map<std::string, TExtent> m;
  const auto lines = Lines(Csv);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto f = Fields(lines[i]);
    m[f.at(NameColumn)] = {std::stod(f.at(NameColumn + 1)), std::stod(f.at(NameColumn + 2)),
                           std::stod(f.at(NameColumn + 3)), std::stod(f.at(NameColumn + 4))};
  }
  return m;
}

// The extents that parse gives for Names (standard column dropped).
std::map<std::string, TExtent> ParsedExtents(const std::vector<std::string>& Names) {
  std::vector<std::string> args = {"parse"};
  args.insert(args.end(), Names.begin(), Names.end());
  const TRun r = RunCli(args);
  EXPECT_EQ(r.Status, 0) << r.Err;
  std::map<std::string, TExtent> m;
  const auto lines = Lines(r.Out);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto f = Fields(lines[i]);
    m[f.at(0)] = {std::stod(f.at(2)), std::stod(f.at(3)), std::stod(f.at(4)), std::stod(f.at(5))};
  }
  return m;
}

void ExpectSameExtent(const TExtent& A, const TExtent& B, const std::string& Name) {
  constexpr double kTol = 1e-9;  // degrees
  EXPECT_NEAR(A.West, B.West, kTol) << Name;
  EXPECT_NEAR(A.South, B.South, kTol) << Name;
  EXPECT_NEAR(A.East, B.East, kTol) << Name;
  EXPECT_NEAR(A.North, B.North, kTol) << Name;
}

std::string Num(double V) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", V);
  return buf;
}

// Sheet sizes of the scale indexes 0 to 10 (degrees); 8 to 10 (1:2000 to
// 1:500) exist in the new standard only.
constexpr double kCellLon[] = {6, 3, 1.5, 0.5, 0.25, 0.125, 0.0625, 0.03125, 37.5 / 3600, 18.75 / 3600, 9.375 / 3600};
constexpr double kCellLat[] = {4, 2, 1, 1.0 / 3, 1.0 / 6, 1.0 / 12, 1.0 / 24, 1.0 / 48, 25.0 / 3600, 12.5 / 3600, 6.25 / 3600};
constexpr int kScales = 11;

}  // namespace

TEST(CliRanges, PointsAndResultsOffTheEarthAreRefused) {
  struct Case {
    std::vector<std::string> Args;
    std::string Message;
  };
  const std::vector<Case> cases = {
      {{"project", "1160.5,39.9"}, "点 '1160.5,39.9'：经度 1160.5° 超出 -180° 到 180°"},
      {{"project", "116.5,399"}, "点 '116.5,399'：纬度 399° 超出 -90° 到 90°"},
      {{"project", "--", "-180.5,0"}, "经度 -180.5° 超出"},
      {{"unproject", "--central-meridian", "117", "--axis", "en", "1e308,4400000"}, "点 '1e308,4400000'：东坐标 1e+308 离中央经线 117° 超过 1000 公里"},
      {{"unproject", "--central-meridian", "117", "--axis", "en", "500000,44000000"}, "不在地球上"},
      {{"sheets", "--lower-left", "1000,30", "--upper-right", "1001,31"}, "--lower-left：经度 1000° 超出"},
      {{"sheets", "--lower-left", "116,30", "--upper-right", "117,91"}, "--upper-right：纬度 91° 超出"},
      {{"sheets", "--lower-left", "116,-1", "--upper-right", "117,1"}, "--lower-left：纬度 -1° 在赤道以南"},
      {{"sheets", "--lower-left", "-3,30", "--upper-right", "-2,31"}, "0° 以西只能按 1:100万 分幅"},
      {{"locate", "116,-0.5"}, "点 '116,-0.5'：纬度 -0.5° 在赤道以南"},
      {{"locate", "180,30"}, "经度 180° 以东没有图幅"},
      {{"locate", "--", "-3,30"}, "0° 以西只能按 1:100万 分幅"},
      {{"parse", "J-101"}, "J-101：经度 420° 到 426° 超出 -180° 到 180°"},
      {{"parse", "J101"}, "不是标准图幅号"},
      {{"parse", "j-50"}, "在最北一行 W（北纬 88° 到 92°）以北"},
      {{"parse", "@-50"}, "在赤道以南"},
      {{"parse", "X-50"}, "以北，不在地球上"},
      {{"convert", "--to", "new", "--scale", "1:100万", "C-101"}, "C-101：经度 420° 到 426° 超出"},
      {{"convert", "--to", "new", "J-20-5"}, "J-20-5：在 0° 以西"},
      {{"transform", "--from", "bj54", "--to", "cgcs2000", "--seven", "0,0,0,0,0,0,0", "1000,39"},
       "经度 1000 超出 -180 到 180"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args.at(0) + " " + c.Args.back());
    const TRun r = RunCli(c.Args);
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
  }
}

TEST(CliRanges, TheEdgesOfTheRangesAreAccepted) {
  const TRun p = RunCli({"project", "180,90", "--", "-180,-90"});
  EXPECT_EQ(p.Status, 0) << p.Err;
  EXPECT_EQ(Lines(p.Out).size(), 3u);
  // The last row, W, reaches past the pole; the last column ends at 180°.
  const TRun s = RunCli({"sheets", "--scale", "0", "--standard", "old", "--lower-left", "179,89", "--upper-right",
                         "180,90"});
  ASSERT_EQ(s.Status, 0) << s.Err;
  EXPECT_EQ(FirstColumn(s.Out), std::vector<std::string>{"W-60"});
  const TRun w = RunCli({"locate", "--scale", "0", "--standard", "old", "--", "-180,0"});
  ASSERT_EQ(w.Status, 0) << w.Err;
  EXPECT_EQ(Fields(Lines(w.Out).at(1)).at(2), "A-1");
  // The pole belongs to the sheet south of it, at every scale.
  for (const std::string scale : {"0", "1", "3", "10"}) {
    const TRun pole = RunCli({"locate", "--scale", scale, "116,90"});
    ASSERT_EQ(pole.Status, 0) << pole.Err;
    const auto [name, extent] = *Extents(pole.Out, 2).begin();
    EXPECT_TRUE(extent.South < 90 && extent.North >= 90) << scale << " " << name;
  }
  // Row W reaches to 92°; its sub-sheets north of the pole, which convert
  // makes, read back too.
  const TRun c = RunCli({"convert", "--to", "new", "--scale", "1:10万", "W-50"});
  ASSERT_EQ(c.Status, 0) << c.Err;
  const std::map<std::string, TExtent> made = Extents(c.Out, 1);
  ASSERT_EQ(made.size(), 144u);
  EXPECT_EQ(made.at("W50D001001").North, 92);
  std::vector<std::string> names;
  for (const auto& [name, extent] : made) names.push_back(name);
  const std::map<std::string, TExtent> parsed = ParsedExtents(names);
  for (const auto& [name, extent] : made) ExpectSameExtent(extent, parsed.at(name), name);
}

// West of 0° the sheet of 3°W is the one from 6°W to 0°, which parse reads
// back: H-30, not H-31 (0° to 6°E).
TEST(CliRanges, TheWesternHemisphereAtOneToAMillion) {
  const TRun l = RunCli({"locate", "--scale", "1:1000000", "--standard", "old", "--", "-3,30"});
  ASSERT_EQ(l.Status, 0) << l.Err;
  const auto f = Fields(Lines(l.Out).at(1));
  EXPECT_EQ(f.at(0), "-3");  // the point as given
  EXPECT_EQ(f.at(2), "H-30");
  EXPECT_EQ(std::stod(f.at(3)), -6);
  EXPECT_EQ(std::stod(f.at(5)), 0);
  const TRun s = RunCli({"sheets", "--scale", "0", "--lower-left", "-10,30", "--upper-right", "-2,31"});
  ASSERT_EQ(s.Status, 0) << s.Err;
  EXPECT_EQ(FirstColumn(s.Out), (std::vector<std::string>{"H29", "H30"}));
  EXPECT_EQ(Extents(s.Out, 0).at("H29").West, -12);
  EXPECT_EQ(Extents(s.Out, 0).at("H30").East, 0);
}

// Within the ranges every sheet the tool prints reads back, by parse, to the
// extent printed beside it; what cannot be named is refused with a message.
TEST(CliRanges, EveryPrintedNameParsesBackToItsSheet) {
  std::mt19937 random(20261221);
  std::uniform_real_distribution<double> unit(0, 1);
  int named = 0;
  for (int i = 0; i < 48; ++i) {
    const int scale = static_cast<int>(random() % kScales);
    const bool isNew = scale >= 8 || random() % 2 == 0;
    // Half the rectangles anywhere on the earth, half where every scale has names.
    const bool anywhere = i % 2 == 0;
    const double w = kCellLon[scale] * 3 * unit(random), h = kCellLat[scale] * 3 * unit(random);
    const double west = anywhere ? -180 + (360 - w) * unit(random) : (180 - w) * unit(random);
    const double south = anywhere ? -90 + (180 - h) * unit(random) : (90 - h) * unit(random);
    const TRun r = RunCli({"sheets", "--scale", std::to_string(scale), "--standard", isNew ? "new" : "old",
                           "--lower-left", Num(west) + "," + Num(south), "--upper-right",
                           Num(west + w) + "," + Num(south + h)});
    SCOPED_TRACE("scale " + std::to_string(scale) + " from " + Num(west) + "," + Num(south));
    if (r.Status != 0) {
      EXPECT_EQ(r.Status, 1);
      EXPECT_EQ(r.Out, "");
      EXPECT_NE(r.Err, "");
      continue;
    }
    const std::map<std::string, TExtent> printed = Extents(r.Out, 0);
    std::vector<std::string> names;
    for (const auto& [name, extent] : printed) names.push_back(name);
    if (names.empty()) continue;
    const std::map<std::string, TExtent> parsed = ParsedExtents(names);
    for (const auto& [name, extent] : printed) {
      ASSERT_EQ(parsed.count(name), 1u) << name;
      ExpectSameExtent(extent, parsed.at(name), name);
    }
    ++named;
  }
  EXPECT_GE(named, 20);  // most rectangles in the named part of the earth

  for (int i = 0; i < 24; ++i) {
    const int scale = static_cast<int>(random() % kScales);
    const double lon = -180 + 360 * unit(random), lat = -90 + 180 * unit(random);
    const TRun r = RunCli({"locate", "--scale", std::to_string(scale), "--", Num(lon) + "," + Num(lat)});
    SCOPED_TRACE("scale " + std::to_string(scale) + " at " + Num(lon) + "," + Num(lat));
    if (r.Status != 0) {
      EXPECT_EQ(r.Status, 1);
      EXPECT_NE(r.Err, "");
      continue;
    }
    const auto [name, extent] = *Extents(r.Out, 2).begin();
    EXPECT_TRUE(extent.West <= lon && lon < extent.East && extent.South <= lat && lat < extent.North) << name;
    ExpectSameExtent(extent, ParsedExtents({name}).at(name), name);
  }
}

// The sheet limit holds for all numbers together: 3 x 36,864 sheets exceed
// 40,000 although each number alone stays below it.
TEST(CliRanges, ConvertCountsTheWholeResultAgainstTheLimit) {
  const TRun r = RunCli({"convert", "--to", "new", "--scale", "1:5000", "--max-sheets", "40000", "J-50", "J-51", "J-49"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_NE(r.Err.find("图幅数 110592 超过上限 40000"), std::string::npos) << r.Err;
  const TRun fits = RunCli({"convert", "--to", "new", "--scale", "1:10万", "--max-sheets", "288", "J-50", "J-51"});
  ASSERT_EQ(fits.Status, 0) << fits.Err;
  EXPECT_EQ(Lines(fits.Out).size(), 289u);
  EXPECT_EQ(RunCli({"convert", "--to", "new", "--scale", "1:10万", "--max-sheets", "287", "J-50", "J-51"}).Status, 1);
}

// The grid's count is the count its walk makes: a height far below the step
// makes one row although it divides to none.
TEST(CliRanges, GridCountsTheSheetsItsWalkMakes) {
  const TRun r = RunCli({"grid", "--range", "0,-2e-300,1e15,-1e-300", "--step", "1,1e30", "--max-sheets", "10"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_NE(r.Err.find("图幅数 1000000000000000 超过上限 10"), std::string::npos) << r.Err;
}

// The parsers place any sub-sheet number and skip what follows a bracket, so
// J-50-145 reads as the sheet I-50-1. parse and convert take a number only
// when it is the number of the sheet at its place.
TEST(CliRanges, NumbersOutOfTheirParentAreRefusedNamingTheSheetThere) {
  struct Case {
    std::string Number;
    std::string Sheet;  // at its place; "" when the number is its own
  };
  const std::vector<Case> cases = {
      {"J-50-145", "I-50-1"},          {"J-50-0", "J-49-12"},
      {"J-50-[17]", "I-50-[1]"},       {"J-50-5-(65)", "J-50-17-(1)"},
      {"J-50-5-B-5", "J-50-5-D-1"},    {"J-50-[2]x", "J-50-[2]"},
      {"J-50-5-Bx-4", "J-50-5-B-4"},   {"J-50-+5", "J-50-5"},
      {"J50E000010", "K50E024010"},    {"J50E025001", "I50E001001"},
      {"J-05", ""},                    {"J-50-5-(024)-B", ""},
      {"J50H005080", ""},              {"J50K23040003", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Number);
    const TRun p = RunCli({"parse", c.Number});
    if (c.Sheet.empty()) {
      EXPECT_EQ(p.Status, 0) << p.Err;
      continue;
    }
    EXPECT_EQ(p.Status, 1);
    EXPECT_EQ(p.Out, "");
    EXPECT_NE(p.Err.find(c.Number + " 不是标准图幅号"), std::string::npos) << p.Err;
    EXPECT_NE(p.Err.find("这个位置的图幅是 " + c.Sheet), std::string::npos) << p.Err;
    const bool isNew = c.Number.find('-') == std::string::npos;
    const TRun v = RunCli({"convert", "--to", isNew ? "old" : "new", "--scale", "1:100万", c.Number});
    EXPECT_EQ(v.Status, 1);
    EXPECT_NE(v.Err.find("这个位置的图幅是 " + c.Sheet), std::string::npos) << v.Err;
  }
}
