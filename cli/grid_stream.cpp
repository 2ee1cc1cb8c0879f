#include "cli/grid_stream.h"

#include <memory>
#include <optional>
#include <string>

#include "cli/encodings.h"
#include "cli/output.h"
#include "io/formats/workbook_export.h"

namespace varnolix::cli {

namespace {

class TGridWriter final : public TCustomSheetSink {
 public:
  TGridWriter(const TSheetOptions& O, TProgress& Progress) : O_(O), Progress_(Progress) {}

  void BeginGrid(std::uint64_t Rows, std::uint64_t Columns) override {
    const std::uint64_t count = Rows * Columns;
    Progress_.SetTotal(count);
    if (O_.Format == "csv") {
      File_.emplace(O_.Output);
      File_->SetEncoding(CsvEncoding(O_.Encoding));
      File_->Write("图幅号,最小X,最小Y,最大X,最大Y\n");
      Csv_.emplace(*File_);
      return;
    }
    Table_ = std::make_unique<TSheetTable>(O_.Output, O_.Format == "xls" ? TWorkbookKind::Xls : TWorkbookKind::Xlsx,
                                           kXlsTitleCustom, kXlsCustomHeader, count);
  }
  void Sheet(const TCustomMapUnion& S) override {
    if (Csv_) {
      Csv_->Text(S.Name).Number(S.MinX).Number(S.MinY).Number(S.MaxX).Number(S.MaxY);
      Csv_->EndLine();
    } else {
      Table_->Add(S);
    }
    if (++Pending_ == 4096) {
      Progress_.Add(Pending_);
      Pending_ = 0;
    }
  }
  void Commit() {
    Progress_.Add(Pending_);
    if (File_) return File_->Commit();
    if (Table_) Table_->Commit();
  }

 private:
  const TSheetOptions& O_;
  TProgress& Progress_;
  std::optional<TOutputFile> File_;
  std::optional<TCsvWriter> Csv_;
  std::unique_ptr<TSheetTable> Table_;
  std::uint64_t Pending_ = 0;
};

}  // namespace

bool IsStreamedCustomFormat(const TSheetOptions& O) {
  return O.Format == "csv" || O.Format == "xls" || O.Format == "xlsx";
}

void WriteCustomGridStreamed(const TSheetOptions& O, TProgress& Progress,
                             const std::function<TCustomGridRefusal(TCustomSheetSink&)>& Walk) {
  TGridWriter writer(O, Progress);
  const TCustomGridRefusal refusal = Walk(writer);
  if (refusal != TCustomGridRefusal::None) throw TBadInput(std::string(CustomGridRefusalText(refusal)));
  writer.Commit();
}

}  // namespace varnolix::cli
