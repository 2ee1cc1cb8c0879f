// CSV: a header line, then one line per sheet; big jobs are formatted in
// blocks on the worker threads.
#include <optional>
#include <stdexcept>

#include "core/angles.h"
#include "io/sinks/sinks.h"
#include "io/sinks/text_tables.h"

namespace varnolix {

namespace {

constexpr std::string_view kCustomColumns = "图幅号,最小X,最小Y,最大X,最大Y";
constexpr std::string_view kAreaColumns = ",位置,图幅理论面积,范围内面积";

std::string Header(const TSheetJob& Job) {
  switch (Job.Columns) {
    case TSheetColumns::Custom:
      return std::string(kCustomColumns) + "\n";
    case TSheetColumns::CustomArea:
      return std::string(kCustomColumns) + std::string(kAreaColumns) + "\n";
    case TSheetColumns::Area:
      return std::string(kStandardColumns) + std::string(kAreaColumns) + "\n";
    case TSheetColumns::SourceNumber:
      return "原图幅号," + std::string(kStandardColumns) + (Job.SheetArea ? ",图幅理论面积" : "") + "\n";
    case TSheetColumns::SourcePoint:
      return "经度,纬度," + std::string(kStandardColumns) + (Job.SheetArea ? ",图幅理论面积" : "") + "\n";
    case TSheetColumns::Sheet:
      break;
  }
  return std::string(kStandardColumns) + (Job.SheetArea ? ",图幅理论面积" : "") + "\n";
}

void Row(TCsvWriter& Csv, const TSheetJob& Job, const TStandardMapUnion& S, const TSheetExtras& E) {
  if (Job.Columns == TSheetColumns::SourceNumber && !E.Source.empty()) Csv.Text(E.Source);
  if (Job.Columns == TSheetColumns::SourcePoint) Csv.Number(DMSToDegrees(E.Point.Lon)).Number(DMSToDegrees(E.Point.Lat));
  WriteStandardColumns(Csv, S, Job.OmitX, Job.OmitY);
  if (Job.Columns == TSheetColumns::Area) {
    Csv.Text(SheetPlaceText(E.Place)).Number(E.SheetArea).Number(E.PartArea);
  } else if (Job.SheetArea) {
    Csv.Number(SheetTheoreticalArea(Job.Projection.Datum, S));
  }
  Csv.EndLine();
}

void Row(TCsvWriter& Csv, const TCustomMapUnion& S, const TSheetExtras* Area = nullptr) {
  Csv.Text(S.Name).Number(S.MinX).Number(S.MinY).Number(S.MaxX).Number(S.MaxY);
  if (Area) Csv.Text(SheetPlaceText(Area->Place)).Number(Area->SheetArea).Number(Area->PartArea);
  Csv.EndLine();
}

class TCsvBlocks final : public ISheetBlockFormatter {
 public:
  explicit TCsvBlocks(const TSheetJob& Job) : Job_(Job) {}
  void Add(const TStandardMapUnion& S, const TSheetExtras& E, TSheetBlock& B) override {
    TCsvWriter csv(B.Main);
    Row(csv, Job_, S, E);
  }
  void Add(const TCustomMapUnion& S, TSheetBlock& B) override {
    TCsvWriter csv(B.Main);
    Row(csv, S);
  }

 private:
  const TSheetJob& Job_;
};

class TCsvSink final : public ISheetSink {
 public:
  void Open(const TSheetJob& Job) override {
    Job_ = Job;
    File_.emplace(Job.Output);
    File_->SetEncoding(CsvEncoding(Job.Encoding));
    File_->Write(Header(Job));
    Csv_.emplace(*File_);
  }
  void Add(const TStandardMapUnion& S, const TSheetExtras& E) override { Row(*Csv_, Job_, S, E); }
  void Add(const TCustomMapUnion& S) override { Row(*Csv_, S); }
  void Add(const TCustomMapUnion& S, const TSheetExtras& E) override {
    Row(*Csv_, S, Job_.Columns == TSheetColumns::CustomArea ? &E : nullptr);
  }
  std::unique_ptr<ISheetBlockFormatter> NewBlockFormatter() override {
    return std::make_unique<TCsvBlocks>(Job_);
  }
  void AddBlock(const TSheetBlock& B) override { File_->Write(B.Main.View()); }
  void Commit() override { File_->Commit(); }
  void Abort() noexcept override {
    Csv_.reset();
    File_.reset();
  }

 private:
  TSheetJob Job_;
  std::optional<TOutputFile> File_;
  std::optional<TCsvWriter> Csv_;
};

}  // namespace

std::unique_ptr<ISheetSink> NewCsvSink() { return std::make_unique<TCsvSink>(); }

}  // namespace varnolix
