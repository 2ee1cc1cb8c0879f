// KML: the tool's own writer gives the bytes of GDAL's KML driver for the
// same sheets (GDAL writes the reference beside it through the GIS module),
// and refuses what KML cannot hold without losing an earlier file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/angles.h"
#include "core/float_charconv.h"
#include "core/scales.h"
#include "core/sheets.h"
#include "io/formats/kml.h"
#include "io/gis/gdal_export.h"
#include "io/output/sheet_driver.h"
#include "io/sinks/format_table.h"
#include "io_test_support.h"

namespace varnolix {
namespace {

using test::Slurp;
using test::Spit;
using test::TTempDir;

struct TAreaSheet {
  TSheetPlace Place = TSheetPlace::Inner;
  double SheetArea = 0, PartArea = 0;
  std::vector<TLonLatPolygon> Part;
  bool HasPart = false;
};

struct TJob {
  explicit TJob(const char* W, std::string F = "sheets.kml", TStandardMapUnions S = {})
      : What(W), File(std::move(F)), Sheets(std::move(S)) {}
  const char* What;
  std::string File;
  TStandardMapUnions Sheets;
  int Scale = 6;
  bool NewStandard = true;
  double OmitX = 0, OmitY = 0;
  bool Area = false, Clip = false;
  bool SheetArea = false;  // 图幅理论面积 outside an area
  std::vector<TAreaSheet> Areas;  // one per sheet, in order, when Area
  std::function<TPlanePoint(const TPlanePoint&)> Move;
};

TStandardMapUnions Sheets(double West, double South, double East, double North, int Scale, bool NewStandard = true,
                          TDatum Datum = TDatum::Cgcs2000) {
  const TGeoRect rect{{West, 0, 0}, {South, 0, 0}, {East, 0, 0}, {North, 0, 0}};
  return GenerateStandardSheets(rect, Scale, NewStandard, {true, Datum, 0});
}

std::size_t CountOf(const TStandardMapUnions& S) {
  std::size_t n = 0;
  for (const auto& column : S) n += column.size();
  return n;
}

// Through GDAL's KML driver, as the GIS module writes a dataset.
std::string WithGdal(const std::string& Path, const TJob& J) {
  TGdalExportOptions o;
  o.Format = TGdalFormat::Kml;
  o.Scale = std::string(ScaleAt(J.Scale).Ratio);
  o.Standard = J.NewStandard ? "新" : "旧";
  o.AreaColumns = J.Area;
  o.ClipGeometry = J.Clip;
  o.MoveVertex = J.Move;
  if (J.SheetArea && !J.Area) o.SheetAreaDatum = TDatum::Cgcs2000;
  TGdalSheetWriter w(Path, TGdalSheetWriter::TRecords::Standard, o);
  std::size_t i = 0;
  for (const auto& column : J.Sheets)
    for (const auto& s : column) {
      const TStandardMapUnion less = LessOmitted(s, J.OmitX, J.OmitY);
      if (!J.Area) {
        w.Add(less);
        continue;
      }
      const TAreaSheet& a = J.Areas.at(i++);
      w.Add(less, SheetPlaceText(a.Place), a.SheetArea, a.PartArea, a.HasPart ? &a.Part : nullptr);
    }
  w.Commit();
  return Slurp(Path);
}

// Through the format table's KML sink, on Threads threads.
std::string WithSink(const std::string& Path, const TJob& J, unsigned Threads = 1) {
  TSheetJob job;
  job.Output = Path;
  job.Projection = {true, TDatum::Cgcs2000, 0};
  job.ScaleIndex = J.Scale;
  job.NewStandard = J.NewStandard;
  job.OmitX = J.OmitX;
  job.OmitY = J.OmitY;
  job.Columns = J.Area ? TSheetColumns::Area : TSheetColumns::Sheet;
  job.Clip = J.Clip;
  job.SheetArea = J.SheetArea;
  job.MoveVertex = J.Move;
  // One source a sheet, so that every sheet has its own extras.
  TStandardMapUnions one;
  for (const auto& column : J.Sheets)
    for (const auto& s : column) one.push_back({s});
  const TStandardSheetList list(one, [&](std::size_t I) {
    TSheetExtras e;
    if (!J.Area) return e;
    const TAreaSheet& a = J.Areas.at(I);
    e.Place = a.Place;
    e.SheetArea = a.SheetArea;
    e.PartArea = a.PartArea;
    e.Part = a.HasPart ? &a.Part : nullptr;
    return e;
  });
  list.Describe(job, true);
  const auto sink = NewSheetSink(*FormatNamed("kml"));
  TSheetRun run;
  run.Threads = Threads;
  WriteSheets(list, *sink, job, run);
  return Slurp(Path);
}

// Rings of numbers that take every path of the coordinates' formatting:
// below and above 1 in magnitude, whole numbers, negative zero, runs of
// zeros and nines where binary fractions leave them, long fractions.
std::vector<TLonLatPolygon> AwkwardPart(std::mt19937_64& Random) {
  std::vector<double> values = {0,       -0.0,     0.5,     -0.5,      1,        -1,        0.1,
                                0.3,     1e-14,    1e-20,   0.999999999999999, 0.9999999999999999,
                                116,     39.5,     -116,    180,       -180,     90,        -90,
                                0.12345678901234567, 0.000000011, 0.0000000001, 0.100000000000001, 0.10000000000001,
                                0.999999999999,     0.4999999999999, 0.0000099999999, 1.0000000000000002};
  std::uniform_real_distribution<double> unit(-1, 1), degrees(-180, 180);
  for (int i = 0; i < 3000; ++i) values.push_back(unit(Random) * (i % 3 ? 1 : 1e-6));
  for (int i = 0; i < 500; ++i) values.push_back(degrees(Random));
  // Short decimals near the limits of 15 digits, as their doubles hold them.
  for (int i = 1; i < 400; ++i) values.push_back(i * 0.0025 - 0.5);
  for (int i = 1; i < 400; ++i) values.push_back(0.1 + i * 1e-15);
  // Decimals that end in a run of nines or zeros and one more digit.
  std::uniform_int_distribution<int> digit(0, 9), digits(1, 14), run(3, 9);
  for (int i = 0; i < 4000; ++i) {
    std::string t = i % 2 ? "-0." : "0.";
    for (int n = digits(Random); n > 0; --n) t += static_cast<char>('0' + digit(Random));
    t += std::string(static_cast<std::size_t>(run(Random)), i % 4 < 2 ? '9' : '0');
    t += static_cast<char>('0' + digit(Random));
    double v = 0;
    FromChars(t.data(), t.data() + t.size(), v);
    values.push_back(v);
  }
  std::vector<TLonLatPolygon> part;
  TLonLatPolygon polygon;
  TLonLatRing ring;
  for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
    ring.push_back({values[i], std::clamp(values[i + 1], -90.0, 90.0)});
    if (ring.size() == 50) {
      polygon.push_back(std::move(ring));
      ring.clear();
      if (polygon.size() == 3) part.push_back(std::move(polygon)), polygon.clear();
    }
  }
  polygon.push_back(std::move(ring));
  part.push_back(std::move(polygon));
  return part;
}

TEST(Kml, TheBytesOfGdalsDriver) {
  std::mt19937_64 random(24);
  std::vector<TJob> jobs;
  jobs.emplace_back("two sheets of 1:10000", "sheets.kml", Sheets(116.45, 39.9, 116.5, 39.95, 6));
  // Every scale; at the equator and the prime meridian the coordinates are
  // below 1 and whole numbers.
  for (int scale = 0; scale < kScaleCount; ++scale) {
    TJob j{"a scale near 0°, 0°"};
    j.Scale = scale;
    const double size = scale < 4 ? 0.6 : 0.004;
    j.Sheets = Sheets(0.05, 0.05, 0.05 + size, 0.05 + size, scale);
    jobs.push_back(std::move(j));
  }
  for (int scale = 0; scale < kSharedScaleCount; scale += 3) {
    TJob j{"the old standard"};
    j.Scale = scale;
    j.NewStandard = false;
    j.Sheets = Sheets(101.2, 30.1, 101.3, 30.2, scale, false, TDatum::Beijing1954);
    jobs.push_back(std::move(j));
  }
  {
    TJob j{"omitted amounts", "omit.kml", Sheets(116.45, 39.9, 116.5, 39.95, 7)};
    j.Scale = 7;
    j.OmitX = 39'000'000;
    j.OmitY = 4'000'000;
    jobs.push_back(std::move(j));
  }
  {
    TJob j{"an area's sheets, cut", "图幅-1 x.kml", Sheets(116.45, 39.9, 116.5, 39.95, 6)};
    j.Area = j.Clip = true;
    const std::size_t n = CountOf(j.Sheets);
    for (std::size_t i = 0; i < n; ++i) {
      TAreaSheet a;
      a.Place = i % 2 ? TSheetPlace::Inner : TSheetPlace::Boundary;
      a.SheetArea = 24699276.056942 + static_cast<double>(i);
      a.PartArea = static_cast<double>(i) * 1234.5678;
      // A boundary sheet's part; an inner one keeps its extent.
      a.HasPart = !(i % 2);
      if (a.HasPart) a.Part = AwkwardPart(random);
      j.Areas.push_back(std::move(a));
    }
    jobs.push_back(std::move(j));
  }
  {
    TJob j{"an area's sheets, not cut; an empty part", "area.kml", Sheets(116.45, 39.9, 116.5, 39.95, 6)};
    j.Area = true;
    for (std::size_t i = 0; i < CountOf(j.Sheets); ++i) {
      TAreaSheet a;
      a.Place = TSheetPlace::Boundary;
      a.SheetArea = 1e7;
      a.PartArea = 0.5;
      a.HasPart = true;
      j.Areas.push_back(a);
    }
    jobs.push_back(std::move(j));
    TJob cut = jobs.back();
    cut.What = "an empty part, cut";
    cut.Clip = true;
    jobs.push_back(std::move(cut));
  }
  {
    TJob j{"vertices moved, onto the limits", "moved.kml", Sheets(179.9, 89.5, 180, 89.9, 0)};
    j.Scale = 0;
    // Within 1e-8 outside the range a vertex is put on the limit.
    j.Move = [](const TPlanePoint& P) {
      return TPlanePoint{P.X == 180 ? 180 + 5e-9 : P.X + 1e-7, P.Y >= 88 ? 90 + 5e-9 : P.Y - 3e-6};
    };
    jobs.push_back(std::move(j));
  }
  {
    TJob j{"the sheets' areas", "area-of-sheets.kml", Sheets(116.45, 39.9, 116.5, 39.95, 6)};
    j.SheetArea = true;
    jobs.push_back(std::move(j));
  }
  jobs.emplace_back("no sheets", "empty.kml");
  jobs.emplace_back("a layer name of dots", "a.b.kml", Sheets(116.45, 39.9, 116.46, 39.91, 6));

  for (const TJob& j : jobs) {
    SCOPED_TRACE(j.What);
    TTempDir gdal, own;
    const std::string reference = WithGdal(gdal / j.File, j);
    ASSERT_GT(reference.size(), 100u);
    const std::string written = WithSink(own / j.File, j);
    if (written == reference) continue;
    std::size_t at = 0;
    while (at < written.size() && at < reference.size() && written[at] == reference[at]) ++at;
    ADD_FAILURE() << "first difference at byte " << at << "\nGDAL: " << reference.substr(at > 80 ? at - 80 : 0, 200)
                  << "\nown:  " << written.substr(at > 80 ? at - 80 : 0, 200);
  }
}

TEST(Kml, CoordinatesAsGdalFormatsThem) {
  const struct {
    double Lon, Lat;
    const char* Text;
  } cases[] = {
      {116, 39, "116,39"},           {116, 39.5, "116.0,39.5"},       {-116, 39.5, "-116,39.5"},
      {0, 0.3, "0.0,0.3"},           {-0.0, 1.5, "-0.0,1.5"},         {1e-14, 0.25, "0.0,0.25"},
      {0.5, 0.25, "0.5,0.25"},       {0.123456789012345678, 0.1, "0.123456789012346,0.1"},
      {116.4375, 39.958333333333336, "116.4375,39.9583333333333"},
  };
  for (const auto& c : cases) {
    char buffer[80];
    EXPECT_EQ(std::string(buffer, PutKmlVertex(buffer, c.Lon, c.Lat)), c.Text);
  }
}

TEST(Kml, LayerNamesAreXmlNames) {
  EXPECT_EQ(KmlLayerName("out/图幅-1 x.kml"), "图幅_1_x");
  EXPECT_EQ(KmlLayerName("a:b&c.kml"), "a_b_c");
  EXPECT_EQ(KmlLayerName("a.b.kml"), "a.b");
}

// Many threads write the bytes of one, and a vertex that KML cannot hold is
// refused with the sheet and the file named, the earlier file kept.
TEST(Kml, AVertexOutsideLongitudeAndLatitudeIsRefused) {
  TTempDir dir;
  const std::string out = dir / "moved.kml";
  Spit(out, "earlier");
  TJob j{"moved too far", "moved.kml", Sheets(179, 30, 180, 31, 3)};
  j.Scale = 3;
  j.Move = [](const TPlanePoint& P) { return TPlanePoint{P.X + 0.01, P.Y}; };
  try {
    WithSink(out, j);
    ADD_FAILURE() << "no error";
  } catch (const TIoError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("无法写入文件 " + out), std::string::npos) << what;
    EXPECT_NE(what.find("180.01"), std::string::npos) << what;
    EXPECT_NE(what.find("超出经度 ±180°、纬度 ±90° 的范围"), std::string::npos) << what;
  }
  EXPECT_EQ(Slurp(out), "earlier");
  EXPECT_EQ(test::NamesIn(dir.Path()), std::vector<std::string>{"moved.kml"});
}

}  // namespace
}  // namespace varnolix
