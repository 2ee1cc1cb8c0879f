// KML (io/formats/kml.h): standard sheets in longitude and latitude, their
// table as each Placemark's data; big jobs are formatted in blocks on the
// worker threads.
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "core/angles.h"
#include "core/area.h"
#include "core/parse.h"
#include "core/scales.h"
#include "io/formats/kml.h"
#include "io/output/output_file.h"
#include "io/output/sheet_driver.h"
#include "io/sinks/sinks.h"

namespace varnolix {

namespace {

// Outside an area a sheet may carry its area (--sheet-area).
bool SheetAreaField(const TSheetJob& Job) { return Job.SheetArea && Job.Columns != TSheetColumns::Area; }

TKmlLayout LayoutOf(const TSheetJob& Job) {
  TKmlLayout layout;
  layout.File = Job.Output;
  layout.Layer = KmlLayerName(WriteTargetOf(Job.Output));
  // The sheet table's columns after the number, which names the Placemark.
  std::vector<std::string> fields = SplitString(kStandardFields, ',');
  layout.Fields.assign(fields.begin() + 1, fields.end());
  if (SheetAreaField(Job)) layout.Fields.push_back("图幅理论面积");
  layout.TextFields = 2;
  layout.AreaColumns = Job.Columns == TSheetColumns::Area;
  layout.Multi = Job.Clip;
  layout.MoveVertex = Job.MoveVertex;
  return layout;
}

void Format(const TKmlFormatter& Kml, const TSheetJob& Job, const TStandardMapUnion& Sheet, const TSheetExtras& E,
            TByteBuffer& Out) {
  const bool omit = Job.OmitX != 0 || Job.OmitY != 0;
  TStandardMapUnion lessOmitted;
  const TStandardMapUnion& s = omit ? (lessOmitted = LessOmitted(Sheet, Job.OmitX, Job.OmitY)) : Sheet;
  TKmlSheet k;
  k.Sheet = &s;
  k.Texts = {ScaleAt(Job.ScaleIndex).Ratio, Job.NewStandard ? "新" : "旧"};
  const double numbers[12] = {DMSToDegrees(s.MinLon), DMSToDegrees(s.MinLat), DMSToDegrees(s.MaxLon),
                              DMSToDegrees(s.MaxLat), s.UpperLeft.X,          s.UpperLeft.Y,
                              s.UpperRight.X,         s.UpperRight.Y,         s.LowerRight.X,
                              s.LowerRight.Y,         s.LowerLeft.X,          s.LowerLeft.Y};
  std::copy(std::begin(numbers), std::end(numbers), std::begin(k.Numbers));
  if (SheetAreaField(Job)) k.Numbers[k.NumberCount++] = SheetTheoreticalArea(Job.Projection.Datum, s);
  if (Job.Columns == TSheetColumns::Area) {
    k.Place = SheetPlaceText(E.Place);
    k.SheetArea = E.SheetArea;
    k.PartArea = E.PartArea;
    k.Part = E.Part;
  }
  Kml.Placemark(k, Out);
}

[[noreturn]] void NoPlaneSheets() { throw std::logic_error("KML holds no independent-grid sheets"); }

class TKmlBlocks final : public ISheetBlockFormatter {
 public:
  TKmlBlocks(const TKmlFormatter& Kml, const TSheetJob& Job) : Kml_(Kml), Job_(Job) {}
  void Add(const TStandardMapUnion& S, const TSheetExtras& E, TSheetBlock& B) override {
    Format(Kml_, Job_, S, E, B.Main);
  }
  void Add(const TCustomMapUnion&, TSheetBlock&) override { NoPlaneSheets(); }

 private:
  const TKmlFormatter& Kml_;
  const TSheetJob& Job_;
};

class TKmlSink final : public ISheetSink {
 public:
  void Open(const TSheetJob& Job) override {
    if (IsPlaneSheets(Job.Columns)) NoPlaneSheets();
    Job_ = Job;
    Kml_.emplace(LayoutOf(Job));
    File_.emplace(Job.Output);
    File_->Write(TKmlFormatter::Header());
  }
  void Add(const TStandardMapUnion& S, const TSheetExtras& E) override {
    Start();
    Format(*Kml_, Job_, S, E, File_->Buffer());
    File_->Drain();
  }
  void Add(const TCustomMapUnion&) override { NoPlaneSheets(); }
  std::unique_ptr<ISheetBlockFormatter> NewBlockFormatter() override {
    return std::make_unique<TKmlBlocks>(*Kml_, Job_);
  }
  void AddBlock(const TSheetBlock& B) override {
    if (B.Sheets == 0) return;
    Start();
    File_->Write(B.Main.View());
  }
  void Commit() override {
    File_->Write(Kml_->Closing(Started_));
    File_->Commit();
  }
  void Abort() noexcept override { File_.reset(); }

 private:
  // The layer's schema and folder open with its first sheet.
  void Start() {
    if (Started_) return;
    Started_ = true;
    File_->Write(Kml_->Opening());
  }
  TSheetJob Job_;
  std::optional<TKmlFormatter> Kml_;
  std::optional<TOutputFile> File_;
  bool Started_ = false;
};

}  // namespace

std::unique_ptr<ISheetSink> NewKmlSink() { return std::make_unique<TKmlSink>(); }

}  // namespace varnolix
