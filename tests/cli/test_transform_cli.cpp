// varnolix-cli solve and transform run as a user runs them: the figures
// against the core computations, the parameter file round trip, and the
// refusals with their exit status.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "cli_runner.h"
#include "core/datum_transform.h"
#include "core/transform.h"

using namespace varnolix;
using namespace varnolix::test;

namespace {

double Field(const std::string& Line, std::size_t I) { return std::stod(Fields(Line).at(I)); }

const TSevenParameters kParams{15.8, -154.4, -82.3, 0.31, -0.22, 1.13, -2.5};
const std::string kParamsText = "15.8,-154.4,-82.3,0.31,-0.22,1.13,-2.5";

// Eight common points around Beijing: Beijing 1954 geodetic with heights, and
// their CGCS2000 positions by kParams (shortest round-trip text).
std::string CommonPointFile(const std::string& Name, double GrossMetresOnP3 = 0) {
  const double lon[] = {115.9, 116.2, 116.8, 117.1, 116.5, 116.0, 116.9, 117.3};
  const double lat[] = {39.6, 40.3, 39.7, 40.2, 39.95, 40.0, 40.5, 39.5};
  const std::string path = testing::TempDir() + Name;
  std::ofstream f(path, std::ios::binary);
  f << "name,lon,lat,h,lon2,lat2,h2\r\n";
  for (int i = 0; i < 8; ++i) {
    const TGeodeticPosition s{lon[i], lat[i], 20.0 * i};
    TGeodeticPosition t = TransformBetweenDatums(s, TDatum::Beijing1954, TDatum::Cgcs2000, kParams);
    if (i == 2) t.Height += GrossMetresOnP3;
    char line[200];
    std::snprintf(line, sizeof line, "P%d,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g\r\n", i + 1, s.LonDeg, s.LatDeg,
                  s.Height, t.LonDeg, t.LatDeg, t.Height);
    f << line;
  }
  return path;
}

// The value of "key = value" in a parameter file (ASCII keys and numbers).
double ParamValue(const std::string& File, const std::string& Key) {
  for (const std::string& l : Lines(ReadWhole(File)))
    if (l.rfind(Key + " = ", 0) == 0) return std::stod(l.substr(Key.size() + 3));
  ADD_FAILURE() << Key << " not in " << File;
  return NAN;
}

}  // namespace

TEST(CliTransform, SevenParametersMatchTheCoreInEveryInputForm) {
  const TGeodeticPosition p{116.25, 39 + 50 / 60.0, 50};
  const TGeodeticPosition t = TransformBetweenDatums(p, TDatum::Beijing1954, TDatum::Cgcs2000, kParams);
  const TPlanePoint xy = GeodeticToPlane(TDatum::Cgcs2000, t.LonDeg, t.LatDeg, true, 117);
  const std::vector<std::string> common = {"transform", "--from", "bj54", "--seven", kParamsText,
                                           "--central-meridian", "117"};
  const TPlanePoint old = GeodeticToPlane(TDatum::Beijing1954, p.LonDeg, p.LatDeg, true, 117);
  const std::string plane = std::to_string(old.X) + "," + std::to_string(old.Y) + ",50";
  const std::string stdinPlane = plane + "\r\n";
  struct Case {
    std::vector<std::string> Extra;
    const std::string* Stdin;
  };
  const std::vector<Case> cases = {
      {{"--to", "cgcs2000", "116:15:00,39:50:00,50"}, nullptr},
      {{"--to", "wgs84", "116.25,39.833333333333333,50"}, nullptr},  // wgs84 is CGCS2000 here
      {{"--to", "2000", "--plane"}, &stdinPlane},                   // plane input, standard input
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = common;
    args.insert(args.end(), c.Extra.begin(), c.Extra.end());
    SCOPED_TRACE(c.Extra.front() + " " + c.Extra.back());
    const TRun r = RunCli(args, c.Stdin);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.Stdin ? "X,Y,大地高,目标经度,目标纬度,目标大地高,目标X,目标Y"
                                : "经度,纬度,大地高,目标经度,目标纬度,目标大地高,目标X,目标Y");
    // Plane input goes through the six-decimal text above and back through
    // the projection: a micrometre.
    const double tol = c.Stdin ? 1e-5 : 1e-9;
    EXPECT_NEAR(Field(lines[1], 3), t.LonDeg, tol / 80000);
    EXPECT_NEAR(Field(lines[1], 4), t.LatDeg, tol / 111000);
    EXPECT_NEAR(Field(lines[1], 5), t.Height, tol);
    EXPECT_NEAR(Field(lines[1], 6), xy.X, tol);
    EXPECT_NEAR(Field(lines[1], 7), xy.Y, tol);
  }
  // The other convention turns the rotations the other way.
  const TRun cf = RunCli({"transform", "--from", "bj54", "--to", "cgcs2000", "--seven", kParamsText, "--convention",
                          "coordinate_frame", "116.25,39.833333333333333"});
  ASSERT_EQ(cf.Status, 0) << cf.Err;
  TSevenParameters flipped = kParams;
  flipped.Convention = TRotationConvention::CoordinateFrame;
  const TGeodeticPosition f =
      TransformBetweenDatums({116.25, 39.833333333333333, 0}, TDatum::Beijing1954, TDatum::Cgcs2000, flipped);
  EXPECT_NEAR(Field(Lines(cf.Out)[1], 4), f.LatDeg, 1e-12);
}

TEST(CliSolve, SevenParametersSolvedSavedAndAppliedBack) {
  const std::string points = CommonPointFile("common7.csv");
  const std::string params = testing::TempDir() + "params7.txt";
  const TRun s = RunCli({"solve", "--model", "seven", "--from", "bj54", "--to", "cgcs2000", "--points", points, "-o",
                         params});
  ASSERT_EQ(s.Status, 0) << s.Err;
  EXPECT_NE(s.Out.find("公共点 8 个，多余观测数 17"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("单位权中误差：0.0000 米"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("P8,"), std::string::npos);
  EXPECT_NEAR(ParamValue(params, "dx"), kParams.Dx, 1e-5);
  EXPECT_NEAR(ParamValue(params, "rz"), kParams.Rz, 1e-7);
  EXPECT_NEAR(ParamValue(params, "scale"), kParams.ScalePpm, 1e-7);

  // transform --params gives what --seven with the made-up parameters gives.
  const TRun a = RunCli({"transform", "--params", params, "116.6,40.1,30"});
  const TRun b = RunCli({"transform", "--from", "bj54", "--to", "cgcs2000", "--seven", kParamsText, "116.6,40.1,30"});
  ASSERT_EQ(a.Status, 0) << a.Err;
  ASSERT_EQ(b.Status, 0) << b.Err;
  for (std::size_t i = 6; i < 8; ++i) EXPECT_NEAR(Field(Lines(a.Out)[1], i), Field(Lines(b.Out)[1], i), 1e-6);
}

TEST(CliSolve, AGrossErrorIsReportedAndFourParametersFromGeodeticPoints) {
  const std::string points = CommonPointFile("gross.csv", 0.8);
  const TRun s = RunCli({"solve", "--model", "seven", "--from", "bj54", "--to", "cgcs2000", "--points", points});
  ASSERT_EQ(s.Status, 0) << s.Err;
  EXPECT_NE(s.Out.find("残差超过 3 倍单位权中误差"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("的点：P3。"), std::string::npos) << s.Out;
  EXPECT_NE(s.Err.find("公共点 P3 的残差超过"), std::string::npos) << s.Err;

  // Four parameters of the same points, projected onto 117° in each datum;
  // transform --params then takes the zone and meridian from the file.
  const std::string params = testing::TempDir() + "params4.txt";
  const TRun f = RunCli({"solve", "--model", "four", "--from", "bj54", "--to", "cgcs2000", "--points",
                         CommonPointFile("four.csv"), "--central-meridian", "117", "-o", params});
  ASSERT_EQ(f.Status, 0) << f.Err;
  EXPECT_NE(f.Out.find("四参数（平面相似变换）"), std::string::npos) << f.Out;
  EXPECT_EQ(ParamValue(params, "central-meridian"), 117);
  const TRun t = RunCli({"transform", "--params", params, "116.5,39.95"});
  ASSERT_EQ(t.Status, 0) << t.Err;
  const TGeodeticPosition g =
      TransformBetweenDatums({116.5, 39.95, 0}, TDatum::Beijing1954, TDatum::Cgcs2000, kParams);
  const TPlanePoint exact = GeodeticToPlane(TDatum::Cgcs2000, g.LonDeg, g.LatDeg, true, 117);
  // A plane similarity stands in for the datum shift to a few millimetres
  // over this 100 km network.
  EXPECT_NEAR(Field(Lines(t.Out)[1], 4), exact.X, 0.01);
  EXPECT_NEAR(Field(Lines(t.Out)[1], 5), exact.Y, 0.01);
  EXPECT_EQ(RunCli({"transform", "--params", params, "--central-meridian", "120", "116.5,39.95"}).Status, 1);
}

TEST(CliTransform, RefusalsSayWhatIsWrong) {
  const std::string good = CommonPointFile("good.csv");
  const std::string bad = testing::TempDir() + "bad.csv";
  std::ofstream(bad, std::ios::binary) << "A,116,39,116,39\r\nB,116,39x,116,39\r\n";
  const std::string two = testing::TempDir() + "two.csv";
  std::ofstream(two, std::ios::binary) << "A,116,39,116,39\r\nB,117,40,117,40\r\n";
  const std::string twice = testing::TempDir() + "twice.csv";
  std::ofstream(twice, std::ios::binary) << "A,116,39,116,39\r\nB,116,39,116.1,39\r\nC,117,40,117,40\r\n";
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Message;
  };
  const std::vector<std::string> s7 = {"--from", "bj54", "--to", "cgcs2000", "--seven", kParamsText};
  const auto T = [&](std::vector<std::string> More) {
    std::vector<std::string> a = {"transform"};
    a.insert(a.end(), s7.begin(), s7.end());
    a.insert(a.end(), More.begin(), More.end());
    return a;
  };
  const std::vector<Case> cases = {
      {{"solve", "--from", "bj54", "--to", "cgcs2000", "--points", good}, 2, "缺少选项 --model"},
      {{"solve", "--model", "nine", "--from", "bj54", "--to", "cgcs2000", "--points", good}, 1, "seven 或 four"},
      {{"solve", "--model", "seven", "--from", "bj99", "--to", "cgcs2000", "--points", good}, 1, "wgs84"},
      {{"solve", "--model", "seven", "--from", "bj54", "--to", "cgcs2000", "--points", bad}, 1,
       "文件 " + bad + " 第 2 行"},
      {{"solve", "--model", "seven", "--from", "bj54", "--to", "cgcs2000", "--points", two}, 1, "至少需要 3 个公共点"},
      {{"solve", "--model", "seven", "--from", "bj54", "--to", "cgcs2000", "--points", twice}, 1, "A 与 B"},
      {{"solve", "--model", "seven", "--from", "bj54", "--to", "cgcs2000", "--points", good, "--plane"}, 1,
       "--central-meridian"},
      {{"solve", "--model", "four", "--from", "bj54", "--to", "cgcs2000", "--points", good, "--convention",
        "coordinate_frame"},
       2, "只用于七参数"},
      {{"transform", "--from", "bj54", "--to", "cgcs2000", "116,39"}, 2, "需要 --seven、--three、--four 或 --params"},
      {T({"--four", "1,2,3,4", "116,39"}), 2, "只能给出一个"},
      {{"transform", "--from", "bj54", "--to", "cgcs2000", "--seven", "1,2,3,4,5,6", "116,39"}, 1, "应为 7 个"},
      {T({"116,95"}), 1, "超出 -90 到 90"},
      {T({"116,39,1,2"}), 1, "应为 经度,纬度[,大地高]"},
      {T({"--plane", "39456992,4374210"}), 1, "--central-meridian"},
      {{"transform", "--from", "bj54", "--to", "cgcs2000", "--four", "1,2,3,4", "116,39,10"}, 1, "四参数不用大地高"},
      {T({"--convention", "sideways", "116,39"}), 1, "position_vector 或 coordinate_frame"},
      {{"transform", "--params", testing::TempDir() + "no-such-params.txt", "116,39"}, 1, "no-such-params.txt"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.Args) joined += a + " ";
    SCOPED_TRACE(joined);
    const TRun r = RunCli(c.Args);
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
  }
  // A bad line of standard input is named by its number; a byte-order mark
  // before the first line is not part of it.
  const std::string in = "\xEF\xBB\xBF" "116,39\nfoo,39\n";
  const TRun r = RunCli(T({}), &in);
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("标准输入第 2 行"), std::string::npos) << r.Err;
  EXPECT_EQ(Lines(r.Out).size(), 2u) << r.Out;
}

TEST(CliSolve, TheReadmeExampleGivesWhatTheReadmeSays) {
  const std::string points = std::string(VARNOLIX_SOURCE_DIR) + "/docs/examples/common-points.csv";
  const std::string params = testing::TempDir() + "readme-params.txt";
  const TRun s = RunCli({"solve", "--model", "seven", "--from", "bj54", "--to", "cgcs2000", "--points", points, "-o",
                         params});
  ASSERT_EQ(s.Status, 0) << s.Err;
  EXPECT_NE(s.Out.find("dx,55.3530,0.5122,米"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("单位权中误差：0.0069 米"), std::string::npos) << s.Out;
  const TRun geodetic = RunCli({"transform", "--params", params, "--central-meridian", "117", "116:26:15,39:52:30"});
  const TRun plane = RunCli({"transform", "--params", params, "--plane", "--central-meridian", "117",
                             "39451877.539,4415879.396"});
  for (const TRun* r : {&geodetic, &plane}) {
    ASSERT_EQ(r->Status, 0) << r->Err;
    EXPECT_NEAR(Field(Lines(r->Out)[1], 6), 39451966.644, 0.001);
    EXPECT_NEAR(Field(Lines(r->Out)[1], 7), 4415838.988, 0.001);
  }
}
