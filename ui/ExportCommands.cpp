#include "ui/ExportCommands.h"

#include <QFile>
#include <algorithm>
#include <new>

#include "io/formats/mif.h"
#include "io/formats/workbook_export.h"
#include "ui/Dialogs.h"
#include "ui/FileChooser.h"
#include "ui/LongWork.h"
#include "ui/WindowPage.h"

namespace varnolix {

namespace {

const QString kMifFilter = QStringLiteral("MapInfo 交换格式（*.mif）|*.mif");
const QString kXlsFilter = QStringLiteral("Microsoft Excel 工作簿（*.xls）|*.xls|Excel 工作簿（*.xlsx）|*.xlsx");


// Every sheet into Out (a MIF pair or a workbook), then the file put in
// place unless cancelled.
template <class TWriter, class Rows>
void WriteSheets(TWriter& Out, const Rows& Sheets, TProgress& P) {
  std::size_t N = 0;
  for (const auto& Row : Sheets)
    for (const auto& Sheet : Row) {
      Out.Add(Sheet);
      if (++N % 4096 == 0) P.Advance(4096);
    }
  P.Finish();
  Out.Commit();
}

// The attribute column of a standard result's MIF: a grid's numbers are
// ASCII, their longest known without making them.
std::size_t MifNameWidthOf(const TStandardSheets& Sheets, const std::string& Path) {
  if (const TStandardGrid* Grid = Sheets.Grid()) return std::max<std::size_t>(30, Grid->LongestName());
  return MifNameWidth(Sheets.Rows(), Path);
}

// The same for an independent grid, whose names come from the user's
// pattern: each row's names looked at in turn.
std::size_t MifNameWidthOf(const TCustomSheets& Sheets, const std::string& Path) {
  if (!Sheets.Grid()) return MifNameWidth(Sheets.Rows(), Path);
  std::size_t Width = 30;
  for (const auto& Row : Sheets) Width = std::max(Width, MifNameWidth(TCustomMapUnions{Row}, Path));
  return Width;
}

}  // namespace

ExportCommands::ExportCommands(TDialogs& Dialogs, ResultStore& Results, FileChooser& Files, QObject* Parent)
    : QObject(Parent), Dialogs_(Dialogs), Results_(Results), Files_(Files) {}

bool ExportCommands::refuseEmpty(TResultSource Source) const {
  if (Results_.count(Source) > 0) return false;
  Dialogs_.Error(QStringLiteral("结果中没有图幅，无法导出"));
  return true;
}

void ExportCommands::exportMif(TResultSource Source, TMifForm Form) {
  using K = TResultSource::TKind;
  if (Source.Kind == K::None || (Source.Kind == K::Custom && Form == TMifForm::Geodetic)) return;
  if (refuseEmpty(Source)) return;
  const std::optional<FileChooser::TSaveChoice> Choice =
      Files_.chooseSave(kMifFilter, QStringLiteral("mif"), [](const QString& Mif) {
        return QStringList{Mif, QFile::decodeName(QByteArray::fromStdString(MidFileName(LocalPath(Mif))))};
      });
  if (!Choice) return;
  try {
    const std::string Path = LocalPath(Choice->FileName);
    const std::size_t Count = Results_.count(Source);
    // Sheet by sheet, off the GUI thread for a big result; a cancel before
    // the pair is put in place leaves any earlier files of the name whole.
    // A grid's sheets are made as they are written.
    const bool Written = RunLongWork(Dialogs_, QStringLiteral("正在导出 MIF 文件……"), Count, [&](TProgress& P) {
      if (Source.Kind == K::Custom) {
        const TCustomSheets& Sheets = Results_.customSheets();
        TMifWriter Writer(Path, TMifWriter::TForm::Custom, *CustomMifBounds(Sheets.Outline()),
                          MifNameWidthOf(Sheets, Path));
        WriteSheets(Writer, Sheets, P);
      } else {
        const TStandardSheets& Sheets = Results_.standardSheets(Source.Datum);
        const bool Plane = Form == TMifForm::Plane;
        TMifWriter Writer(Path, Plane ? TMifWriter::TForm::Plane : TMifWriter::TForm::Geodetic,
                          Plane ? *PlaneMifBounds(Sheets.Outline()) : TPlaneRange{}, MifNameWidthOf(Sheets, Path));
        WriteSheets(Writer, Sheets, P);
      }
    });
    if (Written) Files_.saved(Choice->FileName);
  } catch (const std::bad_alloc&) {
    Dialogs_.Error(QStringLiteral("内存不足，无法完成操作"));
  } catch (const std::exception& E) {
    Dialogs_.Error(ErrorText(E));
  }
}

void ExportCommands::exportWorkbook(TResultSource Source) {
  using K = TResultSource::TKind;
  if (Source.Kind == K::None || refuseEmpty(Source)) return;
  const std::optional<FileChooser::TSaveChoice> Choice = Files_.chooseSave(kXlsFilter, QStringLiteral("xls"));
  if (!Choice) return;
  // The name's own extension picks the kind; any other name gets the kind of
  // the filter it was chosen under.
  TWorkbookKind Kind = Choice->FilterIndex == 1 ? TWorkbookKind::Xlsx : TWorkbookKind::Xls;
  try {
    Kind = WorkbookKindOf(Choice->FileName.toStdString());
  } catch (const TIoError&) {
  }
  try {
    const std::string Path = LocalPath(Choice->FileName);
    const std::size_t Count = Results_.count(Source);
    // Row by row, off the GUI thread for a big result; a cancel before the
    // workbook is put in place leaves any earlier file of the name whole.
    const bool Written = RunLongWork(Dialogs_, QStringLiteral("正在导出工作簿……"), Count, [&](TProgress& P) {
      if (Source.Kind == K::Custom) {
        TSheetTable Table(Path, Kind, kXlsTitleCustom, kXlsCustomHeader, Count);
        WriteSheets(Table, Results_.customSheets(), P);
      } else {
        TSheetTable Table(Path, Kind, DatumInfo(Source.Datum).WorkbookTitle, kXlsStandardHeader, Count);
        WriteSheets(Table, Results_.standardSheets(Source.Datum), P);
      }
    });
    if (Written) Files_.saved(Choice->FileName);
  } catch (const std::bad_alloc&) {
    Dialogs_.Error(QStringLiteral("内存不足，无法完成操作"));
  } catch (const std::exception& E) {
    Dialogs_.Error(ErrorText(E));
  }
}

}  // namespace varnolix
