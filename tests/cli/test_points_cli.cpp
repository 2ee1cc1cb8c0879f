// Plane coordinates as surveyors keep them: the axis order of unproject,
// transform and solve, rezone against unproject + project and PROJ, local
// systems, parameters in other units, chains and the convention check.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "cli_runner.h"
#include "core/datum_transform.h"
#include "core/plane_system.h"
#include "core/transform.h"

using namespace varnolix;
using namespace varnolix::test;

namespace {

double Field(const std::string& Line, std::size_t I) { return std::stod(Fields(Line).at(I)); }

std::string TempFile(const std::string& Name, const std::string& Text) {
  const std::string path = testing::TempDir() + Name;
  std::ofstream(path, std::ios::binary) << Text;
  return path;
}

std::string Shortest(double V) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", V);
  return b;
}

}  // namespace

TEST(CliAxis, UnprojectReadsAndKeepsEitherOrder) {
  // 120°E 40°N in Xi'an 1980, 6° zone 20: easting 20,756,202.250, northing 4,433,844.663.
  struct Case {
    std::vector<std::string> Args;
    std::string Header;
    const char* Note;  // on standard error; nullptr: none
  };
  const std::vector<Case> cases = {
      {{"--axis", "ne", "4433844.663,20756202.25"}, "X(北),Y(东),经度,纬度", nullptr},
      {{"--axis", "en", "20756202.25,4433844.663"}, "X,Y,经度,纬度", nullptr},
      {{"4433844.663,20756202.25"}, "X(北),Y(东),经度,纬度", "--axis ne"},
      {{"20756202.25,4433844.663"}, "X,Y,经度,纬度", "--axis en"},
      {{"4433844.663,756202.25"}, "X(北),Y(东),经度,纬度", "--axis ne"},  // prefix added
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args.back());
    std::vector<std::string> args = {"unproject", "--datum", "xa80", "--zone", "6", "--central-meridian", "117"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TRun r = RunCli(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.Header);
    EXPECT_EQ(Fields(lines[1]).at(0) + "," + Fields(lines[1]).at(1), c.Args.back());  // as given
    EXPECT_NEAR(Field(lines[1], 2), 120, 1e-5);
    EXPECT_NEAR(Field(lines[1], 3), 40, 1e-5);
    if (c.Note) EXPECT_NE(r.Err.find(c.Note), std::string::npos) << r.Err;
    else EXPECT_EQ(r.Err, "");
  }
}

TEST(CliAxis, RefusesWhatTheMagnitudesDoNotDecideAndMixedOrders) {
  struct Case {
    std::vector<std::string> Args;
    std::string Stdin;  // used when Args holds no point
    const char* Says;
  };
  const std::vector<Case> cases = {
      {{"500000,600000"}, "", "请用 --axis ne"},
      {{"4433844.663,38756202.250"}, "", "带号是 38，不是中央经线 117° 的带号 20"},  // a prefix that does not fit
      {{"4433844.663,20756202.25", "756202.250,4433844.663"}, "", "坐标顺序不一致"},
      {{}, "4433844.663,20756202.25\n756202.250,4433844.663\n", "坐标顺序不一致"},
      {{"--axis", "up", "4433844.663,756202.25"}, "", "--axis：'up' 应为 ne"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args.empty() ? c.Stdin : c.Args.back());
    std::vector<std::string> args = {"unproject", "--datum", "xa80", "--zone", "6", "--central-meridian", "117"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TRun r = RunCli(args, c.Args.empty() ? &c.Stdin : nullptr);
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
  }
}

TEST(CliAxis, SolveReadsASurveyOrderFileAsTheEastingFirstOne) {
  // The same four-parameter points in both orders give the same parameters.
  const double e[] = {39'456'992.5, 39'478'120.1, 39'501'833.7, 39'466'071.9};
  const double n[] = {4'374'210.9, 4'380'002.4, 4'366'551.2, 4'390'318.6};
  std::string ne = "点名,X,Y,X2,Y2\n", en = "name,E,N,E2,N2\n";
  for (int i = 0; i < 4; ++i) {
    const double e2 = e[i] - 52.31 + 1.7e-5 * n[i], n2 = n[i] + 31.07 - 1.7e-5 * e[i];
    ne += "P" + std::to_string(i) + "," + Shortest(n[i]) + "," + Shortest(e[i]) + "," + Shortest(n2) + "," +
          Shortest(e2) + "\n";
    en += "P" + std::to_string(i) + "," + Shortest(e[i]) + "," + Shortest(n[i]) + "," + Shortest(e2) + "," +
          Shortest(n2) + "\n";
  }
  const std::string neFile = TempFile("axis-ne.csv", ne), enFile = TempFile("axis-en.csv", en);
  const std::vector<std::string> solve = {"solve", "--model", "four", "--from", "bj54", "--to", "cgcs2000", "--plane",
                                          "--central-meridian", "117", "--points"};
  std::vector<std::string> a = solve, b = solve;
  a.push_back(neFile);
  b.push_back(enFile);
  const TRun ra = RunCli(a), rb = RunCli(b);
  ASSERT_EQ(ra.Status, 0) << ra.Err;
  ASSERT_EQ(rb.Status, 0) << rb.Err;
  EXPECT_EQ(ra.Out, rb.Out);
  EXPECT_NE(ra.Err.find("--axis ne"), std::string::npos) << ra.Err;
  // One point turned round: mixed, named by file and line.
  std::string mixed = ne;
  mixed += "P9," + Shortest(e[0] + 10) + "," + Shortest(n[0] + 10) + "," + Shortest(e[0]) + "," + Shortest(n[0]) + "\n";
  std::vector<std::string> c = solve;
  c.push_back(TempFile("axis-mixed.csv", mixed));
  const TRun rc = RunCli(c);
  EXPECT_EQ(rc.Status, 1);
  EXPECT_NE(rc.Err.find("第 6 行"), std::string::npos) << rc.Err;
  EXPECT_NE(rc.Err.find("坐标顺序不一致"), std::string::npos) << rc.Err;
}

TEST(CliRezone, AgreesWithUnprojectThenProject) {
  struct Case {
    std::string Datum, FromZone, FromMeridian, ToZone, ToMeridian, Point;
  };
  const std::vector<Case> cases = {
      {"bj54", "6", "117", "3", "120", "4433921.004,20756206.416"},
      {"xa80", "3", "117", "3", "120", "3462000.5,39640000.25"},
      {"cgcs2000", "3", "114", "6", "111", "2561000,38305000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Datum + " " + c.Point);
    const TRun r = RunCli({"rezone", "--datum", c.Datum, "--from-zone", c.FromZone, "--from-central-meridian",
                           c.FromMeridian, "--to-zone", c.ToZone, "--to-central-meridian", c.ToMeridian, c.Point});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "X(北),Y(东),X'(北),Y'(东)");
    const TRun u = RunCli({"unproject", "--datum", c.Datum, "--zone", c.FromZone, "--central-meridian",
                           c.FromMeridian, c.Point});
    ASSERT_EQ(u.Status, 0) << u.Err;
    const std::string lonLat = Fields(Lines(u.Out).at(1)).at(2) + "," + Fields(Lines(u.Out).at(1)).at(3);
    const TRun p = RunCli({"project", "--datum", c.Datum, "--zone", c.ToZone, "--central-meridian", c.ToMeridian,
                           "--axis", "ne", lonLat});
    ASSERT_EQ(p.Status, 0) << p.Err;
    // The tabulated inverse of unproject is a few centimetres off for the old
    // datums; rezone inverts their forward exactly.
    const double tol = c.Datum == "cgcs2000" ? 1e-4 : 1.5;
    EXPECT_NEAR(Field(lines[1], 2), Field(Lines(p.Out).at(1), 2), tol);
    EXPECT_NEAR(Field(lines[1], 3), Field(Lines(p.Out).at(1), 3), tol);
    // And back again to the point itself.
    const TRun back = RunCli({"rezone", "--datum", c.Datum, "--from-zone", c.ToZone, "--from-central-meridian",
                              c.ToMeridian, "--to-zone", c.FromZone, "--to-central-meridian", c.FromMeridian,
                              Fields(lines[1]).at(2) + "," + Fields(lines[1]).at(3)});
    ASSERT_EQ(back.Status, 0) << back.Err;
    EXPECT_NEAR(Field(Lines(back.Out).at(1), 2), Field(lines[1], 0), 1e-5);
    EXPECT_NEAR(Field(Lines(back.Out).at(1), 3), Field(lines[1], 1), 1e-5);
  }
}

TEST(CliRezone, AFileOfPointsAndItsFaults) {
  const std::string good = TempFile("rezone.txt", "X,Y\n4433921.004,20756206.416\n\n# a comment\n4400000,20700000\n");
  const TRun r = RunCli({"rezone", "--from-zone", "6", "--from-central-meridian", "117", "--to-zone", "3",
                         "--to-central-meridian", "117", "--input", good});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Lines(r.Out).size(), 3u);
  const std::string target = testing::TempDir() + "rezone-out.csv";
  std::ofstream(target) << "kept\n";
  const std::string bad = TempFile("rezone-bad.txt", "4433921.004,20756206.416\n4400000,2O700000\n");
  const TRun b = RunCli({"rezone", "--from-zone", "6", "--from-central-meridian", "117", "--to-zone", "3",
                         "--to-central-meridian", "117", "--input", bad, "-o", target});
  EXPECT_EQ(b.Status, 1);
  EXPECT_NE(b.Err.find("第 2 行"), std::string::npos) << b.Err;
  EXPECT_EQ(ReadWhole(target), "kept\n");  // nothing written
  const TRun datum = RunCli({"rezone", "--to-local", TempFile("l.txt", "central-meridian = 114\ndatum = xa80\n"),
                             "--datum", "cgcs2000", "--from-central-meridian", "114", "2561000,38305000"});
  EXPECT_EQ(datum.Status, 1);
  EXPECT_NE(datum.Err.find("transform"), std::string::npos) << datum.Err;
}

TEST(CliLocal, FileAndOptionsProjectAsTheCoreLocalSystem) {
  const TLocalSystem s{"", TDatum::Cgcs2000, 114.35, ScaleFactorOfHeight(TDatum::Cgcs2000, 30), -3'000'000, 60'000};
  const TPlanePoint want = LocalForward(s, 114.3, 30.6);
  const std::string file = TempFile("city.txt",
                                    "\xEF\xBB\xBF# 某市\nname = 某市独立坐标系\ncentral-meridian = 114:21:00\nheight = 30\n"
                                    "false-northing = -3000000\nfalse-easting = 60000\n");
  for (const std::vector<std::string>& local :
       {std::vector<std::string>{"--local", file},
        std::vector<std::string>{"--local-meridian", "114.35", "--local-height", "30", "--false-northing", "-3000000",
                                 "--false-easting", "60000"}}) {
    SCOPED_TRACE(local.front());
    std::vector<std::string> args = {"project", "--datum", "cgcs2000", "--axis", "ne"};
    args.insert(args.end(), local.begin(), local.end());
    args.push_back("114.3,30.6");
    const TRun r = RunCli(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NEAR(Field(Lines(r.Out).at(1), 2), want.Y, 1e-6);
    EXPECT_NEAR(Field(Lines(r.Out).at(1), 3), want.X, 1e-6);
    std::vector<std::string> back = {"unproject", "--datum", "cgcs2000", "--axis", "ne"};
    back.insert(back.end(), local.begin(), local.end());
    back.push_back(Fields(Lines(r.Out).at(1)).at(2) + "," + Fields(Lines(r.Out).at(1)).at(3));
    const TRun u = RunCli(back);
    ASSERT_EQ(u.Status, 0) << u.Err;
    EXPECT_NEAR(Field(Lines(u.Out).at(1), 2), 114.3, 1e-9);
    EXPECT_NEAR(Field(Lines(u.Out).at(1), 3), 30.6, 1e-9);
  }
  const TRun bad = RunCli({"project", "--local", TempFile("bad-city.txt", "central-meridian = 114\nheigth = 30\n"),
                           "114.3,30.6"});
  EXPECT_EQ(bad.Status, 1);
  EXPECT_NE(bad.Err.find("第 2 行"), std::string::npos) << bad.Err;
  EXPECT_NE(bad.Err.find("heigth"), std::string::npos) << bad.Err;
}

namespace {

// Geodetic points of Beijing 1954 and their CGCS2000 positions by P.
std::string CheckFile(const std::string& Name, const TSevenParameters& P) {
  const double lon[] = {115.9, 116.2, 116.8, 117.1, 116.5};
  const double lat[] = {39.6, 40.3, 39.7, 40.2, 39.95};
  std::string text = "name,lon,lat,h,lon2,lat2,h2\n";
  for (int i = 0; i < 5; ++i) {
    const TGeodeticPosition s{lon[i], lat[i], 30.0};
    const TGeodeticPosition t = TransformBetweenDatums(s, TDatum::Beijing1954, TDatum::Cgcs2000, P);
    text += "K" + std::to_string(i) + "," + Shortest(s.LonDeg) + "," + Shortest(s.LatDeg) + "," +
            Shortest(s.Height) + "," + Shortest(t.LonDeg) + "," + Shortest(t.LatDeg) + "," + Shortest(t.Height) + "\n";
  }
  return TempFile(Name, text);
}

}  // namespace

TEST(CliTransformCheck, NamesTheConventionThePointsWereMadeWith) {
  for (const TRotationConvention made : {TRotationConvention::PositionVector, TRotationConvention::CoordinateFrame}) {
    const std::string name = RotationConventionName(made);
    SCOPED_TRACE(name);
    const std::string points =
        CheckFile("check-" + name + ".csv", {15.8, -154.4, -82.3, 2.31, -1.22, 3.13, -2.5, made});
    for (const std::string stated : {"position_vector", "coordinate_frame"}) {
      const TRun r = RunCli({"transform", "--from", "bj54", "--to", "cgcs2000", "--seven",
                             "15.8,-154.4,-82.3,2.31,-1.22,3.13,-2.5", "--convention", stated, "--check", points});
      EXPECT_EQ(r.Status, stated == name ? 0 : 1) << r.Err;
      EXPECT_NE(r.Out.find("符合的约定：" + name), std::string::npos) << r.Out;
      EXPECT_NE(r.Out.find(name + ",0.0000,0.0000"), std::string::npos) << r.Out;
      if (stated != name) {
        EXPECT_NE(r.Out.find("换用 --convention " + name + " 再转换"), std::string::npos) << r.Out;
      }
      // The same parameters from a file: the advice is one that can be followed.
      const std::string file =
          TempFile("params-" + name + "-" + stated + ".txt",
                   "model = seven\nfrom = bj54\nto = cgcs2000\nconvention = " + stated +
                       "\nrotation-unit = sec\nscale-unit = ppm\ndx = 15.8\ndy = -154.4\ndz = -82.3\nrx = 2.31\n"
                       "ry = -1.22\nrz = 3.13\nscale = -2.5\n");
      const TRun f = RunCli({"transform", "--params", file, "--check", points});
      EXPECT_EQ(f.Status, stated == name ? 0 : 1) << f.Err;
      if (stated != name) {
        EXPECT_NE(f.Out.find("把参数文件 " + file + " 中的 convention 改为 " + name + " 再转换"), std::string::npos)
            << f.Out;
      }
    }
  }
}

TEST(CliTransform, UnitsOfOtherProgramsGiveTheSameResult) {
  const std::string point = "116.5,39.95,50";
  const TRun sec = RunCli({"transform", "--from", "bj54", "--to", "cgcs2000", "--seven",
                           "15.8,-154.4,-82.3,0.31,-0.22,1.13,-2.5", point});
  // 0.31" = 1.5029223e-6 rad, ...; -2.5 ppm = 0.9999975.
  const TRun rad = RunCli({"transform", "--from", "bj54", "--to", "cgcs2000", "--rotation-unit", "rad",
                           "--scale-unit", "factor", "--seven",
                           "15.8,-154.4,-82.3,1.5029224114395616e-6,-1.0665900984409792e-6,5.4783945965377567e-6,"
                           "0.9999975",
                           point});
  ASSERT_EQ(sec.Status, 0) << sec.Err;
  ASSERT_EQ(rad.Status, 0) << rad.Err;
  for (std::size_t i = 3; i < 8; ++i)
    EXPECT_NEAR(Field(Lines(sec.Out).at(1), i), Field(Lines(rad.Out).at(1), i), i < 5 ? 1e-10 : 1e-5) << i;
  const TRun wrong = RunCli({"transform", "--from", "bj54", "--to", "cgcs2000", "--rotation-unit", "rad", "--seven",
                             "15.8,-154.4,-82.3,0.31,-0.22,1.13,-2.5", point});
  EXPECT_EQ(wrong.Status, 1);
  EXPECT_NE(wrong.Err.find("像是秒"), std::string::npos) << wrong.Err;
  const TRun three = RunCli({"transform", "--from", "bj54", "--to", "cgcs2000", "--three", "15.8,-154.4,-82.3", point});
  const TRun asSeven = RunCli({"transform", "--from", "bj54", "--to", "cgcs2000", "--seven",
                               "15.8,-154.4,-82.3,0,0,0,0", point});
  ASSERT_EQ(three.Status, 0) << three.Err;
  EXPECT_EQ(three.Out, asSeven.Out);
}

TEST(CliTransform, AChainIsTheTwoApplicationsOneAfterTheOther) {
  const std::string seven = TempFile("chain-seven.txt",
                                     "model = seven\nfrom = bj54\nto = cgcs2000\nconvention = position_vector\n"
                                     "rotation-unit = sec\nscale-unit = ppm\ndx = 15.8\ndy = -154.4\ndz = -82.3\n"
                                     "rx = 0.31\nry = -0.22\nrz = 1.13\nscale = -2.5\n");
  const std::string four = TempFile("chain-four.txt",
                                    "model = four\nfrom = cgcs2000\nto = cgcs2000\nrotation-unit = sec\n"
                                    "scale-unit = ppm\ndx = -500123.5\ndy = -4400456.25\nrotation = 12.5\n"
                                    "scale = 31.2\nzone = 3\ncentral-meridian = 117\n");
  const std::string point = "116.5,39.95,50";
  const TRun chain = RunCli({"transform", "--params", seven, "--then", four, "--central-meridian", "117", point});
  ASSERT_EQ(chain.Status, 0) << chain.Err;
  EXPECT_EQ(Lines(chain.Out).at(0), "经度,纬度,大地高,目标X,目标Y");
  const TRun first = RunCli({"transform", "--params", seven, point});
  ASSERT_EQ(first.Status, 0) << first.Err;
  const auto f = Fields(Lines(first.Out).at(1));
  const TRun second = RunCli({"transform", "--params", four, f.at(3) + "," + f.at(4)});
  ASSERT_EQ(second.Status, 0) << second.Err;
  const auto s = Fields(Lines(second.Out).at(1));
  const auto c = Fields(Lines(chain.Out).at(1));
  EXPECT_NEAR(std::stod(c.at(3)), std::stod(s.at(4)), 1e-6);
  EXPECT_NEAR(std::stod(c.at(4)), std::stod(s.at(5)), 1e-6);
  // Steps that do not join.
  const TRun broken = RunCli({"transform", "--params", four, "--then", seven, point});
  EXPECT_EQ(broken.Status, 1);
  EXPECT_NE(broken.Err.find("接不上"), std::string::npos) << broken.Err;
}

namespace {

struct TLonLat {
  double Lon, Lat;
};

// The city system of the examples: meridian 114°21′, projection surface 30 m
// up, constants -3,000,000 m north and 60,000 m east (CGCS2000).
const TLocalSystem kCity{"", TDatum::Cgcs2000, 114.35, ScaleFactorOfHeight(TDatum::Cgcs2000, 30), -3'000'000, 60'000};

std::string CityFile() {
  return TempFile("city2000.txt", "name = 某市独立坐标系\ncentral-meridian = 114:21:00\nheight = 30\n"
                                  "false-northing = -3000000\nfalse-easting = 60000\n");
}

}  // namespace

TEST(CliLocal, SheetCornersGoIntoTheLocalSystem) {
  const std::string city = CityFile();
  struct Case {
    std::vector<std::string> Args;
    std::size_t FirstCorner;  // field of X1
  };
  const std::vector<Case> cases = {
      {{"sheets", "--lower-left", "114.3,30.55", "--upper-right", "114.35,30.6"}, 5},
      {{"convert", "--to", "old", "H50G034005"}, 6},
      {{"locate", "114.26,30.6"}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args.front());
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"--scale", "1:10000", "--local", city});
    const TRun r = RunCli(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto lines = Lines(r.Out);
    ASSERT_GE(lines.size(), 2u);
    for (std::size_t k = 1; k < lines.size(); ++k) {
      const std::size_t e = c.FirstCorner - 4;  // 最小经度
      const double w = Field(lines[k], e), s = Field(lines[k], e + 1), east = Field(lines[k], e + 2),
                   n = Field(lines[k], e + 3);
      const TLonLat corners[] = {{w, n}, {east, n}, {east, s}, {w, s}};
      for (int i = 0; i < 4; ++i) {
        const TPlanePoint p = LocalForward(kCity, corners[i].Lon, corners[i].Lat);
        EXPECT_NEAR(Field(lines[k], c.FirstCorner + 2 * static_cast<std::size_t>(i)), p.X, 1e-6) << lines[k];
        EXPECT_NEAR(Field(lines[k], c.FirstCorner + 2 * static_cast<std::size_t>(i) + 1), p.Y, 1e-6) << lines[k];
      }
    }
  }
  // The GIS polygons in plane coordinates carry the local system: the
  // standard sheets', and an independent grid's laid out in it.
  const std::string gpkg = testing::TempDir() + "city-sheets.gpkg";
  for (const std::vector<std::string>& run :
       {std::vector<std::string>{"sheets", "--lower-left", "114.3,30.55", "--upper-right", "114.35,30.6",
                                 "--geometry", "plane"},
        std::vector<std::string>{"grid", "--range", "50000,380000,52000,382000", "--step", "1000,1000"}}) {
    SCOPED_TRACE(run.front());
    std::remove(gpkg.c_str());
    std::vector<std::string> args = run;
    args.insert(args.end(), {"--local", city, "-o", gpkg});
    const TRun g = RunCli(args);
    ASSERT_EQ(g.Status, 0) << g.Err;
    const std::string info = testing::TempDir() + "city-sheets.srs";
    ASSERT_EQ(std::system(("gdalsrsinfo -o proj4 " + ShellQuote(gpkg) + " > " + ShellQuote(info)).c_str()), 0);
    const std::string proj4 = ReadWhole(info);
    for (const char* want : {"+proj=tmerc", "+lon_0=114.35", "+k=1.0000047088", "+x_0=60000", "+y_0=-3000000"})
      EXPECT_NE(proj4.find(want), std::string::npos) << want << " in " << proj4;
  }
}

TEST(CliLocal, SheetRefusalsWriteNothing) {
  const std::string city = CityFile();
  const std::string out = testing::TempDir() + "city-refused.csv";
  struct Case {
    std::vector<std::string> Args;
    int Status;
    const char* Says;
  };
  const std::vector<Case> cases = {
      {{"--lower-left", "114.3,30.55", "--upper-right", "114.35,30.6", "--central-meridian", "114"}, 2, "自己的中央经线"},
      {{"--lower-left", "114.3,30.55", "--upper-right", "114.35,30.6", "--datum", "bj54"}, 1, "不符"},
      {{"--lower-left", "40,30", "--upper-right", "40.1,30.1"}, 1, "太远"},  // 74° from the meridian
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Says);
    std::remove(out.c_str());
    std::vector<std::string> args = {"sheets", "--local", city, "-o", out};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TRun r = RunCli(args);
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_FALSE(std::ifstream(out).good());
  }
}

TEST(CliLocal, TransformAndSolveTakeALocalSystemOnEitherSide) {
  const std::string city = CityFile();
  // The same city system on the Beijing 1954 ellipsoid.
  const TLocalSystem city54{"", TDatum::Beijing1954, 114.35, 1, -3'000'000, 60'000};
  const std::string city54File =
      TempFile("city54.txt", "datum = bj54\ncentral-meridian = 114.35\nfalse-northing = -3000000\n"
                             "false-easting = 60000\n");
  const TSevenParameters p{15.8, -154.4, -82.3, 0.31, -0.22, 1.13, -2.5, TRotationConvention::PositionVector};
  const std::string seven = "15.8,-154.4,-82.3,0.31,-0.22,1.13,-2.5";
  // Common points in the two city systems, easting first.
  std::string common = "点名,源X,源Y,源H,目标X,目标Y,目标H\n";
  const double lon[] = {114.1, 114.3, 114.5, 114.6, 114.25};
  const double lat[] = {30.4, 30.75, 30.5, 30.8, 30.6};
  for (int i = 0; i < 5; ++i) {
    const TGeodeticPosition t = TransformBetweenDatums({lon[i], lat[i], 40}, TDatum::Beijing1954, TDatum::Cgcs2000, p);
    const TPlanePoint a = LocalForward(city54, lon[i], lat[i]), b = LocalForward(kCity, t.LonDeg, t.LatDeg);
    common += "P" + std::to_string(i) + "," + Shortest(a.X) + "," + Shortest(a.Y) + ",40," + Shortest(b.X) + "," +
              Shortest(b.Y) + "," + Shortest(t.Height) + "\n";
  }
  const std::string points = TempFile("city-common.csv", common);

  // transform --plane --from-local --to-local: each point to its known target.
  const auto a0 = LocalForward(city54, lon[0], lat[0]);
  const TRun t = RunCli({"transform", "--from", "bj54", "--to", "cgcs2000", "--seven", seven, "--plane", "--axis",
                         "en", "--from-local", city54File, "--to-local", city,
                         Shortest(a0.X) + "," + Shortest(a0.Y) + ",40"});
  ASSERT_EQ(t.Status, 0) << t.Err;
  const auto row = Fields(Lines(t.Out).at(1));
  const auto want = Fields(Lines(common).at(1));
  EXPECT_NEAR(std::stod(row.at(6)), std::stod(want.at(4)), 1e-6);
  EXPECT_NEAR(std::stod(row.at(7)), std::stod(want.at(5)), 1e-6);

  // solve recovers the parameters from the city coordinates, and the check
  // finds them exact.
  const TRun s = RunCli({"solve", "--model", "seven", "--from", "bj54", "--to", "cgcs2000", "--plane", "--axis", "en",
                         "--from-local", city54File, "--to-local", city, "--points", points});
  ASSERT_EQ(s.Status, 0) << s.Err;
  EXPECT_NE(s.Out.find("dx,15.8000,"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("rz,1.130000,"), std::string::npos) << s.Out;
  EXPECT_NE(s.Out.find("单位权中误差：0.0000 米"), std::string::npos) << s.Out;
  const TRun c = RunCli({"transform", "--from", "bj54", "--to", "cgcs2000", "--seven", seven, "--plane", "--axis",
                         "en", "--from-local", city54File, "--to-local", city, "--check", points});
  EXPECT_EQ(c.Status, 0) << c.Err;
  EXPECT_NE(c.Out.find("position_vector,0.0000,0.0000"), std::string::npos) << c.Out;

  struct Refusal {
    std::vector<std::string> Args;
    int Status;
    const char* Says;
  };
  const std::vector<Refusal> refusals = {
      {{"transform", "--from", "bj54", "--to", "cgcs2000", "--seven", seven, "--from-local", city54File, "114.3,30.6"},
       2, "--plane"},
      {{"transform", "--from", "bj54", "--to", "cgcs2000", "--seven", seven, "--to-local", city54File, "114.3,30.6"},
       1, "而目标坐标系是 2000国家大地坐标系"},
      {{"solve", "--model", "four", "--from", "bj54", "--to", "cgcs2000", "--plane", "--to-local", city, "--points",
        points},
       2, "四参数"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.Says);
    const TRun x = RunCli(r.Args);
    EXPECT_EQ(x.Status, r.Status) << x.Err;
    EXPECT_NE(x.Err.find(r.Says), std::string::npos) << x.Err;
    EXPECT_EQ(x.Out, "");
  }
}

TEST(CliAxis, GridRangesReadNorthingFirstOnlyWhenAsked) {
  struct Case {
    std::vector<std::string> NorthFirst, EastFirst;  // the same grid both ways
  };
  const std::vector<Case> cases = {
      {{"grid", "--axis", "ne", "--range", "0,0,100,200", "--step", "50,100"},
       {"grid", "--range", "0,0,200,100", "--step", "100,50"}},
      {{"grid", "--axis", "ne", "--sheet-size", "1:5000", "--range", "3597000,617000,3599000,619000"},
       {"grid", "--sheet-size", "1:5000", "--range", "617000,3597000,619000,3599000"}},
      {{"control-points", "--from-grid", "--central-meridian", "117", "--axis", "ne", "--sheet-size", "1:2000",
        "--range", "3597100,617100,3597900,617900"},
       {"control-points", "--from-grid", "--central-meridian", "117", "--sheet-size", "1:2000", "--range",
        "617100,3597100,617900,3597900"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.EastFirst.front());
    const TRun ne = RunCli(c.NorthFirst), en = RunCli(c.EastFirst);
    ASSERT_EQ(ne.Status, 0) << ne.Err;
    ASSERT_EQ(en.Status, 0) << en.Err;
    EXPECT_GT(Lines(en.Out).size(), 2u);
    EXPECT_EQ(ne.Out, en.Out);
    EXPECT_EQ(ne.Err, "");
  }
  // Without --axis the grid's own order holds, whatever the magnitudes look like.
  const TRun kept = RunCli({"grid", "--sheet-size", "1:5000", "--range", "3597000,617000,3599000,619000"});
  ASSERT_EQ(kept.Status, 0) << kept.Err;
  EXPECT_EQ(Fields(Lines(kept.Out).at(1)).at(1), "3596000");  // 最小X: the easting as given
  const TRun bad = RunCli({"grid", "--axis", "up", "--range", "0,0,100,200", "--step", "50,100"});
  EXPECT_EQ(bad.Status, 1);
  EXPECT_NE(bad.Err.find("--axis"), std::string::npos) << bad.Err;
}
