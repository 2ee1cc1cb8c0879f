#include <gtest/gtest.h>

#include "io/inputs/param_file.h"
#include "io/text/text_file.h"
#include "io_test_support.h"

using namespace varnolix;
using varnolix::test::Slurp;
using varnolix::test::Spit;
using varnolix::test::TTempDir;

namespace {

TPageParameters Example() {
  TPageParameters p;
  p.Rect = {{115, 30, 0}, {39, 20, 0}, {116, 0, 0}, {40, 0, 0}};
  p.IsThreeDegree = false;
  p.CentralMeridian = 117;
  return p;
}

TDMS Dms(double D, double M, double S) { return {D, M, S}; }

}  // namespace

TEST(ParameterFile, WritesTheEightLinesOfAPageByteForByte) {
  TTempDir dir;
  const std::string path = dir / "page0.txt";
  WriteParameterFile(path, Example());
  EXPECT_EQ(Slurp(path),
            "115 30 0.00\r\n39 20 0.00\r\n116 0 0.00\r\n40 0 0.00\r\n6\r\n117.00\r\n0\r\n0\r\n");
}

TEST(ParameterFile, FormatsSecondsWithTwoDecimalsAndKeepsTheDecimalsOfTheOmittedAmounts) {
  TPageParameters p;
  p.Rect = {{115.9, 30.7, 59.999}, {39, 20, 15.125}, {-116, 0, 0}, {40, 0, 0.004}};
  p.CentralMeridian = 116.125;
  p.OmitX = 39500000.9;
  p.OmitY = -0.5;
  EXPECT_EQ(ParameterLines(p), (std::vector<std::string>{"115 30 60.00", "39 20 15.13", "-116 0 0.00", "40 0 0.00",
                                                         "3", "116.13", "39500000.9", "-0.5"}));
  p.OmitX = 38000000;
  p.OmitY = 0.0000001;
  EXPECT_EQ(ParameterLines(p)[6], "38000000");
  EXPECT_EQ(ParameterLines(p)[7], "0.0000001");
}

TEST(ParameterFile, ReadsBackWhatItWrote) {
  TTempDir dir;
  const std::string path = dir / "page1.txt";
  TPageParameters p = Example();
  p.Rect.MinLon.Sec = 15.25;
  p.Rect.MaxLat.Sec = 15.125;  // written 15.13
  p.IsThreeDegree = true;
  p.CentralMeridian = 114;
  p.OmitX = 38000000;
  p.OmitY = 4000123.45;
  WriteParameterFile(path, p);
  TPageParameters expected = p;
  expected.Rect.MaxLat.Sec = 15.13;
  EXPECT_EQ(ReadParameterFile(path), expected);
}

TEST(ParameterFile, ReadsAngleLinesByTheirPieceCount) {
  struct Case {
    std::string Line;
    TDMS Angle;
  };
  const std::vector<Case> cases = {
      {"115 30 0", Dms(115, 30, 0)},
      {"115 30", Dms(115, 30, 0)},
      {"115", Dms(115, 0, 0)},
      {"115  30 0", Dms(0, 0, 0)},     // four pieces, one of them empty
      {"115 30 0 ", Dms(115, 30, 0)},  // a trailing blank adds no piece
      {"115 30 0 1", Dms(0, 0, 0)},
      {"", Dms(0, 0, 0)},
      {"115 30 15.125", Dms(115, 30, 15.125)},
      {"-1 -2 -3.5", Dms(-1, -2, -3.5)},
      {"200 75 90", Dms(200, 75, 90)},  // no range check
      {"115 30 0\t", Dms(115, 30, 0)},  // blanks around a number are allowed
  };
  for (const Case& c : cases) {
    const TPageParameters p = ParseParameterLines({c.Line, "0", "0", "0"}, "p.txt");
    EXPECT_EQ(p.Rect.MinLon, c.Angle) << testing::PrintToString(c.Line);
  }
}

TEST(ParameterFile, ReadsZoneWidthAndTheLaterLinesAsFarAsTheyGo) {
  struct Case {
    std::vector<std::string> Lines;
    TPageParameters Expected;
  };
  const std::vector<std::string> four = {"115 30", "39", "116", "40"};
  const TGeoRect rect = {{115, 30, 0}, {39, 0, 0}, {116, 0, 0}, {40, 0, 0}};
  const auto with = [&](std::vector<std::string> Tail) {
    std::vector<std::string> lines = four;
    lines.insert(lines.end(), Tail.begin(), Tail.end());
    return lines;
  };
  const std::vector<Case> cases = {
      {with({}), {rect, true, 0, 0, 0}},
      {with({"6"}), {rect, false, 0, 0, 0}},
      {with({"6 "}), {rect, true, 0, 0, 0}},  // not exactly "6"
      {with({"3"}), {rect, true, 0, 0, 0}},
      {with({"六"}), {rect, true, 0, 0, 0}},
      {with({"6", "117.5"}), {rect, false, 117.5, 0, 0}},
      {with({"6", "117", "38000000.5"}), {rect, false, 117, 38000000.5, 0}},
      {with({"6", "117", "1", "2", "anything", "at all"}), {rect, false, 117, 1, 2}},
      // Fewer than four lines: the angles stay 0 and are not even looked at.
      {{"x y", "not", "angles"}, {{}, true, 0, 0, 0}},
      {{}, {{}, true, 0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseParameterLines(c.Lines, "p.txt"), c.Expected) << testing::PrintToString(c.Lines);
}

TEST(ParameterFile, APieceThatIsNotANumberNamesThePieceAndTheLine) {
  struct Case {
    std::vector<std::string> Lines;
    std::size_t Line;
    std::string Piece;
  };
  const std::vector<Case> cases = {
      {{"115 3a 0", "0", "0", "0"}, 1, "'3a'"},
      {{"115", "39 20 1,5", "0", "0"}, 2, "'1,5'"},
      {{"115", "39", "116", "40 x"}, 4, "'x'"},
      {{"115", "39", "116", "40", "6", "abc"}, 6, "'abc'"},
      {{"115", "39", "116", "40", "6", "117", ""}, 7, "''"},
      {{"115", "39", "116", "40", "6", "117", "0", "1e999"}, 8, "'1e999'"},
  };
  for (const Case& c : cases) {
    try {
      ParseParameterLines(c.Lines, "/data/p.txt");
      ADD_FAILURE() << "no error for " << testing::PrintToString(c.Lines);
    } catch (const TFileFormatError& e) {
      const std::string what = e.what();
      EXPECT_EQ(e.Line(), c.Line) << what;
      EXPECT_NE(what.find(c.Piece), std::string::npos) << what;
      EXPECT_NE(what.find("/data/p.txt"), std::string::npos) << what;
    }
  }
}

TEST(ParameterFile, ReadsLinesEndedByLfOrCrToo) {
  TTempDir dir;
  const std::string path = dir / "unix.txt";
  Spit(path, "115 30 0.00\n39 20 0.00\r116 0 0.00\r\n40 0 0.00\n6\n117.00\n0\n0");
  EXPECT_EQ(ReadParameterFile(path), Example());
}
