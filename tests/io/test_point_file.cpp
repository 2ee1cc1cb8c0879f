#include <gtest/gtest.h>

#include <cmath>

#include "io/inputs/point_file.h"
#include "io/text/text_file.h"
#include "io_test_support.h"

using namespace varnolix;
using varnolix::test::Slurp;
using varnolix::test::Spit;
using varnolix::test::TTempDir;

namespace {

struct TPackedCase {
  TDMS Angle;
  std::string Text;
};

// The packed texts of the query page, both ways.
const std::vector<TPackedCase> kPacked = {
    {{116, 30, 15.5}, "116.30155"},   {{39, 5, 0}, "39.0500"},       {{116, 30, 5.25}, "116.300525"},
    {{40, 0, 59.999}, "40.0059999"},  {{0, 0, 0}, "0.0000"},         {{0, 0, 0.001}, "0.0000001"},
    {{179, 59, 59.5}, "179.59595"},   {{-116, -30, 0}, "-116.3000"}, {{0, 0, -30}, "-0.0030"},
};

}  // namespace

TEST(PackedAngle, TwoDigitTextPadsAOneDigitWholePart) {
  const std::vector<std::pair<double, std::string>> cases = {
      {5, "05"},        {15.5, "15.5"}, {0.001, "00.001"}, {0, "00"},
      {10, "10"},       {59.999, "59.999"},
      {9.9999999999999996, "10"},  // written "10", so no padding
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(TwoDigitText(x), text) << text;
}

TEST(PackedAngle, FormatsAndParsesTheTableBothWays) {
  for (const TPackedCase& c : kPacked) {
    EXPECT_EQ(FormatPackedAngle(c.Angle), c.Text);
    EXPECT_EQ(ParsePackedAngle(c.Text), c.Angle) << c.Text;
  }
}

TEST(PackedAngle, ParsesOnTheDigitsAsWritten) {
  struct Case {
    std::string Text;
    std::optional<TDMS> Angle;
  };
  const std::vector<Case> cases = {
      {"116.3000", TDMS{116, 30, 0}},  // not 29′ 100″ as a double times 100 could give
      {"116.3", TDMS{116, 30, 0}},
      {"116.305", TDMS{116, 30, 50}},
      {"116", TDMS{116, 0, 0}},
      {"116.", TDMS{116, 0, 0}},
      {"0.1", TDMS{0, 10, 0}},
      {"39.2959999", TDMS{39, 29, 59.999}},
      {"+39.3", TDMS{39, 30, 0}},
      {" 116.3\t", TDMS{116, 30, 0}},  // blanks around are allowed
      {"116,3", {}},
      {"1e2", {}},
      {"", {}},
      {".", {}},
      {"-", {}},
      {"11 6.3", {}},
      {"116.30.15", {}},
      {"116.3a", {}},
      {std::string(400, '9') + ".3", {}},  // beyond a double
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePackedAngle(c.Text), c.Angle) << testing::PrintToString(c.Text);
}

TEST(PointFile, ReadingFollowsTheMarkerSkipAndStopRules) {
  struct Case {
    std::string Name;
    std::vector<std::string> Lines;
    std::vector<TGeoPoint> Points;
    std::size_t ErrorLine;  // 0: no error
  };
  const TGeoPoint p1 = {{116, 30, 15.5}, {39, 5, 0}};
  const TGeoPoint p2 = {{116, 30, 0}, {39, 30, 0}};
  const std::vector<Case> cases = {
      {"no lines", {}, {}, 0},
      {"marker only", {"1"}, {}, 0},
      {"packed", {"1", "116.30155,39.0500"}, {p1}, 0},
      {"packed exact", {"1", "116.3000,39.3000"}, {p2}, 0},
      {"decimal", {"2", "116.5,39.25"}, {{{116, 30, 0}, {39, 15, 0}}}, 0},
      {"decimal carry", {"2", "116.99999999,40"}, {{{117, 0, 0}, {40, 0, 0}}}, 0},
      {"decimal exponent", {"2", "1.165e2,39"}, {{{116, 30, 0}, {39, 0, 0}}}, 0},
      {"decimal negative", {"2", "-116.5,39"}, {{{-116, -30, 0}, {39, 0, 0}}}, 0},
      {"trailing comma", {"1", "116.3,39.3,"}, {p2}, 0},
      {"blank lines", {"1", "", "   ", "\t", "116.3,39.3", ""}, {p2}, 0},
      {"blanks around", {"1", " 116.3 , 39.3 "}, {p2}, 0},
      {"zero point skipped", {"1", "0,0", "0.0000,-0.0030"}, {}, 0},
      {"one zero angle", {"1", "0,39.3"}, {{{0, 0, 0}, {39, 30, 0}}}, 0},
      {"three pieces", {"1", "116.3,39.3", "116.3,,39.3", "116.3,39.3"}, {p2}, 3},
      {"empty first piece", {"1", ",39.3"}, {}, 2},
      {"one piece", {"1", "116.3"}, {}, 2},
      {"not a number", {"2", "116.3,39.3", "abc,39"}, {{{116, 18, 0}, {39, 18, 0}}}, 3},
      {"comma decimal", {"2", "116,5;39,3"}, {}, 2},
      {"marker 3", {"3", "116.3,39.3"}, {}, 1},
      {"marker with blank", {"1 ", "116.3,39.3"}, {}, 1},
      {"no marker", {"116.3,39.3", "116.3,39.3"}, {}, 1},
      {"empty marker", {"", "116.3,39.3"}, {}, 1},
  };
  for (const Case& c : cases) {
    const TPointFileRead read = ParsePointLines(c.Lines);
    EXPECT_EQ(read.Points, c.Points) << c.Name;
    EXPECT_EQ(read.FormatError, c.ErrorLine != 0) << c.Name;
    EXPECT_EQ(read.ErrorLine, c.ErrorLine) << c.Name;
  }
}

TEST(PointFile, RoundsSecondsToThreeDecimalsAnExactHalfToEven) {
  struct Case {
    std::string Line;
    double Seconds;
  };
  const std::vector<Case> cases = {
      {"116.30000625,39", 0.062},  // 0.0625 is exact: the even neighbour
      {"116.30001875,39", 0.188},
      {"116.30155555,39", 15.556},
      {"116.30159999,39", 16.0},
  };
  for (const Case& c : cases) {
    const TPointFileRead read = ParsePointLines({"1", c.Line});
    ASSERT_EQ(read.Points.size(), 1u) << c.Line;
    EXPECT_EQ(read.Points[0].Lon.Sec, c.Seconds) << c.Line;
  }
  const TPointFileRead decimal = ParsePointLines({"2", "116.123456789,39"});
  ASSERT_EQ(decimal.Points.size(), 1u);
  EXPECT_EQ(decimal.Points[0].Lon, (TDMS{116, 7, 24.444}));
}

TEST(PointFile, WritesMarkerOneAndReadsItsPointsBack) {
  TTempDir dir;
  const std::string path = dir / "points.txt";
  const std::vector<TGeoPoint> points = {{{116, 30, 15.5}, {39, 5, 0}}, {{116, 30, 5.25}, {40, 0, 59.999}}};
  WritePointFile(path, points);
  EXPECT_EQ(Slurp(path), "1\r\n116.30155,39.0500\r\n116.300525,40.0059999\r\n");
  const TPointFileRead read = ReadPointFile(path);
  EXPECT_FALSE(read.FormatError);
  EXPECT_EQ(read.Points, points);
  EXPECT_EQ(PointItemText(read.Points[0]), "116.30155_39.0500");

  WritePointFile(path, {});
  EXPECT_EQ(Slurp(path), "1\r\n");
  EXPECT_TRUE(ReadPointFile(path).Points.empty());
}

TEST(PointFile, BytesThatAreNotGbkAreAnErrorNotAFormatFault) {
  TTempDir dir;
  const std::string path = dir / "bad.txt";
  Spit(path, "1\r\n116.3,39.3\xFF\r\n");
  EXPECT_THROW(ReadPointFile(path), TFileFormatError);
}

// Seconds that round to 60 or more at three decimals are carried into the
// minutes, and minutes of 60 or more into the degrees, on reading and on
// writing: open, save and open again give the same angle.
TEST(PointFile, SecondsOfSixtyOrMoreAreCarriedAndSurviveARoundTrip) {
  struct Case {
    std::string Text;  // a packed longitude as a user's file holds it
    TDMS Read;
    std::string Written;
  };
  const std::vector<Case> cases = {
      {"116.309999999", {116, 31, 40}, "116.3140"},  // seconds 99.99999 round to 100
      {"116.305999999", {116, 31, 0}, "116.3100"},   // 59.9999999 rounds to 60
      {"116.3060", {116, 31, 0}, "116.3100"},
      {"116.5959999999", {117, 0, 0}, "117.0000"},   // 59′ 60″ into the degrees
      {"116.6000", {117, 0, 0}, "117.0000"},         // 60′
      {"116.3059999", {116, 30, 59.999}, "116.3059999"},
      {"-116.309999999", {-116, -31, -40}, "-116.3140"},
  };
  TTempDir dir;
  const std::string path = dir / "points.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const TPointFileRead first = ParsePointLines({"1", c.Text + ",39.3000"});
    ASSERT_FALSE(first.FormatError);
    ASSERT_EQ(first.Points.size(), 1u);
    EXPECT_EQ(first.Points[0].Lon, c.Read);
    WritePointFile(path, first.Points);
    EXPECT_EQ(Slurp(path), "1\r\n" + c.Written + ",39.3000\r\n");
    const TPointFileRead again = ReadPointFile(path);
    ASSERT_EQ(again.Points.size(), 1u);
    EXPECT_EQ(again.Points[0].Lon, first.Points[0].Lon);
  }
  // An angle held with 100″ (from elsewhere) is written carried too.
  EXPECT_EQ(FormatPackedAngle({116, 30, 100}), "116.3140");
  EXPECT_EQ(FormatPackedAngle({116, 59, 59.99999999999999}), "117.0000");
}

// A value that the packed text cannot hold is refused on saving, naming the
// line it would have had; nothing is written.
TEST(PointFile, AnAngleThePackedTextCannotHoldIsRefusedOnSaving) {
  const std::vector<TDMS> refused = {
      {1e300, 0, 0},        {1e15, 0, 0},       {NAN, 0, 0},  {116, INFINITY, 0},
      {116, -30, 0},        {116.5, 0, 0},      {116, 30.5, 0},
  };
  TTempDir dir;
  const std::string path = dir / "points.txt";
  Spit(path, "earlier");
  for (const TDMS& angle : refused) {
    SCOPED_TRACE(testing::PrintToString(angle.Deg) + " " + testing::PrintToString(angle.Min));
    EXPECT_TRUE(PackedAngleRefusal(angle).has_value());
    try {
      WritePointFile(path, {{{116, 0, 0}, {39, 0, 0}}, {angle, {39, 0, 0}}});
      ADD_FAILURE() << "written";
    } catch (const TFileFormatError& e) {
      EXPECT_EQ(e.Line(), 3u);
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_EQ(Slurp(path), "earlier");
  }
  for (const TDMS& fine : {TDMS{999999999999999, 0, 0}, TDMS{-116, -30, -5.5}, TDMS{0, 0, 0}, TDMS{180, 0, 0}})
    EXPECT_EQ(PackedAngleRefusal(fine), std::nullopt) << fine.Deg;
}
