// Shapefiles: the tool's own writer gives the bytes of GDAL's Shapefile driver
// for the same sheets (the GIS module writes the reference beside it), on one
// thread and on several; the set is replaced whole, and what a Shapefile cannot
// hold is refused with an earlier set left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/scales.h"
#include "core/sheets.h"
#include "io/gis/gdal_export.h"
#include "io/output/sheet_driver.h"
#include "io/sinks/sinks.h"
#include "io/text/io_error.h"
#include "io_test_support.h"

namespace varnolix {
namespace {

namespace fs = std::filesystem;
using test::Slurp;
using test::Spit;
using test::TTempDir;

const char* const kParts[] = {".shp", ".shx", ".dbf", ".prj", ".cpg"};

struct TCase {
  const char* What;
  double West, South, East, North;
  int Scale = 6;
  bool NewStandard = true;
  TDatum Datum = TDatum::Beijing1954;
  bool Plane = false;       // the corners' plane geometry, on meridian 117
  bool SixDegree = false;
  double OmitX = 0, OmitY = 0;
  bool SheetArea = false;
  const char* Encoding = "gbk";
  unsigned Threads = 1;
};

TSheetJob JobOf(const TCase& C, const std::string& Output) {
  TSheetJob j;
  j.Output = Output;
  j.Projection = TProjectionSettings{!C.SixDegree, C.Datum, C.Plane ? 117.0 : 0.0};
  j.ScaleIndex = C.Scale;
  j.NewStandard = C.NewStandard;
  j.OmitX = C.OmitX;
  j.OmitY = C.OmitY;
  j.SheetArea = C.SheetArea;
  j.Encoding = C.Encoding;
  j.PlaneGeometry = C.Plane;
  return j;
}

void WriteStandard(const TCase& C, ISheetSink& Sink, const std::string& Output) {
  const TGeoRect rect{{C.West, 0, 0}, {C.South, 0, 0}, {C.East, 0, 0}, {C.North, 0, 0}};
  const TStandardMapUnions sheets =
      GenerateStandardSheets(rect, C.Scale, C.NewStandard, {!C.SixDegree, C.Datum, C.Plane ? 117.0 : 0.0});
  TStandardSheetList list(sheets, [](std::size_t) { return TSheetExtras{}; });
  TSheetJob job = JobOf(C, Output);
  list.Describe(job, job.Encoding == "utf-8");
  TSheetRun run;
  run.Threads = C.Threads;
  WriteSheets(list, Sink, job, run);
}

// Every part of the set at A equals that at B (both present or both absent).
void ExpectSameSet(const std::string& A, const std::string& B, const std::string& What) {
  for (const char* ext : kParts) {
    const fs::path a = fs::path(A).replace_extension(ext), b = fs::path(B).replace_extension(ext);
    ASSERT_EQ(fs::exists(a), fs::exists(b)) << What << " " << ext;
    if (fs::exists(a)) { EXPECT_TRUE(Slurp(a.string()) == Slurp(b.string())) << What << " " << ext; }
  }
}

TEST(Shapefile, TheBytesOfGdalsDriver) {
  // 1:5,000 sheets of 1° × 1° are 1,536: two blocks of the driver.
  const TCase cases[] = {
      {"new standard, degrees", 116, 39, 116.5, 39.3, 4},
      {"old standard", 116, 39, 116.5, 39.3, 4, false},
      {"UTF-8 table", 116, 39, 116.5, 39.3, 6, true, TDatum::Beijing1954, false, false, 0, 0, false, "utf-8"},
      {"plane geometry", 116, 39, 116.5, 39.3, 6, true, TDatum::Xian1980, true},
      {"six-degree zone less omitted amounts", 116, 39, 116.5, 39.3, 5, true, TDatum::Cgcs2000, true, true, 4e6,
       5e5},
      {"degrees less omitted amounts, sheet area", 100, 30, 101, 31, 3, true, TDatum::Cgcs2000, false, false, 3e6,
       0, true},
      {"1:1,000,000 across the equator and zones", 70, 0, 140, 56, 0},
      {"on four threads", 110, 30, 111, 31, 7, true, TDatum::Cgcs2000, false, false, 0, 0, false, "gbk", 4},
      {"plane geometry on four threads", 116, 39, 117, 40, 7, false, TDatum::Beijing1954, true, false, 0, 0, true,
       "utf-8", 4},
      {"no sheets", 116, 39, 116, 39, 6},
  };
  TTempDir dir;
  for (const TCase& c : cases) {
    const std::string ours = dir / "ours.shp", gdal = dir / "gdal.shp";
    WriteStandard(c, *NewShapefileSink(), ours);
    WriteStandard(c, *NewGdalSink(TGdalFormat::Shapefile), gdal);
    ExpectSameSet(ours, gdal, c.What);
  }
}

TEST(Shapefile, IndependentGridsAsGdalsDriverWritesThem) {
  struct TGridCase {
    const char* What;
    std::string Prefix;
    const char* Encoding;
    bool Mirrored = false;  // west and east swapped: counter-clockwise rings, which the driver turns
  } cases[] = {{"ASCII names", "A", "gbk"},
               {"Chinese names in GBK", "东区", "gbk"},
               {"in UTF-8", "东区", "utf-8"},
               {"counter-clockwise rings", "A", "gbk", true}};
  TTempDir dir;
  for (const TGridCase& c : cases) {
    const auto walk = [&](const std::function<void(const TCustomMapUnion&)>& Sheet) {
      for (int row = 0; row < 40; ++row)
        for (int col = 0; col < 40; ++col) {
          const double west = 500000.0 + 250 * col, east = west + 250;
          Sheet(TCustomMapUnion{c.Prefix + std::to_string(row + 1) + "-" + std::to_string(col + 1),
                                c.Mirrored ? east : west, 3000000.0 + 250 * row, c.Mirrored ? west : east,
                                3000250.0 + 250 * row});
        }
    };
    TSheetJob job;
    job.Columns = TSheetColumns::Custom;
    job.Encoding = c.Encoding;
    const std::string ours = dir / "ours.shp", gdal = dir / "gdal.shp";
    job.Output = ours;
    WriteSheets(walk, *NewShapefileSink(), job, TSheetRun{});
    job.Output = gdal;
    WriteSheets(walk, *NewGdalSink(TGdalFormat::Shapefile), job, TSheetRun{});
    ExpectSameSet(ours, gdal, c.What);
    EXPECT_FALSE(fs::exists(dir / "ours.prj")) << c.What;
  }
}

// A grid's set over a set of standard sheets that had a .prj and an index of
// another program: none of them stays beside the new files.
TEST(Shapefile, TheEarlierSetGoesWhole) {
  TTempDir dir;
  const std::string path = dir / "m.shp";
  WriteStandard(TCase{"earlier", 116, 39, 116.5, 39.3, 4}, *NewShapefileSink(), path);
  Spit(dir / "m.qix", "index");
  ASSERT_TRUE(fs::exists(dir / "m.prj"));
  TSheetJob job;
  job.Output = path;
  job.Columns = TSheetColumns::Custom;
  WriteSheets([](const auto& Sheet) { Sheet(TCustomMapUnion{"1-1", 0, 0, 10, 10}); }, *NewShapefileSink(), job,
              TSheetRun{});
  EXPECT_FALSE(fs::exists(dir / "m.prj"));
  EXPECT_FALSE(fs::exists(dir / "m.qix"));
  EXPECT_EQ(fs::file_size(dir / "m.shp"), 100u + 136u);
}

std::vector<std::string> Listing(const fs::path& Dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What a Shapefile cannot hold fails the export with a clear message, and the
// earlier set stays as it was, with nothing left beside it.
TEST(Shapefile, RefusalsLeaveTheEarlierSetAsItWas) {
  TTempDir dir;
  const std::string path = dir / "m.shp";
  WriteStandard(TCase{"earlier", 116, 39, 116.5, 39.3, 4}, *NewShapefileSink(), path);
  std::vector<std::string> before;
  for (const char* ext : kParts) before.push_back(Slurp(fs::path(path).replace_extension(ext).string()));
  const std::vector<std::string> listed = Listing(dir.Path());

  struct TRefusal {
    const char* What;
    std::string Name;
    const char* Encoding;
    std::uint64_t Count;  // as the job announces it
    bool Standard;
    const char* Says;
  } refusals[] = {
      {"a character GBK cannot hold", "\xF0\x9F\x98\x80" "1", "gbk", 0, false, "GBK 编码无法表示"},
      {"a number beyond 254 bytes", std::string(300, 'N'), "utf-8", 0, false, "254 字节"},
      // 16 million grid records of 136 bytes: a .shp of 2.2 GB.
      {".shp beyond 2 GB", "1-1", "gbk", 16'000'000, false, ".shp 文件将超过 Shapefile 的 2 GB 上限"},
      // 7 million standard sheets: a .shp of 0.95 GB but a table of 2.2 GB.
      {".dbf beyond 2 GB", "J50E001001", "gbk", 7'000'000, true, ".dbf 文件将超过 Shapefile 的 2 GB 上限"},
  };
  for (const TRefusal& r : refusals) {
    TSheetJob job;
    job.Output = path;
    job.Columns = r.Standard ? TSheetColumns::Sheet : TSheetColumns::Custom;
    job.Encoding = r.Encoding;
    std::unique_ptr<ISheetSink> sink = NewShapefileSink();
    try {
      if (r.Count > 0) {
        // The limit is refused on opening, before a file is made.
        job.Count = r.Count;
        job.LongestName = r.Name.size();
        sink->Open(job);
        sink->Abort();
        ADD_FAILURE() << r.What << ": accepted";
      } else {
        WriteSheets([&](const auto& Sheet) { Sheet(TCustomMapUnion{r.Name, 0, 0, 10, 10}); }, *sink, job,
                    TSheetRun{});
        ADD_FAILURE() << r.What << ": accepted";
      }
    } catch (const TIoError& e) {
      EXPECT_NE(std::string(e.what()).find(r.Says), std::string::npos) << r.What << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("m.shp"), std::string::npos) << r.What << ": " << e.what();
    }
    sink.reset();
    std::size_t i = 0;
    for (const char* ext : kParts)
      EXPECT_TRUE(Slurp(fs::path(path).replace_extension(ext).string()) == before[i++]) << r.What << " " << ext;
    EXPECT_EQ(Listing(dir.Path()), listed) << r.What;
  }
}

}  // namespace
}  // namespace varnolix
