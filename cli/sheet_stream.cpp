#include "cli/sheet_stream.h"

#include <optional>
#include <stdexcept>

#include "cli/output.h"
#include "cli/encodings.h"
#include "core/angles.h"
#include "core/area.h"
#include "core/datum.h"
#include "io/formats/mif.h"
#include "io/formats/workbook_export.h"
#include "io/output/ordered_pool.h"

namespace varnolix::cli {

namespace {

// One worker's share: some 200 KiB of CSV or MIF. All blocks in flight (two
// per thread) then take a few megabytes.
constexpr std::uint64_t kBlockSheets = 1024;

// The sheet's CSV row: its columns less the omitted amounts.
class TCsvSink final : public TSheetSink {
 public:
  TCsvSink(TCsvWriter& Csv, const TSheetOptions& O) : Csv_(Csv), O_(O) {}
  void BeginGrid(std::size_t, std::size_t) override {}
  void Sheet(const TStandardMapUnion& S) override {
    WriteStandardColumns(Csv_, S, O_.OmitX, O_.OmitY);
    if (O_.SheetArea) Csv_.Number(SheetTheoreticalArea(O_.Projection.Datum, S));
    Csv_.EndLine();
  }

 private:
  TCsvWriter& Csv_;
  const TSheetOptions& O_;
};

class TGeoJsonSink final : public TSheetSink {
 public:
  explicit TGeoJsonSink(TGeoJsonWriter& Json) : Json_(Json) {}
  void BeginGrid(std::size_t, std::size_t) override {}
  void Sheet(const TStandardMapUnion& S) override {
    Json_.Polygon(S.Name, DMSToDegrees(S.MinLon), DMSToDegrees(S.MinLat), DMSToDegrees(S.MaxLon),
                  DMSToDegrees(S.MaxLat));
  }

 private:
  TGeoJsonWriter& Json_;
};

// The corners as the window stores them: less the omitted amounts.
void Omit(TStandardMapUnion& S, double OmitX, double OmitY) {
  for (TPlanePoint* p : {&S.UpperLeft, &S.UpperRight, &S.LowerRight, &S.LowerLeft}) {
    p->X -= OmitX;
    p->Y -= OmitY;
  }
}

class TMifSink final : public TSheetSink {
 public:
  TMifSink(TMifBlockFormatter& Formatter, TByteBuffer& Mif, TByteBuffer& Mid, std::uint64_t First,
           const TSheetOptions& O)
      : Formatter_(Formatter), Mif_(Mif), Mid_(Mid), Index_(First), O_(O) {}
  void BeginGrid(std::size_t, std::size_t) override {}
  void Sheet(const TStandardMapUnion& S) override {
    if (O_.OmitX == 0 && O_.OmitY == 0) {
      Formatter_.Add(S, Mif_, Mid_, Index_++);
      return;
    }
    Sheet_ = S;
    Omit(Sheet_, O_.OmitX, O_.OmitY);
    Formatter_.Add(Sheet_, Mif_, Mid_, Index_++);
  }

 private:
  TMifBlockFormatter& Formatter_;
  TByteBuffer& Mif_;
  TByteBuffer& Mid_;
  std::uint64_t Index_;
  const TSheetOptions& O_;
  TStandardMapUnion Sheet_;
};

// A block of sheets [First, Last) and the bytes made of it.
struct TSheetBlock {
  std::uint64_t First = 0;
  std::uint64_t Last = 0;
  TByteBuffer Out;
  TByteBuffer Mid;                            // MIF only
  std::optional<TMifBlockFormatter> Formatter;  // MIF only, one per block slot
};

// Runs Format over the grid in blocks on Threads threads and hands each
// block to Write in order.
template <typename TFormat, typename TWrite>
void InBlocks(const TStandardGrid& Grid, unsigned Threads, TProgress& Progress, TFormat&& Format, TWrite&& Write) {
  std::uint64_t next = 0;
  const std::uint64_t count = Grid.Count();
  RunOrdered<TSheetBlock>(
      Threads,
      [&](TSheetBlock& B) {
        if (next >= count) return false;
        B.First = next;
        B.Last = std::min(count, next + kBlockSheets);
        next = B.Last;
        return true;
      },
      [&](TSheetBlock& B) {
        B.Out.Clear();
        B.Mid.Clear();
        Format(B);
      },
      [&](TSheetBlock& B) {
        Write(B);
        Progress.Add(B.Last - B.First);
      });
}

void WriteCsv(const TSheetOptions& O, const TStandardGrid& Grid, unsigned Threads, TProgress& Progress) {
  TOutputFile out(O.Output);
  out.SetEncoding(CsvEncoding(O.Encoding));
  out.Write(std::string(kStandardColumns) + (O.SheetArea ? ",图幅理论面积" : "") + "\n");
  if (Threads <= 1) {
    TCsvWriter csv(out);
    TCsvSink sink(csv, O);
    for (std::uint64_t first = 0; first < Grid.Count(); first += kBlockSheets) {
      Grid.Walk(first, first + kBlockSheets, sink);
      Progress.Add(std::min(kBlockSheets, Grid.Count() - first));
    }
  } else {
    InBlocks(
        Grid, Threads, Progress,
        [&](TSheetBlock& B) {
          TCsvWriter csv(B.Out);
          TCsvSink sink(csv, O);
          Grid.Walk(B.First, B.Last, sink);
        },
        [&](TSheetBlock& B) { out.Write(B.Out.View()); });
  }
  out.Commit();
}

void WriteGeoJson(const TSheetOptions& O, const TStandardGrid& Grid, unsigned Threads, TProgress& Progress) {
  TOutputFile out(O.Output);
  out.Write(GeoJsonOpening(O.Projection.Datum));
  if (Threads <= 1) {
    TGeoJsonWriter json(out);
    TGeoJsonSink sink(json);
    for (std::uint64_t first = 0; first < Grid.Count(); first += kBlockSheets) {
      Grid.Walk(first, first + kBlockSheets, sink);
      Progress.Add(std::min(kBlockSheets, Grid.Count() - first));
    }
  } else {
    InBlocks(
        Grid, Threads, Progress,
        [&](TSheetBlock& B) {
          TGeoJsonWriter json(B.Out, B.First == 0);
          TGeoJsonSink sink(json);
          Grid.Walk(B.First, B.Last, sink);
        },
        [&](TSheetBlock& B) { out.Write(B.Out.View()); });
  }
  out.Write(kGeoJsonClosing);
  out.Commit();
}

// The plane bounds of the MIF from the grid's outer sheets: the south-west
// sheet (the last of the first column) and the north-east one (the first of
// the last column), as PlaneMifBounds finds them in a gathered result.
TPlaneRange PlaneBounds(const TSheetOptions& O, const TStandardGrid& Grid) {
  TStandardMapUnions outer(2);
  outer[0].push_back(Grid.SheetAt(Grid.Rows() - 1));
  outer[1].push_back(Grid.SheetAt((Grid.Columns() - 1) * static_cast<std::uint64_t>(Grid.Rows())));
  for (auto& column : outer) Omit(column[0], O.OmitX, O.OmitY);
  return *PlaneMifBounds(outer);
}

void WriteMif(const TSheetOptions& O, const TStandardGrid& Grid, unsigned Threads, TProgress& Progress) {
  const bool plane = O.Format == "mif-plane";
  if (plane && Grid.Count() == 0)
    throw TIoError("无法导出平面坐标 MIF 文件 " + O.Output + "：没有图幅，无法确定坐标范围");
  // Standard sheet numbers are short ASCII: the column keeps its least width.
  TMifWriter writer(O.Output, plane ? TMifWriter::TForm::Plane : TMifWriter::TForm::Geodetic,
                    plane ? PlaneBounds(O, Grid) : TPlaneRange{});
  InBlocks(
      Grid, Threads, Progress,
      [&](TSheetBlock& B) {
        if (!B.Formatter) B.Formatter.emplace(writer.BlockFormatter());
        TMifSink sink(*B.Formatter, B.Out, B.Mid, B.First, O);
        Grid.Walk(B.First, B.Last, sink);
      },
      [&](TSheetBlock& B) { writer.AddBlock(B.Out.View(), B.Mid.View(), B.Last - B.First); });
  writer.Commit();
}

// Row by row into the workbook (a .xlsx holds at most about a million rows,
// formatted by the workbook library itself: one thread).
void WriteWorkbook(const TSheetOptions& O, const TStandardGrid& Grid, TProgress& Progress) {
  TSheetTable table(O.Output, O.Format == "xls" ? TWorkbookKind::Xls : TWorkbookKind::Xlsx,
                    DatumInfo(O.Projection.Datum).WorkbookTitle, kXlsStandardHeader, Grid.Count());
  class TRows final : public TSheetSink {
   public:
    TRows(TSheetTable& Table, const TSheetOptions& O) : Table_(Table), O_(O) {}
    void BeginGrid(std::size_t, std::size_t) override {}
    void Sheet(const TStandardMapUnion& S) override {
      Sheet_ = S;
      Omit(Sheet_, O_.OmitX, O_.OmitY);
      Table_.Add(Sheet_);
    }

   private:
    TSheetTable& Table_;
    const TSheetOptions& O_;
    TStandardMapUnion Sheet_;
  } rows(table, O);
  for (std::uint64_t first = 0; first < Grid.Count(); first += kBlockSheets) {
    Grid.Walk(first, first + kBlockSheets, rows);
    Progress.Add(std::min(kBlockSheets, Grid.Count() - first));
  }
  table.Commit();
}

}  // namespace

unsigned ThreadsFor(const TSheetOptions& O, std::uint64_t Items) {
  if (Items <= kThreadedFromItems) return 1;
  return O.Threads == 0 ? HardwareThreads() : O.Threads;
}

void WriteStandardGrid(const TSheetOptions& O, const TStandardGrid& Grid, TProgress& Progress) {
  const unsigned threads = ThreadsFor(O, Grid.Count());
  if (O.Format == "csv") return WriteCsv(O, Grid, threads, Progress);
  if (O.Format == "geojson") return WriteGeoJson(O, Grid, threads, Progress);
  if (O.Format == "mif" || O.Format == "mif-plane") return WriteMif(O, Grid, threads, Progress);
  if (O.Format == "xls" || O.Format == "xlsx") return WriteWorkbook(O, Grid, Progress);
  // The GIS, DXF and SVG files take their own road (WriteGisGrid); a format
  // that reaches this point would otherwise be written as nothing.
  throw std::logic_error("WriteStandardGrid: no writer for format " + O.Format);
}

}  // namespace varnolix::cli
