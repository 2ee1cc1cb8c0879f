// MapInfo MIF/MID: regions in degrees or in the plane, the sheet number as
// the attribute; big jobs are formatted in blocks on the worker threads.
#include <algorithm>
#include <optional>
#include <vector>

#include "core/angles.h"
#include "core/area.h"
#include "core/sheets.h"
#include "io/formats/mif.h"
#include "io/output/sheet_driver.h"
#include "io/sinks/sinks.h"
#include "io/text/text_file.h"

namespace varnolix {

namespace {

constexpr std::size_t kLeastNameWidth = 30;

// The plane extent of a box of degrees in the job's plane, shifted as the
// corners of Job's south-west sheet are (less the omitted amounts, taken off
// by the sink or before): the corners of strips across the box, one edge
// through the central meridian, where a parallel comes nearest the equator.
TPlaneRange PlaneExtentOf(const TPlaneRange& Degrees, const TSheetJob& Job) {
  TStandardMapUnion sw = *Job.SouthWest;
  ProjectCorners(sw, Job.Projection);
  const double shiftX = Job.SouthWest->LowerLeft.X - sw.LowerLeft.X, shiftY = Job.SouthWest->LowerLeft.Y - sw.LowerLeft.Y;
  const double cm = Job.Projection.Local ? Job.Projection.Local->CentralMeridian : Job.Projection.CentralMeridian;
  std::vector<double> lons;
  constexpr int kStrips = 16;
  for (int i = 0; i <= kStrips; ++i) lons.push_back(Degrees.MinX + (Degrees.MaxX - Degrees.MinX) * i / kStrips);
  if (cm > Degrees.MinX && cm < Degrees.MaxX) lons.push_back(cm);
  TPlaneRange r{1e300, 1e300, -1e300, -1e300};
  for (const double lon : lons) {
    TStandardMapUnion s;
    s.MinLon = s.MaxLon = DegreesToDMS(lon);
    s.MinLat = DegreesToDMS(Degrees.MinY);
    s.MaxLat = DegreesToDMS(Degrees.MaxY);
    ProjectCorners(s, Job.Projection);
    for (const TPlanePoint& p : {s.UpperLeft, s.LowerLeft}) {
      r.MinX = std::min(r.MinX, p.X + shiftX);
      r.MinY = std::min(r.MinY, p.Y + shiftY);
      r.MaxX = std::max(r.MaxX, p.X + shiftX);
      r.MaxY = std::max(r.MaxY, p.Y + shiftY);
    }
  }
  return r;
}

// The plane bounds: the south-west sheet less five of its widths and
// heights, the north-east one plus five of its (as PlaneMifBounds and
// CustomMifBounds find them in a gathered result). That holds a
// rectangle's grid; the sheets of a list or an area may lie beyond it, and
// MapInfo cannot keep a coordinate outside the bounds, so a side that the
// sheets cross goes out to five widths or heights beyond them.
std::optional<TPlaneRange> PlaneBounds(const TSheetJob& Job) {
  TPlaneRange r;
  double width = 0, height = 0;
  std::optional<TPlaneRange> extent;
  if (IsPlaneSheets(Job.Columns)) {
    if (!Job.FirstCustom || !Job.LastCustom) return std::nullopt;
    const TCustomMapUnion& first = *Job.FirstCustom;
    const TCustomMapUnion& last = *Job.LastCustom;
    r = TPlaneRange{first.MinX - 5 * (first.MaxX - first.MinX), first.MinY - 5 * (first.MaxY - first.MinY),
                    last.MaxX + 5 * (last.MaxX - last.MinX), last.MaxY + 5 * (last.MaxY - last.MinY)};
    width = first.MaxX - first.MinX;
    height = first.MaxY - first.MinY;
    extent = Job.Bounds;
  } else {
    if (!Job.SouthWest || !Job.NorthEast) return std::nullopt;
    const TStandardMapUnion& sw = *Job.SouthWest;
    const TStandardMapUnion& ne = *Job.NorthEast;
    r = TPlaneRange{sw.LowerLeft.X - 5 * (sw.LowerRight.X - sw.LowerLeft.X),
                    sw.LowerLeft.Y - 5 * (sw.UpperLeft.Y - sw.LowerLeft.Y),
                    ne.UpperRight.X + 5 * (ne.UpperRight.X - ne.UpperLeft.X),
                    ne.UpperRight.Y + 5 * (ne.UpperRight.Y - ne.LowerRight.Y)};
    width = sw.LowerRight.X - sw.LowerLeft.X;
    height = sw.UpperLeft.Y - sw.LowerLeft.Y;
    if (Job.Bounds) extent = PlaneExtentOf(*Job.Bounds, Job);
  }
  if (extent) {
    if (extent->MinX < r.MinX) r.MinX = extent->MinX - 5 * width;
    if (extent->MinY < r.MinY) r.MinY = extent->MinY - 5 * height;
    if (extent->MaxX > r.MaxX) r.MaxX = extent->MaxX + 5 * width;
    if (extent->MaxY > r.MaxY) r.MaxY = extent->MaxY + 5 * height;
  }
  return r;
}

TMifColumns ColumnsOf(const TSheetJob& Job) {
  if (Job.Columns == TSheetColumns::Area || Job.Columns == TSheetColumns::CustomArea) return TMifColumns::Area;
  return Job.SheetArea && !IsPlaneSheets(Job.Columns) ? TMifColumns::SheetArea : TMifColumns::Number;
}

// The values after 图幅号 of a sheet of Job; S as the job gave it.
std::optional<TMifValues> ValuesOf(const TSheetJob& Job, const TStandardMapUnion* S, const TSheetExtras& E) {
  switch (ColumnsOf(Job)) {
    case TMifColumns::Area: return TMifValues{SheetPlaceText(E.Place), E.SheetArea, E.PartArea};
    case TMifColumns::SheetArea: return TMifValues{{}, SheetTheoreticalArea(Job.Projection.Datum, *S), 0};
    case TMifColumns::Number: break;
  }
  return std::nullopt;
}

class TMifBlocks final : public ISheetBlockFormatter {
 public:
  TMifBlocks(TMifBlockFormatter Formatter, const TSheetJob& Job) : Formatter_(std::move(Formatter)), Job_(Job) {}
  void Add(const TStandardMapUnion& S, const TSheetExtras& E, TSheetBlock& B) override {
    const std::optional<TMifValues> v = ValuesOf(Job_, &S, E);
    Formatter_.Add(LessOmitted(S, Job_.OmitX, Job_.OmitY), B.Main, B.Side, Index(B), v ? &*v : nullptr);
  }
  void Add(const TCustomMapUnion& S, TSheetBlock& B) override { Formatter_.Add(S, B.Main, B.Side, Index(B)); }

 private:
  // The sheet's index in the whole job, which names its .mid line.
  std::uint64_t Index(const TSheetBlock& B) {
    if (&B != Block_ || B.First != First_) {
      Block_ = &B;
      First_ = B.First;
      Next_ = B.First;
    }
    return Next_++;
  }
  TMifBlockFormatter Formatter_;
  const TSheetJob& Job_;
  const TSheetBlock* Block_ = nullptr;
  std::uint64_t First_ = 0, Next_ = 0;
};

class TMifSink final : public ISheetSink {
 public:
  explicit TMifSink(bool Plane) : Plane_(Plane) {}
  void Open(const TSheetJob& Job) override {
    Job_ = Job;
    const bool custom = IsPlaneSheets(Job.Columns);
    std::optional<TPlaneRange> bounds;
    if (Plane_) {
      bounds = PlaneBounds(Job);
      if (!bounds) throw TIoError("无法导出平面坐标 MIF 文件 " + Job.Output + "：没有图幅，无法确定坐标范围");
    }
    if (!Job.FirstNonGbkName.empty()) {
      TGbkConverter converter;
      std::string gbk;
      converter.ToGbk(Job.FirstNonGbkName, gbk);
      throw TIoError("无法写入文件 " + MidFileName(Job.Output) + "：图幅号 " + VisibleText(Job.FirstNonGbkName) + " " +
                     converter.RefusalText(Job.FirstNonGbkName));
    }
    const TMifWriter::TForm form = custom ? TMifWriter::TForm::Custom
                                   : Plane_ ? TMifWriter::TForm::Plane
                                            : TMifWriter::TForm::Geodetic;
    Writer_.emplace(Job.Output, form, bounds.value_or(TPlaneRange{}),
                    std::max(kLeastNameWidth, Job.LongestGbkName), ColumnsOf(Job));
  }
  void Add(const TStandardMapUnion& S, const TSheetExtras& E) override {
    const std::optional<TMifValues> v = ValuesOf(Job_, &S, E);
    if (Job_.OmitX == 0 && Job_.OmitY == 0) return Writer_->Add(S, v ? &*v : nullptr);
    Writer_->Add(LessOmitted(S, Job_.OmitX, Job_.OmitY), v ? &*v : nullptr);
  }
  void Add(const TCustomMapUnion& S) override { Writer_->Add(S); }
  void Add(const TCustomMapUnion& S, const TSheetExtras& E) override {
    const std::optional<TMifValues> v = ValuesOf(Job_, nullptr, E);
    Writer_->Add(S, v ? &*v : nullptr);
  }
  std::unique_ptr<ISheetBlockFormatter> NewBlockFormatter() override {
    return std::make_unique<TMifBlocks>(Writer_->BlockFormatter(), Job_);
  }
  void AddBlock(const TSheetBlock& B) override { Writer_->AddBlock(B.Main.View(), B.Side.View(), B.Sheets); }
  void Commit() override { Writer_->Commit(); }
  void Abort() noexcept override { Writer_.reset(); }
  std::vector<std::string> Replaces(const std::string& Output) const override { return {Output, MidFileName(Output)}; }

 private:
  bool Plane_;
  TSheetJob Job_;
  std::optional<TMifWriter> Writer_;
};

}  // namespace

std::unique_ptr<ISheetSink> NewMifSink(bool Plane) { return std::make_unique<TMifSink>(Plane); }

}  // namespace varnolix
