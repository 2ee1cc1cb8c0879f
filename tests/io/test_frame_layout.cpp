// The frame of a sheet: its inner frame against the projection, the grid and
// its labels, the refusals; the DXF drawing read back by ezdxf and GDAL, the
// SVG page by an XML parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/angles.h"
#include "core/errors.h"
#include "core/neighbours.h"
#include "core/numtext.h"
#include "core/projection.h"
#include "external_reader.h"
#include "frame_test_support.h"
#include "io/maps/frame_layout.h"
#include "io/formats/frame_writers.h"
#include "io_test_support.h"

using namespace varnolix;
using varnolix::test::DistanceToRing;
using varnolix::test::Quote;
using varnolix::test::RunPython;
using varnolix::test::RunReader;
using varnolix::test::TTempDir;

namespace {

TFrameRequest Standard(const std::string& Number, TDatum Datum, bool Three, double Meridian = 0) {
  const TNeighbourhood hood = NeighboursOf(Number);
  TFrameRequest r;
  r.Number = Number;
  r.ScaleIndex = hood.ScaleIndex;
  r.Standard = hood.Sheet.Rect();
  r.Datum = Datum;
  r.IsThreeDegree = Three;
  r.CentralMeridian = Meridian;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      if (row != 1 || col != 1) r.Neighbours[row][col] = NeighbourTableCell(hood, row, col);
  r.Notes = DefaultFrameNotes(Datum, Three, true);
  return r;
}

TFrameRequest Plane(const std::string& Number, int Scale, TPlaneRange Extent) {
  TFrameRequest r;
  r.Number = Number;
  r.ScaleIndex = Scale;
  r.Plane = Extent;
  r.Notes = {"任意直角坐标系"};
  return r;
}

const TFramePolyline& InnerFrame(const TFrameLayout& L) {
  for (const TFramePolyline& l : L.Lines)
    if (l.Layer == TFrameLayer::InnerFrame) return l;
  throw std::runtime_error("no inner frame");
}

std::vector<std::string> TextsOn(const TFrameLayout& L, TFrameLayer Layer) {
  std::vector<std::string> t;
  for (const TFrameText& x : L.Texts)
    if (x.Layer == Layer) t.push_back(x.Text);
  return t;
}

}  // namespace

TEST(FrameLayout, InnerFrameFollowsTheMeridiansAndParallelsWithinATenthOfAMillimetre) {
  struct Case {
    const char* Number;
    TDatum Datum;
    bool Three;
    double Meridian;
  };
  // From a sheet of 5 km to one of 500 km, whose parallels bow by
  // kilometres: the densified ring must hold every one of them.
  const Case cases[] = {
      {"J50G003040", TDatum::Cgcs2000, true, 0},  {"J50G003040", TDatum::Beijing1954, false, 0},
      {"J50E001001", TDatum::Xian1980, true, 0},  {"J-50-[3]", TDatum::Cgcs2000, true, 0},
      {"J50", TDatum::Beijing1954, false, 0},      {"J50", TDatum::Cgcs2000, true, 117},
      {"N-46-A", TDatum::Cgcs2000, false, 93},     {"J50K00010001", TDatum::Cgcs2000, true, 0},
  };
  for (const Case& c : cases) {
    const TFrameRequest r = Standard(c.Number, c.Datum, c.Three, c.Meridian);
    const TFrameLayout layout = BuildFrameLayout(r);
    const std::vector<TPlanePoint>& ring = InnerFrame(layout).Points;
    const TGeoRect& g = *r.Standard;
    const double w = DMSToDegrees(g.MinLon), e = DMSToDegrees(g.MaxLon);
    const double s = DMSToDegrees(g.MinLat), n = DMSToDegrees(g.MaxLat);
    // The corners are the projected corners, as the projection gives them
    // for points of the sheet's own zone.
    const TGeoPoint corners[] = {{DegreesToDMS(w), DegreesToDMS(n)}, {DegreesToDMS(e), DegreesToDMS(n)},
                                 {DegreesToDMS(e), DegreesToDMS(s)}, {DegreesToDMS(w), DegreesToDMS(s)}};
    const double l0 = c.Meridian != 0 ? c.Meridian : CentralMeridianOf((w + e) / 2, c.Three);
    for (int i = 0; i < 4; ++i) {
      TPlanePoint p = GaussForward(c.Datum, corners[i], c.Three, l0);
      if (c.Meridian == 0) p.X -= ZoneNumberOf(l0, c.Three) * 1'000'000;
      EXPECT_NEAR(layout.InnerCorners[i].X, p.X, 0.001) << c.Number << " corner " << i;
      EXPECT_NEAR(layout.InnerCorners[i].Y, p.Y, 0.001) << c.Number << " corner " << i;
      EXPECT_EQ(std::count(ring.begin(), ring.end(), layout.InnerCorners[i]), 1) << c.Number;
    }
    // Every point of the four true edges lies within 0.1 mm on paper of the
    // drawn ring.
    const double tolerance = 0.1 * layout.MetresPerMm;
    double worst = 0;
    for (int k = 0; k <= 400; ++k) {
      const double f = k / 400.0;
      for (const TPlanePoint p : {FramePoint(r, w + f * (e - w), n), FramePoint(r, w + f * (e - w), s),
                                  FramePoint(r, w, s + f * (n - s)), FramePoint(r, e, s + f * (n - s))})
        worst = std::max(worst, DistanceToRing(p, ring));
    }
    EXPECT_LE(worst, tolerance) << c.Number << ": " << ring.size() << " vertices";
  }
}

TEST(FrameLayout, PlaneSheetsCarryCrossesEveryTenCentimetres) {
  struct Case {
    int Scale;
    TPlaneRange Extent;
    std::size_t Crosses;  // whole crosses inside the sheet
    std::vector<std::string> South;  // the labels along the south side, west to east
  };
  const std::vector<Case> cases = {
      // 50 x 40 cm at 1:500: lines every 50 m, 4 x 3 crosses inside.
      {10, {617250, 3597200, 617500, 3597400}, 12, {"617.25", "17.30", "17.35", "17.40", "17.45", "617.50"}},
      // 50 x 50 cm at 1:2,000: every 200 m.
      {8, {39617000, 3598000, 39618000, 3599000}, 16, {"39617.0", "17.2", "17.4", "17.6", "17.8", "39618.0"}},
      // 40 x 40 cm at 1:5,000: every 500 m.
      {7, {616000, 3596000, 618000, 3598000}, 9, {"616.0", "16.5", "17.0", "17.5", "618.0"}},
  };
  for (const Case& c : cases) {
    const TFrameLayout layout = BuildFrameLayout(Plane("x", c.Scale, c.Extent));
    EXPECT_EQ(layout.InnerCorners[0], (TPlanePoint{c.Extent.MinX, c.Extent.MaxY}));
    EXPECT_EQ(layout.InnerCorners[2], (TPlanePoint{c.Extent.MaxX, c.Extent.MinY}));
    std::size_t arms = 0;
    for (const TFramePolyline& l : layout.Lines)
      if (l.Layer == TFrameLayer::Grid && l.Points.size() == 2 &&
          std::hypot(l.Points[1].X - l.Points[0].X, l.Points[1].Y - l.Points[0].Y) > 9.99 * layout.MetresPerMm)
        ++arms;
    EXPECT_EQ(arms, 2 * c.Crosses) << c.Scale;
    EXPECT_EQ(FrameGridIntersections(layout, GridSpacing(c.Scale, false)).size(), c.Crosses);
    std::vector<std::pair<double, std::string>> south;
    for (const TFrameText& t : layout.Texts)
      if (t.Layer == TFrameLayer::Grid && t.AngleDeg == 0 && t.At.Y < c.Extent.MinY) south.emplace_back(t.At.X, t.Text);
    std::sort(south.begin(), south.end());
    std::vector<std::string> labels;
    for (const auto& s : south) labels.push_back(s.second);
    EXPECT_EQ(labels, c.South) << c.Scale;
  }
}

TEST(FrameLayout, StandardSheetsOfTenThousandDrawKilometreLines) {
  const TFrameLayout layout = BuildFrameLayout(Standard("J50G003040", TDatum::Cgcs2000, true));
  std::size_t lines = 0;
  for (const TFramePolyline& l : layout.Lines)
    if (l.Layer == TFrameLayer::Grid) ++lines;
  // 452 to 457 km east, 4416 to 4420 km north inside the sheet.
  EXPECT_EQ(lines, 6u + 5u);
  const std::vector<std::string> notes = TextsOn(layout, TFrameLayer::Notes);
  for (const char* t : {"J50G003040", "1:10 000", "116°26′15″", "116°30′00″", "39°52′30″", "39°55′00″",
                        "2000国家大地坐标系", "1985国家高程基准", "3°分带"})
    EXPECT_NE(std::find(notes.begin(), notes.end(), t), notes.end()) << t;
  const std::vector<std::string> table = TextsOn(layout, TFrameLayer::Neighbours);
  EXPECT_EQ(table, (std::vector<std::string>{"J50G002039", "J50G002040", "J50G002041", "J50G003039", "J50G003041",
                                             "J50G004039", "J50G004040", "J50G004041"}));
}

TEST(FrameLayout, TextsOfScalesAndAngles) {
  const std::pair<int, const char*> scales[] = {{10, "1:500"}, {8, "1:2 000"}, {6, "1:10 000"}, {0, "1:1 000 000"}};
  for (const auto& [index, text] : scales) EXPECT_EQ(ScaleText(index), text);
  const std::pair<double, const char*> angles[] = {
      {116.4375, "116°26′15″"}, {39.875, "39°52′30″"}, {40, "40°00′00″"}, {116.99999999, "117°00′00″"}};
  for (const auto& [deg, text] : angles) EXPECT_EQ(DmsText(deg), text);
}

TEST(FrameLayout, RefusesSheetsTheProjectionCannotDraw) {
  struct Case {
    TFrameRequest Request;
    const char* Message;
  };
  TFrameRequest neither;
  neither.Number = "x";
  const Case cases[] = {
      {Standard("J50", TDatum::Cgcs2000, true, 105), "超过 6°"},
      {Standard("J-50", TDatum::Beijing1954, false, 123), "超过 6°"},
      {Standard("V-50", TDatum::Cgcs2000, false), "纬度 84°"},
      {neither, "应为标准图幅或平面图幅之一"},
  };
  for (const Case& c : cases) {
    try {
      BuildFrameLayout(c.Request);
      ADD_FAILURE() << "no error for " << c.Message;
    } catch (const TInputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
  }
}

namespace {

constexpr const char* kEzdxfFrame = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print('audit', len(auditor.errors), len(auditor.fixes))
print('layers', ' '.join(sorted(l.dxf.name for l in doc.layers)))
msp = doc.modelspace()
for e in msp.query('POLYLINE[layer=="内图廓"]'):
    print('inner', len(e), ' '.join('%.4f,%.4f' % (v.dxf.location.x, v.dxf.location.y) for v in e.vertices))
for e in msp.query('POLYLINE[layer=="外图廓"]'):
    print('outer width', '%.3f' % e.dxf.default_start_width)
for e in msp.query('TEXT'):
    print('text', e.dxf.layer, e.dxf.text, '%.3f' % e.dxf.height)
)PY";

constexpr const char* kSvgPage = R"PY(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ns = '{http://www.w3.org/2000/svg}'
print('size', root.get('width'), root.get('height'), root.get('viewBox'))
for g in root.findall(ns + 'g'):
    print('group', g.get('id'), len(list(g)))
inner = root.find(ns + "g[@id='内图廓']/" + ns + 'polygon')
xs = [float(p.split(',')[0]) for p in inner.get('points').split()]
ys = [float(p.split(',')[1]) for p in inner.get('points').split()]
print('inner mm %.3f x %.3f' % (max(xs) - min(xs), max(ys) - min(ys)))
for t in root.iter(ns + 'text'):
    if t.text == sys.argv[2]:
        print('number', t.get('font-size'))
)PY";

}  // namespace

TEST(FrameWriters, DxfReadBackByEzdxfAndGdal) {
  TTempDir dir;
  TFrameRequest standard = Standard("J50G003040", TDatum::Cgcs2000, true);
  standard.Name = "海淀";
  const TFrameLayout a = BuildFrameLayout(standard);
  const TFrameLayout b = BuildFrameLayout(Plane("3597.20-617.25", 10, {617250, 3597200, 617500, 3597400}));
  const std::string path = dir / "frames.dxf";
  TFrameDxfWriter w(path);
  w.Add(a);
  w.Add(b);
  w.Commit();
  const auto r = RunPython(dir / "facts.py", kEzdxfFrame, Quote(path));
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(r.Output.find("audit 0 0\n"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("layers 0 Defpoints 内图廓 分度带 外图廓 接图表 方里网 注记 邻带方里网\n"), std::string::npos) << r.Output;
  // The ring of each sheet, its first vertex the upper-left corner, to the
  // millimetre the drawing keeps.
  const auto ringLine = [](const TFrameLayout& L) {
    std::string s = "inner " + std::to_string(InnerFrame(L).Points.size());
    for (const TPlanePoint& p : InnerFrame(L).Points)
      s += " " + FormatFixed(std::round(p.X * 1000) / 1000, 4) + "," + FormatFixed(std::round(p.Y * 1000) / 1000, 4);
    return s + "\n";
  };
  EXPECT_NE(r.Output.find(ringLine(a)), std::string::npos) << ringLine(a) << r.Output;
  EXPECT_NE(r.Output.find("inner 4 617250.0000,3597400.0000 617500.0000,3597400.0000 617500.0000,3597200.0000 "
                          "617250.0000,3597200.0000\n"),
            std::string::npos)
      << r.Output;
  // The outer frame is 1 mm wide on paper: 10 m at 1:10,000, 0.5 m at 1:500.
  EXPECT_NE(r.Output.find("outer width 10.000\n"), std::string::npos);
  EXPECT_NE(r.Output.find("outer width 0.500\n"), std::string::npos);
  // Texts in GBK come back as they were; heights are paper millimetres times the scale.
  EXPECT_NE(r.Output.find("text 注记 J50G003040 50.000\n"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("text 注记 海淀 70.000\n"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("text 注记 3597.20-617.25 2.500\n"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("text 接图表 J50G002039"), std::string::npos) << r.Output;

  const auto ogr = RunReader("ogrinfo -ro -al -q " + Quote(path));
  ASSERT_EQ(ogr.Status, 0) << ogr.Output;
  EXPECT_NE(ogr.Output.find("Layer (String) = 内图廓"), std::string::npos) << ogr.Output.substr(0, 2000);
  EXPECT_NE(ogr.Output.find("Text (String) = J50G003040"), std::string::npos);
}

TEST(FrameWriters, SvgPageOfTruePaperSize) {
  TTempDir dir;
  struct Case {
    TFrameLayout Layout;
    const char* Inner;  // the inner frame on the page (millimetres)
  };
  const Case cases[] = {
      {BuildFrameLayout(Plane("3597.20-617.25", 10, {617250, 3597200, 617500, 3597400})), "inner mm 500.000 x 400.000"},
      {BuildFrameLayout(Plane("3596-616", 7, {616000, 3596000, 618000, 3598000})), "inner mm 400.000 x 400.000"},
  };
  for (const Case& c : cases) {
    const std::string path = dir / "frame.svg";
    WriteFrameSvg(path, c.Layout);
    const auto r = RunPython(dir / "svg.py", kSvgPage, Quote(path) + " " + Quote(c.Layout.Number));
    ASSERT_EQ(r.Status, 0) << r.Output;
    const TFramePage page = FramePageOf(c.Layout);
    const std::string w = FormatShortest(std::round(page.WidthMm * 1000) / 1000);
    const std::string h = FormatShortest(std::round(page.HeightMm * 1000) / 1000);
    const std::string size = "size " + w + "mm " + h + "mm 0 0 " + w + " " + h + "\n";
    EXPECT_NE(r.Output.find(size), std::string::npos) << r.Output;
    EXPECT_GT(page.WidthMm, (c.Layout.Extent.MaxX - c.Layout.Extent.MinX) / c.Layout.MetresPerMm);
    EXPECT_NE(r.Output.find(c.Inner), std::string::npos) << r.Output;
    EXPECT_NE(r.Output.find("number 5"), std::string::npos) << r.Output;
    for (const char* layer : {"内图廓", "外图廓", "方里网", "注记", "接图表"})
      EXPECT_NE(r.Output.find(std::string("group ") + layer + " "), std::string::npos) << layer;
  }
}

TEST(FrameWriters, GbkRefusalNamesTheText) {
  TFrameRequest r = Plane("3597.20-617.25", 10, {617250, 3597200, 617500, 3597400});
  r.Notes = {"高程 \xF0\x9F\x98\x80"};  // an emoji GBK has no code for
  const auto refusal = FrameGbkRefusal(BuildFrameLayout(r));
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->find("U+1F600"), std::string::npos) << *refusal;
  r.Notes = {"1985国家高程基准"};
  EXPECT_FALSE(FrameGbkRefusal(BuildFrameLayout(r)));
}
