// The index map's layout, and its SVG read back by Python's XML parser.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/angles.h"
#include "core/errors.h"
#include "core/sheets.h"
#include "io/maps/index_map.h"
#include "io/maps/svg_index_map.h"
#include "external_reader.h"
#include "io_test_support.h"

using namespace varnolix;
using varnolix::test::Quote;
using varnolix::test::RunPython;
using varnolix::test::TTempDir;

namespace {

constexpr double kPi = 3.14159265358979323846;

// 1:10,000 sheets around Beijing: 8 columns of 6 rows.
TStandardMapUnions Beijing() {
  const TGeoRect rect{{116, 15, 0}, {39, 50, 0}, {116, 45, 0}, {40, 5, 0}};
  return GenerateStandardSheets(rect, 6, true, {});
}

TIndexMapRequest DegreesRequest(const TStandardMapUnions& Sheets) {
  TIndexMapRequest r;
  r.Bounds = *IndexMapBounds(Sheets);
  r.SheetWidth = 225.0 / 3600;
  r.SheetHeight = 150.0 / 3600;
  r.Area = TPlaneRange{116.3, 39.86, 116.7, 40.07};
  r.Subtitle = IndexMapSubtitle("北京54坐标系", 6, true);
  return r;
}

TEST(IndexMap, PageTransformKeepsTheGroundShape) {
  const TStandardMapUnions sheets = Beijing();
  const TIndexMapFrame f(DegreesRequest(sheets));
  const TPlaneRange b = *IndexMapBounds(sheets);
  EXPECT_DOUBLE_EQ(b.MinX, 116.25);
  EXPECT_DOUBLE_EQ(b.MaxY, 40 + 5.0 / 60);
  // Wider than high on the ground: landscape A4.
  EXPECT_EQ(f.PageWidth(), 297);
  EXPECT_EQ(f.PageHeight(), 210);
  EXPECT_NEAR(f.ScaleX() / f.ScaleY(), std::cos((b.MinY + b.MaxY) / 2 * kPi / 180), 1e-12);
  // The plot holds the sheets and stays inside the page.
  const TPageRect& p = f.Plot();
  EXPECT_GT(p.Left, 10);
  EXPECT_LT(p.Right, 287);
  EXPECT_GT(p.Top, 20);
  EXPECT_LT(p.Bottom, 205);
  const TPagePoint nw = f.ToPage(b.MinX, b.MaxY), se = f.ToPage(b.MaxX, b.MinY);
  EXPECT_NEAR(nw.X, p.Left, 1e-9);
  EXPECT_NEAR(nw.Y, p.Top, 1e-9);
  EXPECT_NEAR(se.X, p.Right, 1e-9);
  EXPECT_NEAR(se.Y, p.Bottom, 1e-9);
  // A tall area turns the page.
  TIndexMapRequest tall;
  tall.Bounds = {116, 39, 116.5, 41};
  EXPECT_EQ(TIndexMapFrame(tall).PageWidth(), 210);
  tall.Bounds = {116, 39, 116, 41};
  EXPECT_THROW(TIndexMapFrame{tall}, TInputError);
}

// The graticule runs along sheet lines and is labelled in degrees, minutes and
// seconds; every sheet carries its number in a readable size inside it.
TEST(IndexMap, GraticuleOnSheetLinesAndLabelsThatFit) {
  const TStandardMapUnions sheets = Beijing();
  const TIndexMap map = BuildIndexMap(DegreesRequest(sheets), sheets);
  std::set<std::string> texts;
  for (const TPageText& t : map.Frame.Texts()) texts.insert(t.Text);
  EXPECT_TRUE(texts.count("图幅索引图"));
  EXPECT_TRUE(texts.count("北京54坐标系　1:1万　新图幅号标准"));
  EXPECT_TRUE(texts.count("116°30′00″")) << "a meridian between two sheets";
  EXPECT_TRUE(texts.count("39°57′30″")) << "a parallel between two sheets";
  ASSERT_FALSE(map.Frame.Graticule().empty());
  for (const TPageLine& l : map.Frame.Graticule()) {
    const bool meridian = l.From.X == l.To.X;
    const double v = meridian ? 116.25 + (l.From.X - map.Frame.Plot().Left) / map.Frame.ScaleX()
                              : 40 + 5.0 / 60 - (l.From.Y - map.Frame.Plot().Top) / map.Frame.ScaleY();
    const double cells = v * 3600 / (meridian ? 225 : 150);
    EXPECT_NEAR(cells, std::round(cells), 1e-6) << (meridian ? "meridian " : "parallel ") << v;
  }
  ASSERT_EQ(map.Sheets.size(), 48u);
  for (const TIndexMapSheet& s : map.Sheets) {
    SCOPED_TRACE(s.Label.Text);
    EXPECT_GE(s.Label.Size, 1.2);
    EXPECT_LE(s.Label.Size, 3.5);
    EXPECT_LT(EstimatedTextWidth(s.Label.Text, s.Label.Size), s.Outline[1].X - s.Outline[0].X);
    EXPECT_GT(s.Label.At.X, s.Outline[0].X);
    EXPECT_LT(s.Label.At.Y, s.Outline[3].Y);
  }
  EXPECT_EQ(map.Footer.Text, "共 48 幅；红线为所求范围");
  ASSERT_TRUE(map.Frame.Area());
  EXPECT_NEAR((*map.Frame.Area())[0].X, map.Frame.ToPage(116.3, 40.07).X, 1e-9);
}

// An area around the origin, in metres and in degrees: the line through it
// is labelled "0" (and "0°"), never "-0".
TEST(IndexMap, TheOriginIsLabelledZero) {
  for (const bool Degrees : {false, true}) {
    TIndexMapRequest r;
    r.Units = Degrees ? TIndexMapRequest::TUnits::Degrees : TIndexMapRequest::TUnits::Metres;
    r.Bounds = Degrees ? TPlaneRange{-0.5, -0.4, 0.7, 0.6} : TPlaneRange{-500, -400, 700, 600};
    const TIndexMapFrame f(r);
    int zeros = 0;
    for (const TPageText& t : f.Texts()) {
      zeros += t.Text == "0" || t.Text == "0°" || t.Text == "0°00′" || t.Text == "0°00′00″";
      EXPECT_TRUE(t.Text != "-0" && t.Text.rfind("-0°00", 0) != 0 && t.Text != "-0°") << t.Text;
    }
    EXPECT_EQ(zeros, 3) << Degrees;  // one meridian label, a parallel's two
  }
}

// Too many sheets for their numbers: the outlines stay, the numbers go, and
// the footer says how many.
TEST(IndexMap, SheetsTooSmallForTheirNumbers) {
  const TGeoRect rect{{114, 0, 0}, {36, 0, 0}, {120, 0, 0}, {40, 0, 0}};
  const TStandardMapUnions sheets = GenerateStandardSheets(rect, 5, true, {});  // 48 × 48
  const TIndexMap map = BuildIndexMap(DegreesRequest(sheets), sheets);
  ASSERT_EQ(map.Sheets.size(), 2304u);
  for (const TIndexMapSheet& s : map.Sheets) EXPECT_EQ(s.Label.Size, 0);
  EXPECT_EQ(map.Footer.Text, "共 2304 幅；其中 2304 幅在图上太小，未注图幅号；红线为所求范围");
}

// Prints what the XML parser finds in the picture.
constexpr const char* kSvgFacts = R"PY(
import sys, xml.etree.ElementTree as ET
ns = {'s': 'http://www.w3.org/2000/svg'}
root = ET.parse(sys.argv[1]).getroot()
print('page', root.get('width'), root.get('height'), root.get('viewBox'))
sheets = root.find("s:g[@id='sheets']", ns)
print('sheets', len(sheets.findall('s:g/s:polygon', ns)))
print('labels', ' '.join(t.text for t in sheets.iter('{http://www.w3.org/2000/svg}text')))
print('area', root.find("s:polygon[@id='area']", ns) is not None)
print('points', len(root.findall("s:g[@id='points']/s:circle", ns)))
print('footer', root.find("s:text[@id='footer']", ns).text)
print('title', root.find("s:g[@id='texts']/s:text", ns).text)
)PY";

TEST(IndexMapSvg, ReadBackByAnXmlParser) {
  TTempDir dir;
  TCustomMapUnions grid(1);
  grid[0].push_back({"A<1>&\"B\"", 0, 0, 500, 500});
  grid[0].push_back({"东区1-2", 500, 0, 1000, 500});
  TIndexMapRequest r;
  r.Units = TIndexMapRequest::TUnits::Metres;
  r.Bounds = *IndexMapBounds(grid);
  r.Points = {{250, 250}, {900, 100}};
  r.Subtitle = "独立坐标系";
  WriteIndexMapSvg(dir / "g.svg", BuildIndexMap(r, grid));
  const auto facts = RunPython(dir / "facts.py", kSvgFacts, Quote(dir / "g.svg"));
  ASSERT_EQ(facts.Status, 0) << facts.Output;
  EXPECT_EQ(facts.Output,
            "page 297mm 210mm 0 0 297 210\n"
            "sheets 2\n"
            "labels A<1>&\"B\" 东区1-2\n"
            "area False\n"
            "points 2\n"
            "footer 共 2 幅；红点为所求各点\n"
            "title 图幅索引图\n");
}

TEST(IndexMapSvg, StreamedSheetsAndTheWrongUnits) {
  TTempDir dir;
  const TStandardMapUnions sheets = Beijing();
  const TIndexMapFrame frame(DegreesRequest(sheets));
  {
    TSvgIndexMapWriter w(dir / "b.svg", frame);
    for (const auto& column : sheets)
      for (const auto& s : column) w.Add(s);
    EXPECT_THROW(w.Add(TCustomMapUnion{"x", 0, 0, 1, 1}), TInputError);
    w.Commit();
  }
  const auto facts = RunPython(dir / "facts.py", kSvgFacts, Quote(dir / "b.svg"));
  ASSERT_EQ(facts.Status, 0) << facts.Output;
  EXPECT_NE(facts.Output.find("sheets 48\n"), std::string::npos) << facts.Output;
  EXPECT_NE(facts.Output.find("area True\n"), std::string::npos) << facts.Output;
  EXPECT_NE(facts.Output.find("labels K50G095037 K50G096037 J50G001037 "), std::string::npos) << facts.Output;
}

}  // namespace
