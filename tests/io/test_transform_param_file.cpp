// The transformation parameter file: written parameters read back bit for bit,
// read by iconv as GBK, and every fault named with its file and line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "io/io_test_support.h"
#include "io/text/text_file.h"
#include "io/inputs/transform_param_file.h"

using namespace varnolix;
using varnolix::test::Slurp;
using varnolix::test::TTempDir;

namespace {

// Lines of "p.txt" refused naming Line (0: only the file) and saying Says.
void ExpectRefused(const std::vector<std::string>& Lines, std::size_t Line, const char* Says) {
  try {
    ParseTransformParameterLines(Lines, "p.txt");
    ADD_FAILURE() << "accepted";
  } catch (const TFileFormatError& e) {
    const std::string what = e.what();
    EXPECT_EQ(e.Line(), Line);
    EXPECT_NE(what.find(Line ? FileLinePrefix("p.txt", Line) : "p.txt"), std::string::npos) << what;
    EXPECT_NE(what.find(Says), std::string::npos) << what;
  }
}

}  // namespace

TEST(TransformParameterFile, RoundTripsEveryModelBitForBit) {
  TTempDir dir;
  TTransformParameters seven;
  seven.From = TDatum::Beijing1954;
  seven.To = TDatum::Cgcs2000;
  seven.Seven = {-31.48212345678901, 147.2, 62.9, 2.3148000000000004, -1.7e-7, 3.4419, -4.2751,
                 TRotationConvention::CoordinateFrame};
  seven.Points = 10;
  seven.Rms = 0.021593;
  TTransformParameters pv = seven;
  pv.Seven.Convention = TRotationConvention::PositionVector;
  pv.Points = 0;
  pv.Rms = 0;
  TTransformParameters four;
  four.Model = TTransformModel::Four;
  four.From = TDatum::Xian1980;
  four.To = TDatum::Cgcs2000;
  four.Four = {-84.3127, 41.5522, 3.8261, 12.4417};
  four.IsThreeDegree = false;
  four.CentralMeridian = 117;
  // An rms given by hand without the number of points is kept.
  TTransformParameters rmsOnly = pv;
  rmsOnly.Rms = 0.12;
  for (const TTransformParameters& p : {seven, pv, four, rmsOnly}) {
    const std::string path = dir / "params.txt";
    WriteTransformParameterFile(path, p);
    EXPECT_EQ(ReadTransformParameterFile(path), p);
  }
  // A reader we did not write: iconv reads the file as GBK.
  const std::string path = dir / "params.txt";
  WriteTransformParameterFile(path, seven);
  EXPECT_NE(Slurp(path).find("\r\n"), std::string::npos);
  FILE* pipe = ::popen(("iconv -f GBK -t UTF-8 " + path).c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string utf8;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) utf8.append(buf, n);
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_NE(utf8.find("from = bj54  # 北京54坐标系"), std::string::npos) << utf8;
  EXPECT_NE(utf8.find("convention = coordinate_frame"), std::string::npos) << utf8;
}

TEST(TransformParameterFile, UnitsAreWrittenAndReadBack) {
  TTempDir dir;
  TTransformParameters rad;
  rad.Seven = {-31.5, 147.2, 62.9, 2.0626480624709638, -1.0313240312354819, 0.5, -4.25,
               TRotationConvention::CoordinateFrame};
  rad.RotationUnit = TRotationUnit::Radian;
  rad.ScaleUnit = TScaleUnit::Factor;
  TTransformParameters three;
  three.Model = TTransformModel::Three;
  three.Seven = ThreeParameters(15.8, -154.4, -82.3);
  for (const TTransformParameters& p : {rad, three}) {
    const std::string path = dir / "units.txt";
    WriteTransformParameterFile(path, p);
    const TTransformParameters back = ReadTransformParameterFile(path);
    EXPECT_EQ(back.Model, p.Model);
    EXPECT_EQ(back.RotationUnit, p.RotationUnit);
    EXPECT_EQ(back.ScaleUnit, p.ScaleUnit);
    EXPECT_NEAR(back.Seven.Rx, p.Seven.Rx, 1e-12);
    EXPECT_NEAR(back.Seven.Ry, p.Seven.Ry, 1e-12);
    EXPECT_NEAR(back.Seven.ScalePpm, p.Seven.ScalePpm, 1e-9);
    EXPECT_EQ(back.Seven.Dz, p.Seven.Dz);
  }
  const std::string text = Slurp(dir / "units.txt");
  EXPECT_NE(text.find("model = three"), std::string::npos) << text;
  WriteTransformParameterFile(dir / "units.txt", rad);
  const std::string radText = Slurp(dir / "units.txt");
  EXPECT_NE(radText.find("rotation-unit = rad"), std::string::npos) << radText;
  EXPECT_NE(radText.find("rx = 1e-05"), std::string::npos) << radText;
  EXPECT_NE(radText.find("scale = 0.99999575"), std::string::npos) << radText;
  // A hand-written file in radians and as a factor, as other programs give them.
  const TTransformParameters hand = ParseTransformParameterLines(
      {"model = seven", "from = bj54", "to = cgcs2000", "convention = coordinate_frame", "rotation-unit = rad",
       "scale-unit = factor", "dx = 1", "dy = 2", "dz = 3", "rx = 4.8481368110953599e-6", "ry = 0", "rz = 0",
       "scale = 1.0000032"},
      "hand.txt");
  EXPECT_NEAR(hand.Seven.Rx, 1.0, 1e-12);
  EXPECT_NEAR(hand.Seven.ScalePpm, 3.2, 1e-9);
}

TEST(TransformParameterFile, WrittenByHandWithWgs84AndCommentsReads) {
  const TTransformParameters p = ParseTransformParameterLines(
      {"# by hand", "model=four", " from = bj54 ", "to = wgs84   # as CGCS2000", "", "dx = 1", "dy = -2",
       "rotation = 0.5", "scale = 3", "zone = 3", "central-meridian = 117"},
      "hand.txt");
  EXPECT_EQ(p.Model, TTransformModel::Four);
  EXPECT_EQ(p.To, TDatum::Cgcs2000);
  EXPECT_EQ(p.Four, (TFourParameters{1, -2, 0.5, 3}));
  EXPECT_EQ(p.CentralMeridian, 117);
}

TEST(TransformParameterFile, FaultsAreNamedWithFileAndLine) {
  const std::vector<std::string> good = {"model = seven", "from = bj54",  "to = cgcs2000", "convention = position_vector",
                                         "dx = 1",        "dy = 2",       "dz = 3",        "rx = 0.1",
                                         "ry = 0.2",      "rz = 0.3",     "scale = 1.5"};
  struct Case {
    std::size_t Replace;  // index of the line replaced (good.size() appends)
    std::string Text;
    std::size_t Line;  // 0: the message names only the file
    const char* Says;
  };
  const std::vector<Case> cases = {
      {4, "dx = 1,5", 5, "参数 dx 不是数"},
      {4, "dx 1", 5, "应为 名称 = 值"},
      {4, "tx = 1", 5, "未知的参数名 tx"},
      {11, "dy = 4", 12, "参数 dy 重复给出"},
      {1, "from = beijing", 2, "参数 from 应为"},
      {3, "convention = frame", 4, "position_vector 或 coordinate_frame"},
      {0, "model = nine", 1, "seven、three 或 four"},
      // Units: unknown ones, values of the other unit, and values that
      // plainly are in another unit than the one assumed without a unit line.
      {11, "rotation-unit = deg", 12, "sec（秒）或 rad（弧度）"},
      {11, "scale-unit = ppb", 12, "ppm 或 factor"},
      {10, "scale = 1.0000045", 11, "像是比例因子"},
      {11, "rotation-unit = rad", 8, "像是秒"},
      {0, "model = three", 4, "不属于三参数模型"},
      {11, "zone = 3", 12, "不属于七参数模型"},
      {10, "", 0, "缺少参数 scale"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    std::vector<std::string> lines = good;
    if (c.Replace == lines.size()) lines.push_back(c.Text);
    else lines[c.Replace] = c.Text;
    ExpectRefused(lines, c.Line, c.Says);
  }
}

// Numbers that read but cannot be a transformation are refused, naming the
// key (and its line) that makes the points leave the ellipsoid or the plane.
TEST(TransformParameterFile, ParametersThatLeaveTheEarthAreRefusedByKey) {
  const std::vector<std::string> seven = {"model = seven", "from = bj54", "to = cgcs2000",
                                          "convention = position_vector", "dx = -24", "dy = 121", "dz = 73",
                                          "rx = 1.2", "ry = -0.9", "rz = 3", "scale = -3.6"};
  const std::vector<std::string> four = {"model = four", "from = bj54", "to = cgcs2000", "dx = 39000000",
                                         "dy = -2", "rotation = 0.5", "scale = 3", "zone = 3",
                                         "central-meridian = 117"};
  struct Case {
    bool Seven;
    std::size_t Replace;
    std::string Text;
    std::size_t Line;  // 0: only the file is named
    const char* Says;
  };
  const std::vector<Case> cases = {
      {true, 4, "dx = 1e300", 5, "参数 dx 不可能是转换参数"},
      {true, 6, "dz = 50000", 7, "参数 dz 不可能是转换参数"},
      {true, 10, "scale = 1e6", 11, "参数 scale 不可能是转换参数"},
      {true, 8, "ry = 1e308", 9, "参数 ry 不可能是转换参数"},
      {false, 3, "dx = 1e300", 4, "参数 dx 不可能是转换参数"},
      {false, 6, "scale = 1e300", 7, "参数 scale 不可能是转换参数"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    std::vector<std::string> lines = c.Seven ? seven : four;
    lines[c.Replace] = c.Text;
    ExpectRefused(lines, c.Line, c.Says);
  }
  // Real parameters, a zone prefix as translation among them, stay readable.
  EXPECT_NO_THROW(ParseTransformParameterLines(seven, "p.txt"));
  EXPECT_NO_THROW(ParseTransformParameterLines(four, "p.txt"));
}
