// The driver and the sinks of the format table: the same bytes on one thread
// and on many, and nothing of an earlier output lost when a job fails, is
// cancelled or is refused.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/errors.h"
#include "io/output/sheet_driver.h"
#include "io/sinks/format_table.h"
#include "io_test_support.h"

namespace varnolix {
namespace {

using test::Slurp;
using test::Spit;
using test::TTempDir;

// 1536 sheets of 1:5000 in one degree: two blocks of the driver.
const TStandardGrid& Grid() {
  static const TStandardGrid grid = [] {
    TProjectionSettings p;
    p.Datum = TDatum::Cgcs2000;
    p.CentralMeridian = 117;
    return TStandardGrid({{116, 0, 0}, {39, 0, 0}, {117, 0, 0}, {40, 0, 0}}, 7, true, p);
  }();
  return grid;
}

TSheetJob JobFor(const std::string& Output) {
  TSheetJob job;
  job.Output = Output;
  job.Projection = {true, TDatum::Cgcs2000, 117};
  job.ScaleIndex = 7;
  job.OmitX = 39'000'000;
  TStandardGridSheets(Grid()).Describe(job);
  return job;
}

// The grid, failing at sheet FailAt.
class TFailingSheets final : public IStandardSheets {
 public:
  explicit TFailingSheets(std::uint64_t FailAt) : FailAt_(FailAt) {}
  std::uint64_t Count() const override { return Grid().Count(); }
  void Walk(std::uint64_t First, std::uint64_t Last, IStandardSheetVisitor& Visit) const override {
    if (Last > FailAt_) throw std::runtime_error("坏图幅");
    TStandardGridSheets(Grid()).Walk(First, Last, Visit);
  }

 private:
  std::uint64_t FailAt_;
};

void Write(const std::string& Format, const IStandardSheets& Sheets, const TSheetJob& Job, const TSheetRun& Run) {
  const std::unique_ptr<ISheetSink> sink = NewSheetSink(*FormatNamed(Format));
  WriteSheets(Sheets, *sink, Job, Run);
}

TEST(SheetDriver, ManyThreadsWriteTheBytesOfOne) {
  ASSERT_GT(Grid().Count(), kSheetBlockSize);
  const struct {
    std::string Format, Extension, Side;  // Side: the second file of the set
  } cases[] = {{"csv", ".csv", ""},        {"geojson", ".geojson", ""}, {"mif-plane", ".mif", ".mid"},
               {"dxf-plane", ".dxf", ""}, {"svg", ".svg", ""},         {"xls", ".xls", ""},
               {"kml", ".kml", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Format);
    TTempDir dir;
    std::vector<std::string> files[2];
    for (const unsigned threads : {1u, 4u}) {
      // The same name in two folders: a KML layer is named by its file.
      const std::filesystem::path folder = dir / ("t" + std::to_string(threads));
      std::filesystem::create_directory(folder);
      const std::string out = (folder / ("sheets" + c.Extension)).string();
      TSheetRun run;
      run.Threads = threads;
      std::uint64_t done = 0;
      run.Progress = [&](std::uint64_t N) { done += N; };
      Write(c.Format, TStandardGridSheets(Grid()), JobFor(out), run);
      EXPECT_EQ(done, Grid().Count());
      files[threads > 1].push_back(Slurp(out));
      if (!c.Side.empty()) files[threads > 1].push_back(Slurp(out.substr(0, out.size() - 4) + c.Side));
    }
    ASSERT_EQ(files[0].size(), files[1].size());
    for (std::size_t i = 0; i < files[0].size(); ++i) {
      EXPECT_GT(files[0][i].size(), 10'000u);
      EXPECT_TRUE(files[0][i] == files[1][i]) << "file " << i;
    }
  }
}

// Formats of one file and of a set: the earlier output is left as it was
// and nothing else is left beside it.
const char* const kSomeFormats[][2] = {{"csv", ".csv"}, {"geojson", ".geojson"}, {"mif", ".mif"},
                                       {"xlsx", ".xlsx"}, {"dxf", ".dxf"},        {"svg", ".svg"},
                                       {"shp", ".shp"},   {"gpkg", ".gpkg"},  {"kml", ".kml"}};

TEST(SheetDriver, AFailureOrACancelLeavesTheEarlierOutputWhole) {
  for (const auto& f : kSomeFormats) {
    for (const unsigned threads : {1u, 3u}) {
      for (const bool cancel : {false, true}) {
        SCOPED_TRACE(std::string(f[0]) + " threads " + std::to_string(threads) + (cancel ? " cancel" : " failure"));
        TTempDir dir;
        const std::string out = dir / (std::string("earlier") + f[1]);
        Spit(out, "earlier");
        TSheetRun run;
        run.Threads = threads;
        std::atomic<bool> stop{false};
        run.Cancel = &stop;
        run.Progress = [&](std::uint64_t) { stop = cancel; };
        if (cancel) {
          EXPECT_THROW(Write(f[0], TStandardGridSheets(Grid()), JobFor(out), run), TSheetJobCancelled);
        } else {
          EXPECT_THROW(Write(f[0], TFailingSheets(1500), JobFor(out), run), std::runtime_error);
        }
        EXPECT_EQ(Slurp(out), "earlier");
        EXPECT_EQ(test::NamesIn(dir.Path()), std::vector<std::string>{std::string("earlier") + f[1]});
      }
    }
  }
}

TEST(SheetDriver, TheSheetLimitIsCheckedBeforeAnythingIsOpened) {
  TTempDir dir;
  TSheetRun run;
  run.MaxSheets = 1000;
  EXPECT_THROW(Write("csv", TStandardGridSheets(Grid()), JobFor(dir / "a.csv"), run), TSheetLimitError);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(SheetDriver, AnIndependentGridIsCheckedBeforeItsSinkOpens) {
  TTempDir dir;
  TSheetJob job;
  job.Output = dir / "g.mif";
  job.Columns = TSheetColumns::Custom;
  const auto sink = NewSheetSink(*FormatNamed("mif-plane"));
  // Refused by its walk: nothing is made.
  EXPECT_THROW(WriteSheets([](const auto&) { throw std::runtime_error("范围无效"); }, *sink, job, {}),
               std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  // Walked twice, written once: the plane bounds come from the first pass.
  int walks = 0;
  WriteSheets(
      [&](const std::function<void(const TCustomMapUnion&)>& Sheet) {
        ++walks;
        for (int i = 0; i < 3; ++i) Sheet({"G" + std::to_string(i), 100.0 * i, 0, 100.0 * i + 100, 100});
      },
      *sink, job, {});
  EXPECT_EQ(walks, 2);
  const std::string mid = Slurp(dir / "g.mid");
  EXPECT_NE(mid.find("G2"), std::string::npos);
  EXPECT_NE(Slurp(dir / "g.mif").find("Bounds (-500, -500) (800, 600)"), std::string::npos) << Slurp(dir / "g.mif");
}

}  // namespace
}  // namespace varnolix
