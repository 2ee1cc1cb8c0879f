// The margin of a standard sheet's frame: the minute band and the
// neighbouring zone's kilometre ticks, their positions checked against PROJ's
// transverse Mercator; both read back from DXF by ezdxf and from SVG by an
// XML parser.
#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/angles.h"
#include "core/errors.h"
#include "core/numtext.h"
#include "external_reader.h"
#include "frame_test_support.h"
#include "io/formats/frame_writers.h"
#include "io/maps/frame_layout.h"
#include "io_test_support.h"

using namespace varnolix;
using varnolix::test::DistanceToRing;
using varnolix::test::Quote;
using varnolix::test::RunPython;
using varnolix::test::TTempDir;

namespace {

// PROJ's pipeline from one transverse Mercator plane to another (or to
// degrees, Lon/Lat first, when To is nullopt).
class TProjPipeline {
 public:
  TProjPipeline(const char* Ellipsoid, double FromL0, double FromFe, std::optional<double> ToL0, double ToFe) {
    ctx_ = proj_context_create();
    std::string def = "+proj=pipeline +step +inv +proj=tmerc +ellps=" + std::string(Ellipsoid) +
                      " +lon_0=" + FormatShortest(FromL0) + " +x_0=" + FormatShortest(FromFe) + " +k=1";
    if (ToL0)
      def += " +step +proj=tmerc +ellps=" + std::string(Ellipsoid) + " +lon_0=" + FormatShortest(*ToL0) +
             " +x_0=" + FormatShortest(ToFe) + " +k=1";
    else
      def += " +step +proj=unitconvert +xy_in=rad +xy_out=deg";
    pj_ = proj_create(ctx_, def.c_str());
  }
  ~TProjPipeline() {
    proj_destroy(pj_);
    proj_context_destroy(ctx_);
  }
  TProjPipeline(const TProjPipeline&) = delete;
  TProjPipeline& operator=(const TProjPipeline&) = delete;
  bool Ok() const { return pj_ != nullptr; }
  TPlanePoint operator()(TPlanePoint P) const {
    const PJ_COORD c = proj_trans(pj_, PJ_FWD, proj_coord(P.X, P.Y, 0, 0));
    return {c.enu.e, c.enu.n};
  }

 private:
  PJ_CONTEXT* ctx_ = nullptr;
  PJ* pj_ = nullptr;
};

const char* EllipsoidOf(TDatum D) {
  return D == TDatum::Beijing1954 ? "krass" : D == TDatum::Xian1980 ? "IAU76" : "GRS80";
}

TFrameRequest Sheet(const char* Number, TDatum Datum, bool Three, double Meridian = 0) {
  TFrameRequest r = StandardFrameRequest(Number, {Three, Datum, Meridian});
  r.NeighbourZoneGrid = true;
  return r;
}

// The true edges of a standard sheet, so finely sampled that distances to
// them hold to a micrometre on paper (the drawn ring keeps 0.05 mm).
std::vector<TPlanePoint> TrueRing(const TFrameRequest& R) {
  const TGeoRect& g = *R.Standard;
  const double w = DMSToDegrees(g.MinLon), e = DMSToDegrees(g.MaxLon);
  const double s = DMSToDegrees(g.MinLat), n = DMSToDegrees(g.MaxLat);
  std::vector<TPlanePoint> ring;
  constexpr int kSteps = 2000;
  for (int i = 0; i < kSteps; ++i) ring.push_back(FramePoint(R, w + (e - w) * i / kSteps, n));
  for (int i = 0; i < kSteps; ++i) ring.push_back(FramePoint(R, e, n - (n - s) * i / kSteps));
  for (int i = 0; i < kSteps; ++i) ring.push_back(FramePoint(R, e - (e - w) * i / kSteps, s));
  for (int i = 0; i < kSteps; ++i) ring.push_back(FramePoint(R, w, s + (n - s) * i / kSteps));
  return ring;
}

std::vector<const TFramePolyline*> LinesOn(const TFrameLayout& L, TFrameLayer Layer) {
  std::vector<const TFramePolyline*> v;
  for (const TFramePolyline& l : L.Lines)
    if (l.Layer == Layer) v.push_back(&l);
  return v;
}

std::vector<const TFrameText*> TextsOn(const TFrameLayout& L, TFrameLayer Layer) {
  std::vector<const TFrameText*> v;
  for (const TFrameText& t : L.Texts)
    if (t.Layer == Layer) v.push_back(&t);
  return v;
}

}  // namespace

TEST(FrameZoneGrid, TicksLieOnTheOtherZonesKilometreLinesAsProjPutsThem) {
  struct Case {
    const char* Number;
    TDatum Datum;
    bool Three;
    double Meridian;       // given central meridian, 0 for none
    double OwnL0, OtherL0;  // (degrees)
    double OtherFe;         // the other zone's false easting (metres)
  };
  const Case cases[] = {
      // 1:50,000 at the east edge of the 6° zone of 117°E, and at its west edge.
      {"J50E021024", TDatum::Cgcs2000, false, 0, 117, 123, 500'000},
      {"J50E021001", TDatum::Cgcs2000, false, 0, 117, 111, 500'000},
      // 1:10,000 in a 3° zone, 3.75′ from its east edge at 118°30′.
      {"J50G001071", TDatum::Cgcs2000, true, 0, 117, 120, 500'000},
      // A given zone meridian: the other zone's eastings carry its prefix.
      {"J50D001012", TDatum::Cgcs2000, false, 117, 117, 123, 21'500'000},
      // The old datums: their own series, PROJ's exact projection on their ellipsoids.
      {"J50E021024", TDatum::Beijing1954, false, 0, 117, 123, 500'000},
      {"J50G001072", TDatum::Xian1980, true, 0, 117, 120, 500'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Number);
    const TFrameRequest r = Sheet(c.Number, c.Datum, c.Three, c.Meridian);
    EXPECT_EQ(NeighbourZoneMeridian(r), c.OtherL0);
    const TFrameLayout layout = BuildFrameLayout(r);
    const double ownFe = c.Meridian != 0 ? (c.Three ? c.OwnL0 / 3 : (c.OwnL0 + 3) / 6) * 1e6 + 500'000 : 500'000;
    const TProjPipeline toOther(EllipsoidOf(c.Datum), c.OwnL0, ownFe, c.OtherL0, c.OtherFe);
    ASSERT_TRUE(toOther.Ok());
    const double spacing = GridSpacing(r.ScaleIndex, true);
    const std::vector<TPlanePoint> ring = TrueRing(r);
    const double k = layout.MetresPerMm;
    std::size_t eastings = 0, northings = 0;
    std::vector<std::pair<TPlanePoint, double>> ticks;  // the outer end and the line's value
    for (const TFramePolyline* l : LinesOn(layout, TFrameLayer::NeighbourZoneGrid)) {
      ASSERT_EQ(l->Points.size(), 2u);
      const TPlanePoint a = l->Points[0], b = l->Points[1];
      // A tick of an easting line runs north-south, of a northing line east-west.
      const bool easting = std::fabs(b.Y - a.Y) > std::fabs(b.X - a.X);
      ++(easting ? eastings : northings);
      const TPlanePoint pa = toOther(a), pb = toOther(b);
      const double va = easting ? pa.X : pa.Y, vb = easting ? pb.X : pb.Y;
      const double line = std::round(va / spacing) * spacing;
      EXPECT_NEAR(va, line, 0.001) << a.X << "," << a.Y;
      EXPECT_NEAR(vb, line, 0.001) << b.X << "," << b.Y;
      // From 9.5 to 11.5 mm outside the inner frame on paper.
      EXPECT_NEAR(DistanceToRing(a, ring) / k, 9.5, 0.01);
      EXPECT_NEAR(DistanceToRing(b, ring) / k, 11.5, 0.01);
      ticks.push_back({a, line});
    }
    EXPECT_GE(eastings, 2u);
    EXPECT_GE(northings, 2u);
    // Each label names the kilometres of its tick: the last two digits, or
    // the whole number.
    std::size_t labels = 0;
    bool note = false;
    for (const TFrameText* t : TextsOn(layout, TFrameLayer::NeighbourZoneGrid)) {
      if (t->Text.find("中央经线") != std::string::npos) {
        EXPECT_EQ(t->Text, "邻带方里网：中央经线 " + FormatShortest(c.OtherL0) + "°");
        note = true;
        continue;
      }
      ++labels;
      const auto nearest = std::min_element(ticks.begin(), ticks.end(), [&](const auto& x, const auto& y) {
        return std::hypot(x.first.X - t->At.X, x.first.Y - t->At.Y) < std::hypot(y.first.X - t->At.X, y.first.Y - t->At.Y);
      });
      ASSERT_NE(nearest, ticks.end());
      EXPECT_NEAR(std::hypot(nearest->first.X - t->At.X, nearest->first.Y - t->At.Y) / k, 1.5, 0.01);
      const double km = nearest->second / 1000;
      const int decimals = spacing >= 1000 ? 0 : 1;
      EXPECT_TRUE(t->Text == FormatFixed(km, decimals) || t->Text == FormatFixed(std::fmod(km, 100), decimals))
          << t->Text << " for " << km;
    }
    EXPECT_TRUE(note);
    EXPECT_GE(labels, ticks.size() / 2);
    EXPECT_LE(labels, ticks.size());
  }
}

TEST(FrameZoneGrid, OnlySheetsNearTheEdgeCarryIt) {
  struct Case {
    const char* Number;
    bool Three;
    std::optional<double> Other;
  };
  const Case cases[] = {
      {"J50E021012", false, std::nullopt},  // 116°45′ to 117°: the middle of the zone
      {"J50E021023", false, 123},           // 119°30′ to 119°45′: within 30′ of the edge at 120°
      {"J50E021022", false, std::nullopt},  // 119°15′ to 119°30′: its east side 30′ from the edge
      {"J50G001069", true, 120},            // 118°15′ to 118°18′45″ in the 3° zone of 117°
      {"J50G001068", true, std::nullopt},   // 118°11′15″ to 118°15′
      {"J50G001073", true, 117},            // 118°30′ onwards: the zone of 120°, at its west edge
  };
  for (const Case& c : cases) {
    const TFrameRequest r = Sheet(c.Number, TDatum::Cgcs2000, c.Three);
    EXPECT_EQ(NeighbourZoneMeridian(r), c.Other) << c.Number;
    const TFrameLayout layout = BuildFrameLayout(r);
    EXPECT_EQ(LinesOn(layout, TFrameLayer::NeighbourZoneGrid).empty(), !c.Other) << c.Number;
  }
  // Without the request nothing is drawn, even at the edge.
  TFrameRequest edge = Sheet("J50E021024", TDatum::Cgcs2000, false);
  edge.NeighbourZoneGrid = false;
  const TFrameLayout plain = BuildFrameLayout(edge);
  EXPECT_TRUE(LinesOn(plain, TFrameLayer::NeighbourZoneGrid).empty());
  EXPECT_TRUE(TextsOn(plain, TFrameLayer::NeighbourZoneGrid).empty());
}

TEST(FrameZoneGrid, RefusedWhereThereIsNoNeighbouringZone) {
  TFrameRequest plane;
  plane.Number = "3597.20-617.25";
  plane.ScaleIndex = 10;
  plane.Plane = TPlaneRange{617250, 3597200, 617500, 3597400};
  plane.NeighbourZoneGrid = true;
  const std::pair<TFrameRequest, const char*> cases[] = {
      {plane, "不是标准图幅"},
      {Sheet("J50", TDatum::Cgcs2000, false), "1:10万 及更大比例尺"},
      {Sheet("J50B001002", TDatum::Cgcs2000, false), "1:10万 及更大比例尺"},
      {Sheet("J50E021024", TDatum::Cgcs2000, false, 117.5), "117.5° 不是 6° 带的中央经线"},
      {Sheet("J50G001072", TDatum::Cgcs2000, true, 118), "118° 不是 3° 带的中央经线"},
  };
  for (const auto& [request, message] : cases) {
    try {
      BuildFrameLayout(request);
      ADD_FAILURE() << "no error for " << message;
    } catch (const TInputError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(request.Number), std::string::npos) << e.what();
    }
  }
}

TEST(FrameMinuteBand, BarsOfTheEvenMinutesEndOnWholeMinutesAsProjPutsThem) {
  struct Case {
    const char* Number;
    TDatum Datum;
    bool Three;
    double L0;
    std::size_t Bars;   // black minutes along the four sides
    std::size_t Ticks;  // 10″ ticks that are no whole minute
  };
  const Case cases[] = {
      // 119°45′ to 120°, 36°30′ to 36°40′: minutes 7185 to 7200 and 2190 to
      // 2200; 7 and 5 of them even; 75 and 50 ticks a side.
      {"J50E021024", TDatum::Cgcs2000, false, 117, 2 * 7 + 2 * 5, 2 * 75 + 2 * 50},
      // 116°26′15″ to 116°30′, 39°52′30″ to 39°55′: minutes 6986 (part), 6987
      // to 6989; 2392 (part), 2393, 2394 (part).
      {"J50G003040", TDatum::Beijing1954, true, 117, 2 * 2 + 2 * 2, 2 * (22 - 3) + 2 * (14 - 2)},
      // 1:250,000: 10″ of latitude is 1.2 mm on paper, no ticks.
      {"J50C001001", TDatum::Xian1980, false, 117, 2 * 45 + 2 * 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Number);
    const TFrameRequest r = StandardFrameRequest(c.Number, {c.Three, c.Datum, 0});
    const TFrameLayout layout = BuildFrameLayout(r);
    const TProjPipeline toDegrees(EllipsoidOf(c.Datum), c.L0, 500'000, std::nullopt, 0);
    ASSERT_TRUE(toDegrees.Ok());
    const TGeoRect& g = *r.Standard;
    const double w = DMSToDegrees(g.MinLon), e = DMSToDegrees(g.MaxLon);
    const double s = DMSToDegrees(g.MinLat), n = DMSToDegrees(g.MaxLat);
    const std::vector<TPlanePoint> ring = TrueRing(r);
    const double k = layout.MetresPerMm;
    std::size_t bars = 0, ticks = 0, edges = 0;
    for (const TFramePolyline* l : LinesOn(layout, TFrameLayer::MinuteBand)) {
      if (l->Closed) {
        // The outer edge of the band, 1 mm outside the inner frame; its
        // corners √2 mm from the frame's, where the sides meet square.
        ++edges;
        std::size_t corners = 0;
        for (const TPlanePoint& p : l->Points) {
          const double d = DistanceToRing(p, ring) / k;
          if (std::fabs(d - std::sqrt(2.0)) < 0.01) ++corners;
          else EXPECT_NEAR(d, 1.0, 0.01);
        }
        EXPECT_EQ(corners, 4u);
        continue;
      }
      if (l->WidthMm < 0.5) {
        ++ticks;
        ASSERT_EQ(l->Points.size(), 2u);
        EXPECT_NEAR(DistanceToRing(l->Points[0], ring) / k, 0, 0.01);
        EXPECT_NEAR(DistanceToRing(l->Points[1], ring) / k, 1.0, 0.01);
        continue;
      }
      ++bars;
      EXPECT_DOUBLE_EQ(l->WidthMm, 1.0);
      // A bar runs half a band outside the frame from one whole minute (or
      // corner) to the next, over an even minute.
      const TPlanePoint a = toDegrees(l->Points.front()), b = toDegrees(l->Points.back());
      const bool parallel = std::fabs(a.X - b.X) > std::fabs(a.Y - b.Y);
      for (const TPlanePoint& p : {a, b}) {
        const double v = parallel ? p.X : p.Y;
        const double minute = std::round(v * 60) / 60;
        const double nearest = std::min({std::fabs(v - minute), std::fabs(v - (parallel ? w : s)),
                                         std::fabs(v - (parallel ? e : n))});
        // To the millimetre on the ground.
        EXPECT_LT(nearest * 111'000 * (parallel ? std::cos(p.Y * M_PI / 180) : 1), 0.001) << v;
      }
      const double middle = parallel ? (a.X + b.X) / 2 : (a.Y + b.Y) / 2;
      EXPECT_EQ(static_cast<long long>(std::floor(middle * 60)) % 2, 0) << middle;
      for (const TPlanePoint& p : l->Points) EXPECT_NEAR(DistanceToRing(p, ring) / k, 0.5, 0.01);
    }
    EXPECT_EQ(edges, 1u);
    EXPECT_EQ(bars, c.Bars);
    EXPECT_EQ(ticks, c.Ticks);
  }
  // Plane sheets have no band.
  TFrameRequest plane;
  plane.Number = "x";
  plane.ScaleIndex = 10;
  plane.Plane = TPlaneRange{617250, 3597200, 617500, 3597400};
  EXPECT_TRUE(LinesOn(BuildFrameLayout(plane), TFrameLayer::MinuteBand).empty());
}

namespace {

constexpr const char* kEzdxfMargin = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print('audit', len(auditor.errors), len(auditor.fixes))
msp = doc.modelspace()
for layer in ('分度带', '邻带方里网'):
    lines = msp.query('POLYLINE[layer=="%s"]' % layer)
    print(layer, 'lines', len(lines), 'wide', sum(1 for e in lines if e.dxf.default_start_width > 0),
          'width', sorted(set('%.3f' % e.dxf.default_start_width for e in lines)))
    for t in msp.query('TEXT[layer=="%s"]' % layer):
        if '中央经线' in t.dxf.text:
            print(layer, 'note', t.dxf.text, '%.3f' % t.dxf.height)
)PY";

constexpr const char* kSvgMargin = R"PY(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ns = '{http://www.w3.org/2000/svg}'
for layer in ('分度带', '邻带方里网'):
    g = root.find(ns + "g[@id='%s']" % layer)
    lines = g.findall(ns + 'polyline')
    print(layer, 'lines', len(lines), 'butt', sum(1 for l in lines if l.get('stroke-linecap') == 'butt'),
          'texts', len(g.findall(ns + 'text')))
)PY";

}  // namespace

TEST(FrameWriters, MinuteBandAndNeighbourZoneGridOnTheirOwnLayers) {
  TTempDir dir;
  const TFrameLayout layout = BuildFrameLayout(Sheet("J50E021024", TDatum::Cgcs2000, false));
  const std::size_t bandLines = LinesOn(layout, TFrameLayer::MinuteBand).size();
  const std::size_t zoneLines = LinesOn(layout, TFrameLayer::NeighbourZoneGrid).size();
  const std::size_t zoneTexts = TextsOn(layout, TFrameLayer::NeighbourZoneGrid).size();
  ASSERT_GT(zoneLines, 0u);

  const std::string dxf = dir / "edge.dxf";
  TFrameDxfWriter w(dxf);
  w.Add(layout);
  w.Commit();
  const auto r = RunPython(dir / "margin.py", kEzdxfMargin, Quote(dxf));
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(r.Output.find("audit 0 0\n"), std::string::npos) << r.Output;
  // 1:50,000: the 24 bars of the band are 1 mm = 50 m wide, the rest hairlines.
  EXPECT_NE(r.Output.find("分度带 lines " + std::to_string(bandLines) + " wide 24 width ['0.000', '50.000']\n"),
            std::string::npos)
      << r.Output;
  EXPECT_NE(r.Output.find("邻带方里网 lines " + std::to_string(zoneLines) + " wide 0 width ['0.000']\n"),
            std::string::npos)
      << r.Output;
  EXPECT_NE(r.Output.find("邻带方里网 note 邻带方里网：中央经线 123° 150.000\n"), std::string::npos) << r.Output;

  const std::string svg = dir / "edge.svg";
  WriteFrameSvg(svg, layout);
  const auto x = RunPython(dir / "margin-svg.py", kSvgMargin, Quote(svg));
  ASSERT_EQ(x.Status, 0) << x.Output;
  // The closed edge of the band is a polygon; the bars end flat.
  EXPECT_NE(x.Output.find("分度带 lines " + std::to_string(bandLines - 1) + " butt 24 texts 0\n"), std::string::npos)
      << x.Output;
  EXPECT_NE(x.Output.find("邻带方里网 lines " + std::to_string(zoneLines) + " butt 0 texts " +
                          std::to_string(zoneTexts) + "\n"),
            std::string::npos)
      << x.Output;
}
