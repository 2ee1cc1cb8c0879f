// The sheet table as an .xls or .xlsx workbook, row by row.
#include <memory>

#include "core/area.h"
#include "io/formats/workbook_export.h"
#include "io/output/sheet_driver.h"
#include "io/sinks/sinks.h"

namespace varnolix {

namespace {

class TWorkbookSink final : public ISheetSink {
 public:
  explicit TWorkbookSink(TWorkbookKind Kind) : Kind_(Kind) {}
  void Open(const TSheetJob& Job) override {
    Job_ = Job;
    const bool custom = IsPlaneSheets(Job.Columns);
    const std::string_view title = custom ? kXlsTitleCustom : DatumInfo(Job.Projection.Datum).WorkbookTitle;
    const std::string_view header = Job.Columns == TSheetColumns::Custom       ? kXlsCustomHeader
                                    : Job.Columns == TSheetColumns::CustomArea ? kXlsCustomAreaHeader
                                    : Job.Columns == TSheetColumns::Area       ? kXlsAreaHeader
                                    : Job.SheetArea                            ? kXlsSheetAreaHeader
                                                                               : kXlsStandardHeader;
    Table_ = std::make_unique<TSheetTable>(Job.Output, Kind_, title, header, Job.Count);
  }
  void Add(const TStandardMapUnion& S, const TSheetExtras& E) override {
    const TStandardMapUnion s = LessOmitted(S, Job_.OmitX, Job_.OmitY);
    if (Job_.Columns == TSheetColumns::Area) return Table_->Add(s, SheetPlaceText(E.Place), E.SheetArea, E.PartArea);
    if (Job_.SheetArea) return Table_->Add(s, SheetTheoreticalArea(Job_.Projection.Datum, S));
    Table_->Add(s);
  }
  void Add(const TCustomMapUnion& S) override { Table_->Add(S); }
  void Add(const TCustomMapUnion& S, const TSheetExtras& E) override {
    if (Job_.Columns == TSheetColumns::CustomArea) return Table_->Add(S, SheetPlaceText(E.Place), E.SheetArea, E.PartArea);
    Table_->Add(S);
  }
  void Commit() override { Table_->Commit(); }
  void Abort() noexcept override { Table_.reset(); }

 private:
  TWorkbookKind Kind_;
  TSheetJob Job_;
  std::unique_ptr<TSheetTable> Table_;
};

}  // namespace

std::unique_ptr<ISheetSink> NewWorkbookSink(TWorkbookKind Kind) { return std::make_unique<TWorkbookSink>(Kind); }

}  // namespace varnolix
