// The common-point file: the forms it is written in, the round trip, and every
// bad line named with its file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/output/text_lines_file.h"
#include "io/inputs/common_point_file.h"
#include "io/inputs/point_table.h"
#include "io/io_test_support.h"
#include "io/text/text_file.h"

using namespace varnolix;
using varnolix::test::Spit;
using varnolix::test::TTempDir;

TEST(CommonPointFile, ReadsCsvAndBlankSeparatedGbkLinesWithHeaderAndComments) {
  TTempDir dir;
  const std::string path = dir / "points.txt";
  // GBK, CR LF: a header, a comment, a blank line, D:M:S and decimal degrees,
  // a quoted name with a comma, a blank-separated line.
  const std::string gbkName = "\xB5\xE3" "1";  // "点1"
  Spit(path, "name,lon1,lat1,h1,lon2,lat2,h2\r\n"
             "# Beijing 1954 -> CGCS2000\r\n"
             "\r\n" +
                 gbkName + ",116:23:27.6,39:54:25.2,44.5,116.391,39.907,40.25\r\n"
                           "\"A,B\" , 117.5 , 40 , 0 , 117.5001 , 40.0002 , -1.5\r\n"
                           "C3\t118:00:00\t-0:30:00\t1e2\t118\t-0.5\t100\r\n");
  const TCommonPointSet set = ReadCommonPointFile(path, TCoordinateKind::Geodetic);
  ASSERT_EQ(set.Points.size(), 3u);
  EXPECT_TRUE(set.HasHeights);
  const TCommonPoint& p = set.Points[0];
  EXPECT_EQ(p.Name, "点1");
  EXPECT_EQ(p.Line, 4u);
  EXPECT_DOUBLE_EQ(p.Source.First, 116 + 23 / 60.0 + 27.6 / 3600);
  EXPECT_DOUBLE_EQ(p.Source.Second, 39 + 54 / 60.0 + 25.2 / 3600);
  EXPECT_EQ(p.Source.Height, 44.5);
  EXPECT_EQ(p.Target, (TPointCoordinates{116.391, 39.907, 40.25}));
  EXPECT_EQ(set.Points[1].Name, "A,B");
  EXPECT_EQ(set.Points[1].Target, (TPointCoordinates{117.5001, 40.0002, -1.5}));
  EXPECT_EQ(set.Points[2].Source, (TPointCoordinates{118, -0.5, 100}));
}

TEST(CommonPointFile, RoundTripsThroughTheWriter) {
  TTempDir dir;
  struct Case {
    TCoordinateKind Kind;
    TCommonPointSet Set;
  };
  const std::vector<Case> cases = {
      {TCoordinateKind::Geodetic,
       {{{"点 7", {116.39123456789012, 39.9, 44.5}, {116.391, 39.90000001, 40.123}, 0},
         {"A,\"B\"", {-0.1, -89.99, -3}, {-180, 90, 0}, 0},
         {"#3", {1e-7, 1, 2}, {3, 4, 5}, 0}},
        true}},
      {TCoordinateKind::Plane,
       {{{"K1", {39'456'992.465, 4'374'210.856, 0}, {39'456'980.1, 4'374'260.25, 0}, 0},
         {"K2", {500000, 3320593.453, 0}, {499990.0001, 3320600, 0}, 0}},
        false}},
  };
  for (const Case& c : cases) {
    const std::string path = dir / "round.csv";
    WriteTextLines(path, CommonPointLines(c.Set, c.Kind));
    const TCommonPointSet back = ReadCommonPointFile(path, c.Kind);
    EXPECT_EQ(back.HasHeights, c.Set.HasHeights);
    ASSERT_EQ(back.Points.size(), c.Set.Points.size());
    for (std::size_t i = 0; i < back.Points.size(); ++i) {
      TCommonPoint p = back.Points[i];
      EXPECT_EQ(p.Line, i + 2);  // after the header line
      p.Line = 0;
      EXPECT_EQ(p, c.Set.Points[i]);
    }
  }
}

TEST(CommonPointFile, BadLinesAreNamedWithFileAndLine) {
  struct Case {
    TCoordinateKind Kind;
    std::vector<std::string> Lines;
    std::size_t Line;
    const char* Says;
  };
  const auto G = TCoordinateKind::Geodetic, P = TCoordinateKind::Plane;
  const std::vector<Case> cases = {
      {G, {"A,116,39,116,39", "B,116,39,116"}, 2, "应有 5 个字段"},
      {G, {"A,116,39,116,39,0"}, 1, "实有 6 个"},
      {G, {"A,116,39,116,39", "B,116,3x9,116,39"}, 2, "源纬度 '3x9'"},
      {G, {"A,116,39,116,39", "B,116,39,116:61:00,39"}, 2, "目标经度 '116:61:00'"},
      {G, {"A,39456992.465,4374210.856,39456980.1,4374260.25"}, 1, "--plane"},
      {G, {"A,116,39,116,39", "B,180.5,39,116,39"}, 2, "经度 -180 到 180"},
      {G, {"A,116,39,0,116,39,0", "B,117,40,117,40"}, 2, "没有"},
      {G, {"A,116,39,116,39", "B,117,40,1,117,40,1"}, 2, "前面的点没有大地高"},
      {G, {"A,116,39,116,39", "", "A,117,40,117,40"}, 3, "点名 A 重复"},
      {G, {",116,39,116,39"}, 1, "点名为空"},
      {G, {"\"A,116,39,116,39"}, 1, "引号"},
      {P, {"K1,500000,4000000,500001,4000001", "K2,500000,4,000,000,500001,4000001"}, 2, "大地高"},
      {P, {"K1,500000,4000000,500001,4000001", "K2,5e5,4e6,five,4000001"}, 2, "目标X 'five'"},
      {P, {"K1,500000,4000000,0,500001,4000001,n"}, 1, "目标大地高 'n'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Lines.back());
    try {
      ParseCommonPointLines(c.Lines, c.Kind, "pts.csv");
      ADD_FAILURE() << "accepted";
    } catch (const TFileFormatError& e) {
      const std::string what = e.what();
      EXPECT_EQ(e.Line(), c.Line);
      EXPECT_NE(what.find(FileLinePrefix("pts.csv", c.Line)), std::string::npos) << what;
      EXPECT_NE(what.find(c.Says), std::string::npos) << what;
    }
  }
}

TEST(CommonPointFile, Utf8AfterAByteOrderMark) {
  TTempDir dir;
  const std::string path = dir / "bom.csv";
  Spit(path, "\xEF\xBB\xBF点名,经度,纬度,经度,纬度\n天坛,116:24:36,39:52:58,116.41,39.8828\n");
  const TCommonPointSet set = ReadCommonPointFile(path, TCoordinateKind::Geodetic);
  ASSERT_EQ(set.Points.size(), 1u);
  EXPECT_EQ(set.Points[0].Name, "天坛");
  EXPECT_EQ(set.Points[0].Line, 2u);
  EXPECT_FALSE(set.HasHeights);
}

TEST(PointTable, AnglesAsSurveyorsWriteThem) {
  struct Case {
    const char* Text;
    std::optional<double> Degrees;
  };
  const std::vector<Case> cases = {
      {"112.5", 112.5},
      {"112:18:37.6", 112 + 18 / 60.0 + 37.6 / 3600},
      {"112°18′37.6″", 112 + 18 / 60.0 + 37.6 / 3600},
      {"112°18'37.6\"", 112 + 18 / 60.0 + 37.6 / 3600},
      {"112度18分37.6秒", 112 + 18 / 60.0 + 37.6 / 3600},
      {"28°12′", 28.2},
      {"-3°30′", -3.5},
      {"112°18′37.6″E", 112 + 18 / 60.0 + 37.6 / 3600},
      {"3°30′W", -3.5},
      {" 39.9 ", 39.9},
      {"112°60′", std::nullopt},
      {"112°18′-5″", std::nullopt},
      {"东经112", std::nullopt},
      {"1e2", std::nullopt},
      {"", std::nullopt},
      {"1:2:3:4", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::optional<double> v = AngleOfText(c.Text);
    ASSERT_EQ(v.has_value(), c.Degrees.has_value());
    if (v) {
      EXPECT_NEAR(*v, *c.Degrees, 1e-12);
    }
  }
}
