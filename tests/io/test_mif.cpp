#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <regex>

#include "io/formats/mif.h"
#include "io/text/number_format.h"
#include "io/text/text_file.h"
#include "io_test_support.h"

using namespace varnolix;
using varnolix::test::Slurp;
using varnolix::test::Spit;
using varnolix::test::TTempDir;

namespace {

const std::string kGeodeticHeader =
    "Version 450\r\nCharset \"WindowsSimpChinese\"\r\nDelimiter \",\"\r\nCoordSys Earth Projection 1, 0\r\n"
    "Columns 1\r\n  \xCD\xBC\xB7\xF9\xBA\xC5 Char(30)\r\nData\r\n";  // "  图幅号 Char(30)" in GBK

TStandardMapUnion Geodetic(const std::string& Name, TDMS MinLon, TDMS MinLat, TDMS MaxLon, TDMS MaxLat) {
  TStandardMapUnion s;
  s.Name = Name;
  s.MinLon = MinLon;
  s.MinLat = MinLat;
  s.MaxLon = MaxLon;
  s.MaxLat = MaxLat;
  return s;
}

// A projected sheet of width W and height H whose eastern edge lies Skew
// metres further north, as sheets east of the central meridian do.
TStandardMapUnion Plane(const std::string& Name, double X0, double Y0, double W, double H, double Skew) {
  TStandardMapUnion s;
  s.Name = Name;
  s.UpperLeft = {X0, Y0 + H};
  s.UpperRight = {X0 + W, Y0 + H + Skew};
  s.LowerRight = {X0 + W, Y0 + Skew};
  s.LowerLeft = {X0, Y0};
  return s;
}

std::size_t FileCount(const std::filesystem::path& Dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Dir)) ++n;
  return n;
}

// What GDAL's MapInfo driver reads from a .mif/.mid pair.
struct TOgrRead {
  std::string Output;  // everything ogrinfo printed, both streams
  int Status = -1;
  std::size_t FeatureCount = 0;
  std::vector<std::string> Names;  // the attribute values, UTF-8
  std::vector<std::vector<std::pair<double, double>>> Rings;
};

TOgrRead ReadWithOgr(const std::string& MifPath) {
  TOgrRead read;
  const std::string command = "ogrinfo -ro -al '" + MifPath + "' 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return read;
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) read.Output.append(buf.data(), n);
  read.Status = ::pclose(pipe);

  const std::regex count("Feature Count: ([0-9]+)");
  std::smatch m;
  if (std::regex_search(read.Output, m, count)) read.FeatureCount = std::stoul(m[1]);
  const std::regex name("  \xE5\x9B\xBE\xE5\xB9\x85\xE5\x8F\xB7 \\(String\\) = ([^\\n]*)");  // 图幅号
  for (auto it = std::sregex_iterator(read.Output.begin(), read.Output.end(), name); it != std::sregex_iterator();
       ++it)
    read.Names.push_back((*it)[1]);
  const std::regex polygon("POLYGON \\(\\(([^)]*)\\)\\)");
  for (auto it = std::sregex_iterator(read.Output.begin(), read.Output.end(), polygon);
       it != std::sregex_iterator(); ++it) {
    std::vector<std::pair<double, double>> ring;
    const std::string points = (*it)[1];
    std::size_t start = 0;
    while (start < points.size()) {
      std::size_t end = points.find(',', start);
      if (end == std::string::npos) end = points.size();
      const std::string point = points.substr(start, end - start);
      // ogrinfo always writes a full stop; read it without the locale.
      double x = NAN, y = NAN;
      const char* p = point.data();
      const char* last = point.data() + point.size();
      p = std::from_chars(p, last, x).ptr;
      if (p < last && *p == ' ') std::from_chars(p + 1, last, y);
      ring.emplace_back(x, y);
      start = end + 1;
    }
    read.Rings.push_back(ring);
  }
  return read;
}

}  // namespace

namespace {

// GDAL reads the pair without a word of complaint, finds every sheet under its
// own name and every region as a closed ring of five points.
void ExpectGdalReads(const std::string& MifPath, const std::vector<std::string>& Names) {
  const TOgrRead read = ReadWithOgr(MifPath);
  ASSERT_EQ(read.Status, 0) << read.Output;
  EXPECT_EQ(read.Output.find("Warning"), std::string::npos) << read.Output;
  EXPECT_EQ(read.Output.find("ERROR"), std::string::npos) << read.Output;
  EXPECT_EQ(read.FeatureCount, Names.size()) << read.Output;
  EXPECT_EQ(read.Names, Names) << read.Output;
  ASSERT_EQ(read.Rings.size(), Names.size()) << read.Output;
  for (const auto& ring : read.Rings) {
    ASSERT_EQ(ring.size(), 5u) << read.Output;
    EXPECT_EQ(ring.front(), ring.back()) << read.Output;
  }
}

}  // namespace

TEST(MifFileNames, MidNameKeepsTheDirectoryAndAllButTheLastDot) {
  struct Case {
    std::string Mif;
    std::string Base;
    std::string Mid;
  };
  const std::vector<Case> cases = {
      {"/maps/grid.east.mif", "grid.east", "/maps/grid.east.mid"},
      {"grid.mif", "grid", "grid.mid"},
      {"grid", "grid", "grid.mid"},
      {"/maps.v2/grid", "grid", "/maps.v2/grid.mid"},  // a dot of the directory is no extension
      {"/maps/grid.MIF", "grid", "/maps/grid.mid"},
      {"/maps/grid.txt", "grid", "/maps/grid.mid"},
      {"/maps/.mif", "", "/maps/.mid"},
      {"./J-50.mif", "J-50", "./J-50.mid"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileBaseName(c.Mif), c.Base) << c.Mif;
    EXPECT_EQ(MidFileName(c.Mif), c.Mid) << c.Mif;
  }
}

TEST(GeodeticMif, WritesTheSeventeenLinesOfJ50) {
  TTempDir dir;
  const std::string mif = dir / "J-50.mif";
  WriteGeodeticMif(mif, {{Geodetic("J-50", {114, 0, 0}, {36, 0, 0}, {120, 0, 0}, {40, 0, 0})}});
  EXPECT_EQ(Slurp(mif), kGeodeticHeader +
                            "Region 1\r\n  5\r\n114 40\r\n120 40\r\n120 36\r\n114 36\r\n114 40\r\n"
                            "    Pen (1,2,0)\r\n    Brush (1,0,16777215)\r\n    Center 117 38\r\n");
  EXPECT_EQ(Slurp(dir / "J-50.mid"), "\"J-50\"\r\n");
  ExpectGdalReads(mif, {"J-50"});
}

TEST(GeodeticMif, WritesEverySheetInArrayOrderWithDecimalDegrees) {
  TTempDir dir;
  const std::string mif = dir / "sheets.mif";
  // Two columns of a 1:10,000 grid (3′45″ by 2′30″), the second column of one sheet.
  const TStandardMapUnions sheets = {
      {Geodetic("J50G003040", {116, 26, 15}, {39, 52, 30}, {116, 30, 0}, {39, 55, 0}),
       Geodetic("J50G004040", {116, 26, 15}, {39, 50, 0}, {116, 30, 0}, {39, 52, 30})},
      {Geodetic("J50G003041", {116, 30, 0}, {39, 52, 30}, {116, 33, 45}, {39, 55, 0})}};
  WriteGeodeticMif(mif, sheets);
  const std::vector<std::string> lines = SplitTextLines(Slurp(mif));
  ASSERT_EQ(lines.size(), 7u + 3 * 10);
  EXPECT_EQ(lines[9], "116.4375 39.9166666666667");
  EXPECT_EQ(lines[16], "    Center 116.46875 39.8958333333333");
  EXPECT_EQ(lines[17 + 5], "116.4375 39.8333333333333");
  EXPECT_EQ(Slurp(dir / "sheets.mid"), "\"J50G003040\"\r\n\"J50G004040\"\r\n\"J50G003041\"\r\n");
  ExpectGdalReads(mif, {"J50G003040", "J50G004040", "J50G003041"});
}

TEST(GeodeticMif, AnEmptyResultGivesTheHeaderAndAnEmptyMid) {
  TTempDir dir;
  const std::string mif = dir / "empty.mif";
  WriteGeodeticMif(mif, {});
  EXPECT_EQ(Slurp(mif), kGeodeticHeader);
  EXPECT_TRUE(std::filesystem::exists(dir / "empty.mid"));
  EXPECT_EQ(Slurp(dir / "empty.mid"), "");
  WriteGeodeticMif(mif, {{}, {}});
  EXPECT_EQ(Slurp(mif), kGeodeticHeader);
}

TEST(CustomMif, WritesTheOneSheetGridWithBoundsOfElevenSheets) {
  TTempDir dir;
  const std::string mif = dir / "grid.mif";
  WriteCustomMif(mif, {{{"1-1", 1000, 2000, 1500, 2400}}});
  EXPECT_EQ(Slurp(mif),
            "Version 450\r\nCharset \"WindowsSimpChinese\"\r\nDelimiter \",\"\r\n"
            "CoordSys NonEarth Units \"m\" Bounds (-1500, 0) (4000, 4400)\r\n"
            "Columns 1\r\n  \xCD\xBC\xB7\xF9\xBA\xC5 Char(30)\r\nData\r\n"
            "Region 1\r\n  5\r\n1000 2400\r\n1500 2400\r\n1500 2000\r\n1000 2000\r\n1000 2400\r\n"
            "    Pen (1,0,0)\r\n    Brush (0,0,16777215)\r\n    Center 1250 2200\r\n");
  EXPECT_EQ(Slurp(dir / "grid.mid"), "\"1-1\"\r\n");
  ExpectGdalReads(mif, {"1-1"});
}

TEST(CustomMif, WritesChineseNamesInGbkQuotesDoubledAndAWideEnoughColumn) {
  TTempDir dir;
  const std::string mif = dir / "names.mif";
  const std::string longName = "东城区第" + std::string(40, '1') + "号";  // 4 × 2 + 40 + 2 bytes in GBK
  const TCustomMapUnions grid = {
      {{"中文", 0, 0, 500, 500}, {"A\"1\"", 500, 0, 1000, 500}},
      {{longName, 0, 500, 500, 1000}, {"", 500, 500, 1000, 1000}}};
  WriteCustomMif(mif, grid);
  const std::vector<std::string> lines = SplitTextLines(Slurp(mif));
  EXPECT_EQ(lines[3], "CoordSys NonEarth Units \"m\" Bounds (-2500, -2500) (3500, 3500)");
  EXPECT_EQ(lines[5], "  \xCD\xBC\xB7\xF9\xBA\xC5 Char(50)");
  std::string gbkLong;
  TGbkConverter converter;
  ASSERT_TRUE(converter.ToGbk(longName, gbkLong));
  ASSERT_EQ(gbkLong.size(), 50u);
  EXPECT_EQ(Slurp(dir / "names.mid"),
            "\"" + varnolix::test::kGbkZhongWen + "\"\r\n\"A\"\"1\"\"\"\r\n\"" + gbkLong + "\"\r\n\"\"\r\n");
  ExpectGdalReads(mif, {"中文", "A\"1\"", longName, ""});
}

TEST(PlaneMif, WritesCornersAndBoundsOfTheSouthWestAndNorthEastSheets) {
  TTempDir dir;
  const std::string mif = dir / "plane.mif";
  WritePlaneMif(mif, {{Plane("J50G003040", 20500000, 4425400, 5000, 4600, 10.5)}});
  EXPECT_EQ(Slurp(mif),
            "Version 450\r\nCharset \"WindowsSimpChinese\"\r\nDelimiter \",\"\r\n"
            "CoordSys NonEarth Units \"m\" Bounds (20475000, 4402400) (20530000, 4453010.5)\r\n"
            "Columns 1\r\n  \xCD\xBC\xB7\xF9\xBA\xC5 Char(30)\r\nData\r\n"
            "Region 1\r\n  5\r\n20500000 4430000\r\n20505000 4430010.5\r\n20505000 4425410.5\r\n"
            "20500000 4425400\r\n20500000 4430000\r\n"
            "    Pen (1,0,0)\r\n    Brush (0,0,16777215)\r\n    Center 20502500 4427705.25\r\n");
  EXPECT_EQ(Slurp(dir / "plane.mid"), "\"J50G003040\"\r\n");
  ExpectGdalReads(mif, {"J50G003040"});
}

TEST(PlaneMif, BoundsComeFromTheNearestArraysThatHoldASheet) {
  // Two columns: north sheet then south sheet. The south-west sheet is the
  // last of the first column, the north-east sheet the first of the last.
  const TStandardMapUnion nw = Plane("NW", 0, 4600, 5000, 4600, 0);
  const TStandardMapUnion sw = Plane("SW", 0, 0, 5000, 4600, 0);
  const TStandardMapUnion ne = Plane("NE", 5000, 4600, 5000, 4600, 20);
  const TStandardMapUnion se = Plane("SE", 5000, 0, 5000, 4600, 20);
  const TPlaneRange expected = {-25000, -23000, 35000, 9220 + 23000};
  EXPECT_EQ(PlaneMifBounds({{nw, sw}, {ne, se}}), expected);
  EXPECT_EQ(PlaneMifBounds({{}, {nw, sw}, {}, {ne, se}, {}}), expected);
  EXPECT_EQ(PlaneMifBounds({{}, {sw}, {}}), (TPlaneRange{-25000, -23000, 30000, 4600 + 23000}));
  EXPECT_EQ(PlaneMifBounds({}), std::nullopt);
  EXPECT_EQ(PlaneMifBounds({{}, {}}), std::nullopt);

  const TCustomMapUnion a = {"a", 0, 0, 100, 50};
  const TCustomMapUnion b = {"b", 100, 50, 200, 100};
  EXPECT_EQ(CustomMifBounds({{}, {a}, {b}, {}}), (TPlaneRange{-500, -250, 700, 350}));
  EXPECT_EQ(CustomMifBounds({{}, {}}), std::nullopt);

  TTempDir dir;
  const std::string mif = dir / "gaps.mif";
  WritePlaneMif(mif, {{}, {nw, sw}, {}, {ne, se}, {}});
  EXPECT_EQ(SplitTextLines(Slurp(mif))[3], "CoordSys NonEarth Units \"m\" Bounds (-25000, -23000) (35000, 32220)");
  ExpectGdalReads(mif, {"NW", "SW", "NE", "SE"});
}

TEST(PlaneMif, AResultWithoutSheetsThrowsAndWritesNothing) {
  TTempDir dir;
  const std::string mif = dir / "none.mif";
  EXPECT_THROW(WritePlaneMif(mif, {}), TIoError);
  EXPECT_THROW(WritePlaneMif(mif, {{}, {}}), TIoError);
  EXPECT_THROW(WriteCustomMif(mif, {}), TIoError);
  EXPECT_THROW(WriteCustomMif(mif, {{}}), TIoError);
  EXPECT_EQ(FileCount(dir.Path()), 0u);
  try {
    WritePlaneMif(mif, {});
  } catch (const TIoError& e) {
    EXPECT_NE(std::string(e.what()).find("没有图幅"), std::string::npos) << e.what();
  }
}

// A failure anywhere in an export leaves the earlier pair as it was and no
// temporary file behind.
TEST(MifFailure, AFailedExportLeavesTheEarlierPairWhole) {
  TTempDir dir;
  const std::string mif = dir / "keep.mif";
  const std::string mid = dir / "keep.mid";
  Spit(mif, "old mif");
  Spit(mid, "old mid");
  const TCustomMapUnion good = {"1", 0, 0, 1, 1};
  TCustomMapUnion unencodable = {"\xF0\x9F\x98\x80", 1, 0, 2, 1};  // no GBK character
  TCustomMapUnion infinite = {"3", 2, 0, std::numeric_limits<double>::infinity(), 1};
  TCustomMapUnion newline = {"4\r\n", 3, 0, 4, 1};
  for (const TCustomMapUnions& grid : {TCustomMapUnions{{good, unencodable}}, TCustomMapUnions{{good, infinite, good}},
                                       TCustomMapUnions{{good, newline}}}) {
    try {
      WriteCustomMif(mif, grid);
      ADD_FAILURE() << "no error";
    } catch (const TIoError& e) {
      EXPECT_NE(std::string(e.what()).find(dir.Path().string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(Slurp(mif), "old mif");
    EXPECT_EQ(Slurp(mid), "old mid");
    EXPECT_EQ(FileCount(dir.Path()), 2u);
  }
}

TEST(MifFailure, AMifNameThatIsItsOwnMidNameIsRefused) {
  TTempDir dir;
  const std::string name = dir / "grid.mid";
  Spit(name, "keep");
  EXPECT_THROW(WriteGeodeticMif(name, {}), TIoError);
  EXPECT_EQ(Slurp(name), "keep");
  EXPECT_EQ(FileCount(dir.Path()), 1u);
}

TEST(MifFailure, AMissingDirectoryIsAnErrorNamingTheFile) {
  TTempDir dir;
  const std::string mif = dir / "no/such/dir.mif";
  try {
    WriteGeodeticMif(mif, {});
    FAIL();
  } catch (const TIoError& e) {
    EXPECT_NE(std::string(e.what()).find(mif), std::string::npos) << e.what();
  }
}

TEST(MifWriter, StreamsSheetsAndRefusesANameWiderThanItsColumn) {
  TTempDir dir;
  const std::string mif = dir / "stream.mif";
  {
    TMifWriter writer(mif, TMifWriter::TForm::Geodetic);
    writer.Add(Geodetic("J-50", {114, 0, 0}, {36, 0, 0}, {120, 0, 0}, {40, 0, 0}));
    EXPECT_THROW(writer.Add(Geodetic(std::string(31, 'x'), {}, {}, {}, {})), TIoError);
    // Not committed: nothing appears.
  }
  EXPECT_EQ(FileCount(dir.Path()), 0u);
  TMifWriter writer(mif, TMifWriter::TForm::Geodetic);
  writer.Add(Geodetic("J-50", {114, 0, 0}, {36, 0, 0}, {120, 0, 0}, {40, 0, 0}));
  writer.Commit();
  EXPECT_EQ(SplitTextLines(Slurp(mif)).size(), 17u);
  ExpectGdalReads(mif, {"J-50"});
}

// Coordinates met before are written from a cache of their text: with many
// more distinct values than it holds, values that share a slot in turn, and a
// value that is not finite after finite ones, every number is still its own
// general form and the bad one is still refused.
TEST(MifWriter, EveryCoordinateIsItsOwnTextWhateverCameBefore) {
  TTempDir dir;
  const std::string mif = dir / "many.mif";
  std::vector<double> expected;
  {
    TMifWriter writer(mif, TMifWriter::TForm::Custom, {0, 0, 1e7, 1e7});
    for (int i = 0; i < 6000; ++i) {
      // Each sheet repeats a value of 1,000 sheets before (-0.0 and 0.0 too).
      const double a = i * 0.1 + 1e-7, b = (i % 1000) * 3.25, c = i % 2 ? -0.0 : 0.0, d = i * 1e-9;
      writer.Add(TCustomMapUnion{"s" + std::to_string(i), a, c, a + b, d});
      for (const double v : {a, d, a + b, d, a + b, c, a, c, a, d, (a + (a + b)) / 2, (c + d) / 2})
        expected.push_back(v);
    }
    writer.Commit();
  }
  {
    TMifWriter writer(dir / "bad.mif", TMifWriter::TForm::Custom, {0, 0, 1e7, 1e7});
    writer.Add(TCustomMapUnion{"a", 1, 2, 3, 4});
    EXPECT_THROW(writer.Add(TCustomMapUnion{"b", 1, 2, NAN, 4}), TIoError);
  }
  const std::string text = Slurp(mif);
  std::vector<std::string> numbers;
  const std::regex number("(-?[0-9][0-9.E-]*) (-?[0-9][0-9.E-]*)\r\n");
  for (std::sregex_iterator it(text.begin() + static_cast<std::ptrdiff_t>(text.find("Data\r\n")), text.end(), number),
       end;
       it != end; ++it) {
    numbers.push_back((*it)[1]);
    numbers.push_back((*it)[2]);
  }
  ASSERT_EQ(numbers.size(), expected.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], FormatGeneral(expected[i])) << i;
}
