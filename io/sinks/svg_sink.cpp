// The index map as an SVG picture: the sheets as they come, the request
// drawn over them at the end.
#include <memory>

#include "core/datum.h"
#include "core/scales.h"
#include "io/maps/index_map.h"
#include "io/text/io_error.h"
#include "io/maps/svg_index_map.h"
#include "io/sinks/sinks.h"

namespace varnolix {

namespace {

class TSvgBlocks final : public ISheetBlockFormatter {
 public:
  explicit TSvgBlocks(TSvgBlockFormatter Formatter) : Formatter_(Formatter) {}
  void Add(const TStandardMapUnion& S, const TSheetExtras&, TSheetBlock& B) override { Put(Formatter_.Add(S, Text_), B); }
  void Add(const TCustomMapUnion& S, TSheetBlock& B) override { Put(Formatter_.Add(S, Text_), B); }

 private:
  void Put(bool Labelled, TSheetBlock& B) {
    if (!Labelled) ++B.Tally;
    B.Main.Append(Text_);
    Text_.clear();
  }
  TSvgBlockFormatter Formatter_;
  std::string Text_;
};

class TSvgSink final : public ISheetSink {
 public:
  void Open(const TSheetJob& Job) override {
    if (!Job.Bounds) throw TIoError("结果中没有图幅，无法绘制索引图");
    TIndexMapRequest r;
    r.Bounds = *Job.Bounds;
    r.Area = Job.Area;
    r.Points = Job.Points;
    r.Outlines = Job.Outlines;
    if (IsPlaneSheets(Job.Columns)) {
      r.Units = TIndexMapRequest::TUnits::Metres;
      r.Subtitle = "独立坐标系";
      r.SheetWidth = Job.SheetWidth;
      r.SheetHeight = Job.SheetHeight;
    } else {
      r.Units = TIndexMapRequest::TUnits::Degrees;
      r.Subtitle = IndexMapSubtitle(DatumInfo(Job.Projection.Datum).Name, Job.ScaleIndex, Job.NewStandard);
      r.SheetWidth = ScaleAt(Job.ScaleIndex).CellLonSec / 3600;
      r.SheetHeight = ScaleAt(Job.ScaleIndex).CellLatSec / 3600;
    }
    Frame_ = std::make_unique<TIndexMapFrame>(r);
    Writer_ = std::make_unique<TSvgIndexMapWriter>(Job.Output, *Frame_);
  }
  void Add(const TStandardMapUnion& S, const TSheetExtras&) override { Writer_->Add(S); }
  void Add(const TCustomMapUnion& S) override { Writer_->Add(S); }
  std::unique_ptr<ISheetBlockFormatter> NewBlockFormatter() override {
    return std::make_unique<TSvgBlocks>(Writer_->BlockFormatter());
  }
  void AddBlock(const TSheetBlock& B) override { Writer_->AddBlock(B.Main.View(), B.Sheets, B.Tally); }
  void Commit() override { Writer_->Commit(); }
  void Abort() noexcept override {
    Writer_.reset();
    Frame_.reset();
  }

 private:
  std::unique_ptr<TIndexMapFrame> Frame_;
  std::unique_ptr<TSvgIndexMapWriter> Writer_;
};

}  // namespace

std::unique_ptr<ISheetSink> NewSvgSink() { return std::make_unique<TSvgSink>(); }

}  // namespace varnolix
