// varnolix-cli run as a user runs it: known figures, and every kind of bad argument.
#include <gtest/gtest.h>

#include "cli_runner.h"

using namespace varnolix::test;

namespace {

double Field(const std::string& Line, std::size_t I) { return std::stod(Fields(Line).at(I)); }

}  // namespace

TEST(CliProject, ReferencePointsToTheMillimetre) {
  const TRun r = RunCli({"project", "--datum", "bj54", "--zone", "6", "--central-meridian", "117", "120,40", "117:0:0,40"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "经度,纬度,X,Y");
  EXPECT_NEAR(Field(lines[1], 2), 20756206.416, 0.0005);
  EXPECT_NEAR(Field(lines[1], 3), 4433921.004, 0.0005);
  EXPECT_EQ(Field(lines[2], 2), 20500000);
  EXPECT_NEAR(Field(lines[2], 3), 4429607.368, 0.0005);
}

TEST(CliProject, ReadsStandardInputAndDerivesTheZone) {
  const std::string in = "118,30\n\n116:30:0,39:30:0\r\n";
  const TRun r = RunCli({"project", "--datum", "xa80"}, &in);
  ASSERT_EQ(r.Status, 0) << r.Err;
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NEAR(Field(lines[1], 2), 596488.794, 0.0005);
  EXPECT_NEAR(Field(lines[1], 3), 3320535.984, 0.0005);
  EXPECT_EQ(Field(lines[2], 0), 116.5);
}

// The degrees are echoed in their shortest text whatever form was typed:
// copied where the text already is that, formatted where it is not.
TEST(CliProject, EchoesTheDegreesInTheirShortestText) {
  const std::string in =
      "116.5,39.5\n116.50,039.5\n+116.5,3.95e1\n116:30:0,39:30:0\n116.473750,39.902777777777780\n"
      "116.47375,39.90277777777778\n";
  const TRun r = RunCli({"project", "--central-meridian", "117"}, &in);
  ASSERT_EQ(r.Status, 0) << r.Err;
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 7u);
  for (std::size_t k = 1; k <= 4; ++k) EXPECT_EQ(lines[k], lines[1]) << k;
  EXPECT_EQ(lines[1].substr(0, 11), "116.5,39.5,");
  EXPECT_EQ(lines[5], lines[6]);
  EXPECT_EQ(lines[5].substr(0, 27), "116.47375,39.90277777777778");
}

TEST(CliUnproject, AddsAMissingZonePrefix) {
  for (const std::string x : {"456993.165", "39456993.165"}) {
    const TRun r = RunCli({"unproject", "--datum", "xa80", "--zone", "3", "--central-meridian", "117", x + ",4374135.518"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "X,Y,经度,纬度");
    EXPECT_NEAR(Field(lines[1], 2), 116.5, 0.0001 / 3600);
    EXPECT_NEAR(Field(lines[1], 3), 39.5, 0.0001 / 3600);
  }
  // A meridian east of 180°: the points west of 0°, every datum.
  for (const std::string datum : {"bj54", "xa80", "cgcs2000"}) {
    const TRun project = RunCli({"project", "--datum", datum, "--central-meridian", "357", "--", "-3.5,30"});
    ASSERT_EQ(project.Status, 0) << project.Err;
    const std::string line = Lines(project.Out).at(1);
    const std::string xy = line.substr(line.find(',', line.find(',') + 1) + 1);
    const TRun back = RunCli({"unproject", "--datum", datum, "--central-meridian", "357", "--axis", "en", xy});
    ASSERT_EQ(back.Status, 0) << datum << ": " << back.Err;
    EXPECT_NEAR(Field(Lines(back.Out).at(1), 2), -3.5, 1e-7) << datum;
    EXPECT_NEAR(Field(Lines(back.Out).at(1), 3), 30, 1e-7) << datum;
  }
  const TRun none = RunCli({"unproject", "456993.165,4374135.518"});
  EXPECT_EQ(none.Status, 1);
  EXPECT_NE(none.Err.find("中央经度必须是大于0的值！"), std::string::npos) << none.Err;
}

// The X of "经度,纬度,X,Y" and the rest of the line, as unproject takes it back.
std::string PlaneOf(const TRun& Project) {
  const std::string line = Lines(Project.Out).at(1);
  return line.substr(line.find(',', line.find(',') + 1) + 1);
}

// What project writes, unproject takes back to the same point, for meridians
// that are multiples of 3, of none, and local ones, and for points more than
// 500 km west of the meridian; the degrees are the computed ones, not the
// display's 0.001" carry.
TEST(CliUnproject, ReadsBackWhatProjectWrites) {
  struct Case {
    std::string Datum, Zone, Meridian, Lon, Lat;
  };
  const std::vector<Case> cases = {
      {"cgcs2000", "3", "117", "110", "36"},     // 631 km west: 38,868,356
      {"bj54", "3", "119", "119.2", "30"},       // prefix 40, zone number 39
      {"xa80", "3", "116.5", "116.1", "39.9"},   // prefix 39, zone number 38
      {"bj54", "3", "116.35", "116.4", "39.9"},  // 116°21′
      {"bj54", "6", "117", "116.4", "56"},       // where the footpoint series alone is 58 m off
      {"bj54", "3", "111", "111.5", "0.5"},      // and near the equator
      {"cgcs2000", "3", "117", "117.3", "8.9499999038"},  // 8°56′59.99965″: no carry to 8.95
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Datum + " " + c.Meridian + " " + c.Lon + "," + c.Lat);
    const TRun p = RunCli({"project", "--datum", c.Datum, "--zone", c.Zone, "--central-meridian", c.Meridian,
                           c.Lon + "," + c.Lat});
    ASSERT_EQ(p.Status, 0) << p.Err;
    const TRun u =
        RunCli({"unproject", "--datum", c.Datum, "--zone", c.Zone, "--central-meridian", c.Meridian, "--axis", "en",
                PlaneOf(p)});
    ASSERT_EQ(u.Status, 0) << u.Err;
    EXPECT_NEAR(Field(Lines(u.Out).at(1), 2), std::stod(c.Lon), 1e-9);
    EXPECT_NEAR(Field(Lines(u.Out).at(1), 3), std::stod(c.Lat), 1e-9);
  }
}

// An easting with the prefix of another zone is refused with both prefixes
// named, not read as a distance; project refuses what it could not read back.
TEST(CliUnproject, RefusesAnotherZonesPrefix) {
  struct Case {
    std::vector<std::string> Args;
    std::string Message;
  };
  const std::vector<Case> cases = {
      {{"unproject", "--datum", "cgcs2000", "--central-meridian", "117", "20500000,4000000"},
       "点 '20500000,4000000'：东坐标 20500000 的带号是 20，不是中央经线 117° 的带号 39"},
      {{"unproject", "--datum", "xa80", "--central-meridian", "117", "45000000,4000000"}, "带号是 45"},
      {{"unproject", "--central-meridian", "119", "39456000,3320000"}, "带号是 39，不是中央经线 119° 的带号 40"},
      // and project writes no easting that would read back as another one
      {{"project", "--central-meridian", "117", "100,36"}, "点 '100,36'：离中央经线 117° -1"},
      {{"project", "--central-meridian", "3", "--", "-3.5,30"}, "东坐标读不回带号"},
  };
  for (const Case& c : cases) {
    const TRun r = RunCli(c.Args);
    EXPECT_EQ(r.Status, 1) << c.Message;
    EXPECT_EQ(r.Out, "") << c.Message;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
  }
}

// CGCS2000 under both of its names, forward and back, and in the sheet corners.
TEST(CliCgcs2000, ProjectsUnprojectsAndCornersUnderBothNames) {
  for (const std::string name : {"cgcs2000", "2000"}) {
    SCOPED_TRACE(name);
    const TRun p = RunCli({"project", "--datum", name, "--central-meridian", "117", "118.25,32.5"});
    ASSERT_EQ(p.Status, 0) << p.Err;
    const auto lines = Lines(p.Out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(Field(lines[1], 2), 39617474.9201, 0.0001);
    EXPECT_NEAR(Field(lines[1], 3), 3597986.6234, 0.0001);
    const TRun u = RunCli({"unproject", "--datum", name, "--central-meridian", "117", "617474.9201,3597986.6234"});
    ASSERT_EQ(u.Status, 0) << u.Err;
    EXPECT_NEAR(Field(Lines(u.Out).at(1), 2), 118.25, 0.0001 / 3600);
    EXPECT_NEAR(Field(Lines(u.Out).at(1), 3), 32.5, 0.0001 / 3600);
  }
  // The lower-left corner of J50E001018 (118.25°, 39.8333°) on the meridian 117.
  const TRun s = RunCli({"sheets", "--scale", "1:50000", "--datum", "cgcs2000", "--central-meridian", "117",
                         "--lower-left", "118.3,39.9", "--upper-right", "118.3,39.9"});
  ASSERT_EQ(s.Status, 0) << s.Err;
  const auto rows = Lines(s.Out);
  ASSERT_EQ(rows.size(), 2u);
  const TRun corner = RunCli({"project", "--datum", "cgcs2000", "--central-meridian", "117", "118:15:0,39:50:0"});
  EXPECT_EQ(Fields(rows[1]).at(11), Fields(Lines(corner.Out).at(1)).at(2));
  EXPECT_EQ(Fields(rows[1]).at(12), Fields(Lines(corner.Out).at(1)).at(3));
  const TRun help = RunCli({"project", "--help"});
  EXPECT_NE(help.Out.find("cgcs2000"), std::string::npos);
}

// The large scales by every name the option takes, through locate, sheets,
// convert and parse.
TEST(CliLargeScales, LocateSheetsConvertAndParse) {
  for (const std::string scale : {"1:500", "10"}) {
    const TRun r = RunCli({"locate", "--scale", scale, "118:15:20,32:30:10"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto row = Fields(Lines(r.Out).at(1));
    EXPECT_EQ(row.at(2), "I50K20151635");
    const double lon = 118 + 15 / 60.0 + 20 / 3600.0, lat = 32 + 30 / 60.0 + 10 / 3600.0;
    EXPECT_LE(std::stod(row.at(3)), lon);
    EXPECT_GT(std::stod(row.at(5)), lon);
    EXPECT_LE(std::stod(row.at(4)), lat);
    EXPECT_GT(std::stod(row.at(6)), lat);
  }
  const TRun two = RunCli({"sheets", "--scale", "1:2000", "--lower-left", "114.0001,39.9999", "--upper-right",
                           "114.011,40"});
  ASSERT_EQ(two.Status, 0) << two.Err;
  EXPECT_EQ(FirstColumn(two.Out), (std::vector<std::string>{"J50I001001", "J50I001002"}));
  const TRun conv = RunCli({"convert", "--to", "new", "--scale", "1:1000", "J-50-5-(24)-B"});
  ASSERT_EQ(conv.Status, 0) << conv.Err;
  EXPECT_EQ(Lines(conv.Out).size(), 1u + 36u);
  const TRun parse = RunCli({"parse", "J50J11521152"});
  ASSERT_EQ(parse.Status, 0) << parse.Err;
  EXPECT_EQ(Lines(parse.Out).at(1), "J50J11521152,new,119.99479166666667,36,120,36.00347222222222");
}

TEST(CliGrid, SquareSheetsOfTheLargeScales) {
  const TRun r = RunCli({"grid", "--range", "39617100,3597600,39617600,3597700", "--sheet-size", "1:500"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "图幅号,最小X,最小Y,最大X,最大Y\n"
            "3597.50-617.00,39617000,3597500,39617250,3597750\n"
            "3597.50-617.25,39617250,3597500,39617500,3597750\n"
            "3597.50-617.50,39617500,3597500,39617750,3597750\n");
  const TRun keep = RunCli({"grid", "--range", "39617100,3597600,39617100,3597600", "--sheet-size", "1:2000",
                            "--zone-prefix", "keep"});
  ASSERT_EQ(keep.Status, 0) << keep.Err;
  EXPECT_EQ(FirstColumn(keep.Out), std::vector<std::string>{"3597.0-39617.0"});
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Message;
  };
  const std::vector<Case> bad = {
      {{"grid", "--range", "0,0,1,1", "--sheet-size", "1:1万"}, 1, "正方形分幅只有"},
      {{"grid", "--range", "0,0,1,1", "--sheet-size", "1:3000"}, 1, "--sheet-size：'1:3000' 不是正方形分幅的比例尺"},
      {{"grid", "--range", "0,0,1,1", "--sheet-size", "1:500", "--step", "5,5"}, 2, "不能再用 --step"},
      {{"grid", "--range", "0,0,1,1", "--sheet-size", "1:500", "--zone-prefix", "maybe"}, 1, "keep 或 drop"},
      {{"grid", "--range", "0,0,1,1", "--step", "5,5", "--zone-prefix", "keep"}, 2, "只用于 --sheet-size"},
      {{"grid", "--range", "1,0,0,1", "--sheet-size", "1:500"}, 1, "最大X小于最小X"},
  };
  for (const Case& c : bad) {
    const TRun b = RunCli(c.Args);
    EXPECT_EQ(b.Status, c.Status) << c.Message << ": " << b.Err;
    EXPECT_NE(b.Err.find(c.Message), std::string::npos) << b.Err;
    EXPECT_EQ(b.Out, "") << c.Message;
  }
}

TEST(CliGrid, UrbanShapesAndNumberings) {
  const std::vector<std::string> range = {"grid", "--range", "617000,3597000,617700,3597400", "--sheet-size"};
  struct Case {
    std::vector<std::string> Extra;
    std::vector<std::string> Names;
  };
  const std::vector<Case> cases = {
      {{"1:500", "--sheet-shape", "40x50"},
       {"3597.00-617.00", "3597.00-617.25", "3597.00-617.50", "3597.20-617.00", "3597.20-617.25", "3597.20-617.50"}},
      {{"1:500", "--sheet-shape", "40x50", "--numbering", "serial", "--survey-code", "测A"},
       {"测A-4", "测A-5", "测A-6", "测A-1", "测A-2", "测A-3"}},
      {{"1:500", "--sheet-shape", "40x50", "--numbering", "row-column"}, {"B-1", "B-2", "B-3", "A-1", "A-2", "A-3"}},
      {{"1:2000", "--numbering", "base-5000"}, {"3596-616-Ⅱ"}},
      {{"1:5000", "--sheet-shape", "40x40", "--numbering", "base-5000"}, {"3596-616"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = range;
    args.insert(args.end(), c.Extra.begin(), c.Extra.end());
    const TRun r = RunCli(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(FirstColumn(r.Out), c.Names) << c.Extra[0];
  }
  const TRun rect = RunCli({"grid", "--range", "617000,3597000,617000,3597000", "--sheet-size", "1:1000",
                            "--sheet-shape", "40x50"});
  // Rows of 400 m laid from the equator: 3,597,000 lies in the row from
  // 3,596,800.
  EXPECT_EQ(Lines(rect.Out).at(1), "3596.8-617.0,617000,3596800,617500,3597200");
  struct Bad {
    std::vector<std::string> Args;
    int Status;
    std::string Message;
  };
  const std::vector<Bad> bad = {
      {{"grid", "--range", "0,0,1,1", "--sheet-size", "1:5000", "--sheet-shape", "40x50"}, 1, "1:5000 只有 40×40 cm"},
      {{"grid", "--range", "0,0,1,1", "--sheet-size", "1:500", "--sheet-shape", "40x40"}, 1, "应为 50x50 或 40x50"},
      {{"grid", "--range", "0,0,1,1", "--sheet-size", "1:500", "--sheet-shape", "40x50", "--numbering", "base-5000"},
       1, "矩形图幅不能按 1:5000 图号编号"},
      {{"grid", "--range", "0,0,1,1", "--sheet-size", "1:500", "--numbering", "abc"}, 1, "应为 sw-km、serial"},
      {{"grid", "--range", "0,0,1,1", "--sheet-size", "1:500", "--survey-code", "X"}, 2, "只用于 --numbering serial"},
      {{"grid", "--range", "0,0,1,1", "--sheet-size", "1:500", "--numbering", "serial", "--survey-code", "a,b"}, 1,
       "含有控制字符或逗号"},
      {{"grid", "--range", "0,0,1,1", "--step", "5,5", "--numbering", "serial"}, 2, "只用于 --sheet-size"},
  };
  for (const Bad& c : bad) {
    const TRun b = RunCli(c.Args);
    EXPECT_EQ(b.Status, c.Status) << c.Message << ": " << b.Err;
    EXPECT_NE(b.Err.find(c.Message), std::string::npos) << b.Err;
    EXPECT_EQ(b.Out, "") << c.Message;
  }
}

TEST(CliSheets, MillionSheetsInListOrderBothForms) {
  const TRun old = RunCli({"sheets", "--scale", "1:1000000", "--standard", "old", "--lower-left", "110,35",
                           "--upper-right", "125,45"});
  ASSERT_EQ(old.Status, 0) << old.Err;
  EXPECT_EQ(Lines(old.Out).at(0), "图幅号,最小经度,最小纬度,最大经度,最大纬度,X1,Y1,X2,Y2,X3,Y3,X4,Y4");
  EXPECT_EQ(FirstColumn(old.Out), (std::vector<std::string>{"L-49", "K-49", "J-49", "I-49", "L-50", "K-50", "J-50",
                                                            "I-50", "L-51", "K-51", "J-51", "I-51"}));
  const TRun fresh = RunCli({"sheets", "--scale", "0", "--lower-left", "114,36", "--upper-right", "120,40",
                             "--central-meridian", "117", "--zone", "6"});
  ASSERT_EQ(fresh.Status, 0) << fresh.Err;
  const auto lines = Lines(fresh.Out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Fields(lines[1]).at(0), "J50");
  EXPECT_EQ(Field(lines[1], 1), 114);
  EXPECT_EQ(Field(lines[1], 4), 40);
  // Upper-right corner (120°, 40°) in zone 20.
  EXPECT_NEAR(Field(lines[1], 7), 20756206.416, 0.0005);
  EXPECT_NEAR(Field(lines[1], 8), 4433921.004, 0.0005);
}

TEST(CliSheets, OmittedAmountsAndGeoJson) {
  const std::vector<std::string> base = {"sheets", "--scale", "1:1万", "--lower-left", "116:28:25,39:54:30",
                                         "--upper-right", "116:28:25,39:54:30", "--central-meridian", "117"};
  const TRun plain = RunCli(base);
  auto omitted = base;
  omitted.insert(omitted.end(), {"--omit", "39000000,4000000"});
  const TRun less = RunCli(omitted);
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  ASSERT_EQ(less.Status, 0) << less.Err;
  const std::string p = Lines(plain.Out).at(1), l = Lines(less.Out).at(1);
  EXPECT_EQ(Fields(p).at(0), "J50G003040");
  for (std::size_t i = 5; i < 13; i += 2) {
    EXPECT_NEAR(Field(p, i) - Field(l, i), 39000000, 1e-6);
    EXPECT_NEAR(Field(p, i + 1) - Field(l, i + 1), 4000000, 1e-6);
  }
  auto json = base;
  json.insert(json.end(), {"--format", "geojson"});
  const TRun j = RunCli(json);
  ASSERT_EQ(j.Status, 0) << j.Err;
  EXPECT_NE(j.Out.find("\"FeatureCollection\""), std::string::npos);
  EXPECT_NE(j.Out.find("\"name\":\"J50G003040\""), std::string::npos);
}

TEST(CliConvert, WorkedExamples) {
  struct Case {
    std::vector<std::string> Args;
    std::vector<std::string> Names;
  };
  const std::vector<Case> cases = {
      {{"--to", "old", "--scale", "1:10000", "J50E001010"},
       {"J-50-5-(5)", "J-50-5-(13)", "J-50-5-(21)", "J-50-5-(29)", "J-50-5-(6)", "J-50-5-(14)", "J-50-5-(22)",
        "J-50-5-(30)", "J-50-5-(7)", "J-50-5-(15)", "J-50-5-(23)", "J-50-5-(31)", "J-50-5-(8)", "J-50-5-(16)",
        "J-50-5-(24)", "J-50-5-(32)"}},
      {{"--to", "new", "--scale", "1:5万", "J-50-5"}, {"J50E001009", "J50E002009", "J50E001010", "J50E002010"}},
      {{"--to", "new", "--scale", "1:100万", "J-50-5"}, {"J50"}},
      {{"--to", "old", "--scale", "1:25万", "J50E001010"}, {"J-50-[2]"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TRun r = RunCli(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto lines = Lines(r.Out);
    ASSERT_EQ(lines.at(0), "原图幅号,图幅号,最小经度,最小纬度,最大经度,最大纬度,X1,Y1,X2,Y2,X3,Y3,X4,Y4");
    std::vector<std::string> names;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      EXPECT_EQ(Fields(lines[i]).at(0), c.Args.back());
      names.push_back(Fields(lines[i]).at(1));
    }
    EXPECT_EQ(names, c.Names);
  }
}

TEST(CliConvert, RefusesNumbersOfNeitherStandard) {
  const std::string in = "J-50-5\nABCD\nJ50D001005\nX\n";
  const TRun r = RunCli({"convert", "--to", "new"}, &in);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_NE(r.Err.find("ABCD\nX\n以上不是标准图幅号！"), std::string::npos) << r.Err;
  const TRun bad = RunCli({"convert", "--to", "new", "J-5X"});
  EXPECT_EQ(bad.Status, 1);
  EXPECT_NE(bad.Err.find("'5X' 不是有效的整数"), std::string::npos) << bad.Err;
}

TEST(CliLocate, PointOnGridLinesBelongsEastAndNorth) {
  const TRun r = RunCli({"locate", "--scale", "1:10万", "--standard", "old", "116:30:0,39:55:0", "116:30:0,40:0:0"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "经度,纬度,图幅号,最小经度,最小纬度,最大经度,最大纬度,X1,Y1,X2,Y2,X3,Y3,X4,Y4");
  EXPECT_EQ(Fields(lines[1]).at(2), "J-50-6");
  EXPECT_EQ(Fields(lines[2]).at(2), "K-50-138");
  EXPECT_EQ(Field(lines[1], 0), 116.5);
}

TEST(CliParse, StandardAndExtent) {
  const TRun r = RunCli({"parse", "J-50-5-(24)-B", "J50H005080", "J-50-[2]"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "图幅号,标准,最小经度,最小纬度,最大经度,最大纬度");
  EXPECT_EQ(Fields(lines[1]).at(1), "old");
  EXPECT_EQ(Fields(lines[2]).at(1), "new");
  for (const std::string& l : {lines[1], lines[2]}) {
    EXPECT_NEAR(Field(l, 2), 116 + 28.0 / 60 + 7.5 / 3600, 1e-12);
    EXPECT_NEAR(Field(l, 3), 39 + 53.0 / 60 + 45.0 / 3600, 1e-12);
    EXPECT_EQ(Field(l, 4), 116.5);
    EXPECT_NEAR(Field(l, 5), 39 + 55.0 / 60, 1e-12);
  }
  const TRun bad = RunCli({"parse", "J-50", "J-50-E"});
  EXPECT_EQ(bad.Status, 1);
  EXPECT_EQ(bad.Out, "");
  EXPECT_NE(bad.Err.find("J-50-E不是标准图幅号！"), std::string::npos) << bad.Err;
}

TEST(CliGrid, NamesAndRefusals) {
  const TRun r = RunCli({"grid", "--range", "120,30,950,480", "--step", "500,250", "--start", "1,1"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Lines(r.Out).at(0), "图幅号,最小X,最小Y,最大X,最大Y");
  EXPECT_EQ(FirstColumn(r.Out), (std::vector<std::string>{"1+1", "1+2", "2+1", "2+2"}));
  EXPECT_EQ(Lines(r.Out).at(2), "1+2,500,0,1000,250");
  const TRun coords = RunCli({"grid", "--naming", "coords", "--range", "3456000,512000,3457000,513000", "--step",
                              "500,1000"});
  ASSERT_EQ(coords.Status, 0) << coords.Err;
  EXPECT_EQ(FirstColumn(coords.Out), (std::vector<std::string>{"12.00-56.00", "12.00-56.50"}));
  const TRun pattern = RunCli({"grid", "--range", "0,0,1000,500", "--step", "500,250", "--pattern", "ABC"});
  EXPECT_EQ(pattern.Status, 1);
  EXPECT_NE(pattern.Err.find("图副格式不符合规定！"), std::string::npos) << pattern.Err;
  const TRun step = RunCli({"grid", "--range", "0,0,1000,500", "--step", "0,250"});
  EXPECT_EQ(step.Status, 1);
  EXPECT_NE(step.Err.find("偏移值太小了！"), std::string::npos) << step.Err;
}

TEST(Cli, BadArgumentsAreRefusedWithAMessage) {
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Message;
  };
  const std::vector<Case> cases = {
      {{}, 2, "用法"},
      {{"frobnicate"}, 2, "未知命令 frobnicate"},
      {{"sheets", "--lower-left", "116,39", "--upper-right", "117,40", "--colour", "red"}, 2, "未知选项 --colour"},
      {{"sheets", "--lower-left", "116,39", "--upper-right"}, 2, "选项 --upper-right 缺少值"},
      {{"sheets", "--lower-left", "116,39"}, 2, "缺少选项 --upper-right"},
      {{"sheets", "--lower-left", "116,abc", "--upper-right", "117,40"}, 1, "'abc' 不是数"},
      {{"sheets", "--lower-left", "nan,39", "--upper-right", "117,40"}, 1, "'nan' 不是有限数"},
      {{"sheets", "--lower-left", "116,39", "--upper-right", "inf,40"}, 1, "不是有限数"},
      {{"sheets", "--lower-left", "116,39", "--upper-right", "117,40", "--scale", "1:7"}, 1, "不是比例尺"},
      {{"sheets", "--lower-left", "116,39", "--upper-right", "117,40", "--scale", "11"}, 1, "不是比例尺"},
      {{"sheets", "--lower-left", "116,39", "--upper-right", "116.01,39.01", "--scale", "1:2000", "--standard", "old"},
       2, "--scale 1:2000 只有新图幅号标准才有"},
      {{"locate", "--scale", "10", "--standard", "old", "118,32"}, 2, "--scale 1:500 只有新图幅号标准才有"},
      {{"convert", "--to", "old", "--scale", "1:1000", "J50K00010001"}, 2, "旧图幅号（--to old）"},
      {{"sheets", "--lower-left", "116,39", "--upper-right", "117,40", "--datum", "wgs84"}, 1, "bj54、xa80 或 cgcs2000"},
      {{"sheets", "--lower-left", "127,36", "--upper-right", "116,40", "--scale", "0"}, 1, "范围错误"},
      {{"sheets", "--lower-left", "60,0", "--upper-right", "140,56", "--scale", "1:5000", "--max-sheets", "1000"},
       1, "图幅数 6881280 超过上限 1000"},
      {{"sheets", "--lower-left", "116,39", "--upper-right", "117,40", "--format", "xls"}, 2, "需要用 -o"},
      {{"project", "120"}, 1, "应为 经度,纬度"},
      {{"grid", "--range", "0,0,1000", "--step", "500,250"}, 1, "应为 4 个"},
      {{"grid", "--range", "0,0,1000,500", "--step", "-5,250"}, 1, "偏移值太小了！"},
      // A range turned round once gave a header and nothing else, with status 0.
      {{"grid", "--range", "1000,0,0,1000", "--step", "100,100"}, 1, "坐标范围错误：最大X小于最小X"},
      {{"grid", "--range", "0,1000,1000,0", "--step", "100,100"}, 1, "坐标范围错误：最大Y小于最小Y"},
      {{"grid", "--axis", "ne", "--range", "1000,0,0,1000", "--step", "100,100"}, 1, "坐标范围错误：最大Y小于最小Y"},
      {{"convert", "--to", "sideways", "J-50"}, 1, "new 或 old"},
      {{"sheets", "--lower-left", "116,39", "--upper-right", "117,40", "-o", "/nonexistent-dir/x.csv"}, 1,
       "/nonexistent-dir/x.csv"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.Args) joined += a + " ";
    SCOPED_TRACE(joined);
    const TRun r = RunCli(c.Args);
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
  }
}

TEST(Cli, HelpOnEveryCommand) {
  for (const std::string cmd :
       {"sheets", "grid", "convert", "locate", "parse", "project", "unproject", "solve", "transform"}) {
    const TRun r = RunCli({cmd, "--help"});
    EXPECT_EQ(r.Status, 0) << cmd;
    EXPECT_NE(r.Out.find("用法：varnolix-cli " + cmd), std::string::npos) << cmd;
  }
  EXPECT_EQ(RunCli({"--help"}).Status, 0);
}

TEST(Cli, WritesAFileWholeOrNotAtAll) {
  const std::string path = testing::TempDir() + "sheets_out.csv";
  std::ofstream(path) << "earlier\n";
  // A range error leaves the earlier file as it was.
  EXPECT_EQ(RunCli({"sheets", "--scale", "0", "--lower-left", "127,36", "--upper-right", "116,40", "-o", path}).Status, 1);
  EXPECT_EQ(ReadWhole(path), "earlier\n");
  ASSERT_EQ(RunCli({"sheets", "--scale", "0", "--lower-left", "115,37", "--upper-right", "115,37", "-o", path}).Status, 0);
  EXPECT_EQ(FirstColumn(ReadWhole(path)), std::vector<std::string>{"J50"});
}

namespace {

std::string Ogrinfo(const std::string& Path) {
  const std::string out = testing::TempDir() + "ogrinfo.txt";
  std::system(("ogrinfo -ro -al " + ShellQuote(Path) + " > " + ShellQuote(out) + " 2>&1").c_str());
  return ReadWhole(out);
}

}  // namespace

TEST(CliExport, MifPairsReadByOgrinfo) {
  const std::string mif = testing::TempDir() + "cli_sheets.mif";
  const TRun r = RunCli({"sheets", "--scale", "1:100万", "--standard", "old", "--lower-left", "110,35", "--upper-right",
                         "125,45", "--format", "mif", "-o", mif});
  ASSERT_EQ(r.Status, 0) << r.Err;
  std::string info = Ogrinfo(mif);
  EXPECT_NE(info.find("Feature Count: 12"), std::string::npos) << info;
  EXPECT_NE(info.find("图幅号 (String) = J-50"), std::string::npos) << info;
  EXPECT_NE(info.find("POLYGON ((114 40,120 40,120 36,114 36,114 40))"), std::string::npos) << info;
  EXPECT_EQ(info.find("Warning"), std::string::npos) << info;

  const std::string grid = testing::TempDir() + "cli_grid.mif";
  const TRun g = RunCli({"grid", "--range", "0,0,1000,500", "--step", "500,250", "--pattern", "图[ROW]-[COL]",
                         "--format", "mif-plane", "-o", grid});
  ASSERT_EQ(g.Status, 0) << g.Err;
  info = Ogrinfo(grid);
  EXPECT_NE(info.find("Feature Count: 4"), std::string::npos) << info;
  EXPECT_NE(info.find("图幅号 (String) = 图2-1"), std::string::npos) << info;
  EXPECT_NE(info.find("POLYGON ((0 500,500 500,500 250,0 250,0 500))"), std::string::npos) << info;
}

TEST(CliInput, SheetNumberAndPointFiles) {
  const std::string numbers = testing::TempDir() + "numbers.txt";
  std::ofstream(numbers, std::ios::binary) << "J-50-5\r\nJ-50-6\r\n";
  const TRun c = RunCli({"convert", "--to", "new", "--scale", "1:10万", "--input", numbers});
  ASSERT_EQ(c.Status, 0) << c.Err;
  EXPECT_EQ(FirstColumn(c.Out), (std::vector<std::string>{"J-50-5", "J-50-6"}));
  std::ofstream(numbers, std::ios::binary) << "J-50-5\r\nABCD\r\n\r\nX\r\n";
  const TRun bad = RunCli({"convert", "--to", "new", "--input", numbers});
  EXPECT_EQ(bad.Status, 1);
  // The blank line is skipped; each rejected line is named by file and line.
  EXPECT_NE(bad.Err.find("文件 " + numbers + " 第 2 行：ABCD\n文件 " + numbers + " 第 4 行：X\n以上不是标准图幅号！"),
            std::string::npos)
      << bad.Err;

  const std::string points = testing::TempDir() + "points.txt";
  std::ofstream(points, std::ios::binary) << "1\r\n116.2825,39.5430\r\n\r\n116.3000,39.5500\r\n";
  const TRun l = RunCli({"locate", "--standard", "old", "--scale", "1:5000", "--input", points});
  ASSERT_EQ(l.Status, 0) << l.Err;
  const auto lines = Lines(l.Out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Fields(lines[1]).at(2), "J-50-5-(24)-B");
  EXPECT_EQ(Fields(lines[2]).at(2), "J-50-6-(9)-C");
  std::ofstream(points, std::ios::binary) << "3\r\n116.2825,39.5430\r\n";
  const TRun marker = RunCli({"locate", "--input", points});
  EXPECT_EQ(marker.Status, 1);
  EXPECT_NE(marker.Err.find("文件格式不符合规定！"), std::string::npos) << marker.Err;
}

TEST(CliExport, WorkbooksReadBackByXlrdAndOpenpyxl) {
  // Names of this process alone: other test runs share the temporary folder.
  const std::string base = testing::TempDir() + "cli_export_" + std::to_string(::getpid()) + "_";
  const std::string xls = base + "sheets.xls";
  const TRun r = RunCli({"sheets", "--scale", "1:5万", "--lower-left", "116,39.9", "--upper-right", "116.4,40",
                         "--datum", "xa80", "--format", "xls", "-o", xls});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string out = base + "read.txt";
  const std::string script =
      "import sys, xlrd\n"
      "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
      "print(s.nrows, s.cell_value(0, 0), s.cell_value(1, 12), s.cell_value(2, 0), s.cell_type(2, 1))\n";
  std::system(("/usr/bin/python3 -c " + ShellQuote(script) + " " + ShellQuote(xls) + " > " + ShellQuote(out) + " 2>&1")
                  .c_str());
  // Two sheets, title of the datum, header through Y4, numbers as numbers (type 2).
  EXPECT_EQ(ReadWhole(out), "4 图幅表（西安80坐标系） Y4 J50E001009 2\n");

  const std::string xlsx = base + "grid.xlsx";
  ASSERT_EQ(RunCli({"grid", "--range", "0,0,1000,500", "--step", "500,250", "--format", "xlsx", "-o", xlsx}).Status, 0);
  const std::string py =
      "import sys, openpyxl\n"
      "s = openpyxl.load_workbook(sys.argv[1]).active\n"
      "print([str(r) for r in s.merged_cells.ranges], s['A1'].value, s['A3'].value, s['B4'].value)\n";
  std::system(
      ("/usr/bin/python3 -c " + ShellQuote(py) + " " + ShellQuote(xlsx) + " > " + ShellQuote(out) + " 2>&1").c_str());
  EXPECT_EQ(ReadWhole(out), "['A1:E1'] 图幅表（独立坐标系） 1+1 500\n");

  // The title follows the datum: CGCS2000 has its own.
  const std::string xlsx2000 = base + "sheets_2000.xlsx";
  ASSERT_EQ(RunCli({"sheets", "--lower-left", "116,39.9", "--upper-right", "116.1,40", "--datum", "cgcs2000",
                    "--format", "xlsx", "-o", xlsx2000})
                .Status,
            0);
  std::system(("/usr/bin/python3 -c " + ShellQuote(py) + " " + ShellQuote(xlsx2000) + " > " + ShellQuote(out) +
               " 2>&1")
                  .c_str());
  EXPECT_NE(ReadWhole(out).find("图幅表（2000国家大地坐标系）"), std::string::npos) << ReadWhole(out);
}

// Each command's help names only what the command takes: no GIS geometry,
// KML parameters or Shapefile encoding for the commands that write a table,
// no KML parameters and no degrees geometry for the plane grid.
TEST(CommandHelp, ListsOnlyWhatTheCommandTakes) {
  struct Case {
    std::string Command;
    std::vector<std::string> Absent;
  };
  const std::vector<Case> cases = {
      {"parse", {"--geometry", "--params", "kml", "shp"}},
      {"project", {"--geometry", "--params", "kml", "shp"}},
      {"unproject", {"--geometry", "--params", "kml", "shp"}},
      {"grid", {"--params", "kml", "degrees"}},
  };
  for (const Case& c : cases) {
    const TRun r = RunCli({c.Command, "--help"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    for (const std::string& a : c.Absent) EXPECT_EQ(r.Out.find(a), std::string::npos) << c.Command << ": " << a;
  }
  // What the help leaves out is refused as an unknown option.
  EXPECT_EQ(RunCli({"grid", "--range", "0,0,1000,1000", "--step", "500,500", "--params", "p.txt"}).Status, 2);
}

// The same misuse of --encoding has the same exit status in every format: an
// encoding the format does not take (or any, for a format without a choice)
// is a usage error, a value that is no encoding at all a bad value.
TEST(CommandHelp, EncodingMisuseExitsAlikeInEveryFormat) {
  const std::string dir = testing::TempDir();
  struct Case {
    std::string Encoding, Extension;
    int Status;
  };
  const std::vector<Case> cases = {
      {"utf-8-bom", "shp", 2}, {"utf-8-bom", "gpkg", 2}, {"utf-8-bom", "xlsx", 2}, {"gbk", "mif", 2},
      {"xyz", "shp", 1},       {"xyz", "gpkg", 1},       {"xyz", "csv", 1},        {"utf-8-bom", "csv", 0},
  };
  for (const Case& c : cases) {
    const TRun r = RunCli({"sheets", "--lower-left", "116,39", "--upper-right", "116.1,39.1", "--encoding", c.Encoding,
                           "-o", dir + "enc_" + std::to_string(::getpid()) + "." + c.Extension});
    EXPECT_EQ(r.Status, c.Status) << c.Encoding << " " << c.Extension << ": " << r.Err;
  }
}
