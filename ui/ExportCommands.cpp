#include "ui/ExportCommands.h"

#include <new>

#include "io/mif.h"
#include "io/workbook_export.h"
#include "ui/Dialogs.h"
#include "ui/FileChooser.h"
#include "ui/WindowPage.h"

namespace varnolix {

namespace {

const QString kMifFilter = QStringLiteral("MapInfo 交换格式（*.mif）|*.mif");
const QString kXlsFilter = QStringLiteral("Microsoft Excel 工作簿（*.xls）|*.xls|Excel 工作簿（*.xlsx）|*.xlsx");


}  // namespace

ExportCommands::ExportCommands(TDialogs& Dialogs, ResultStore& Results, FileChooser& Files, QObject* Parent)
    : QObject(Parent), Dialogs_(Dialogs), Results_(Results), Files_(Files) {}

void ExportCommands::exportMif(TResultSource Source, TMifForm Form) {
  using K = TResultSource::TKind;
  if (Source.Kind == K::None || (Source.Kind == K::Custom && Form == TMifForm::Geodetic)) return;
  const std::optional<FileChooser::TSaveChoice> Choice = Files_.chooseSave(kMifFilter, QStringLiteral("mif"));
  if (!Choice) return;
  try {
    const std::string Path = LocalPath(Choice->FileName);
    if (Source.Kind == K::Custom)
      WriteCustomMif(Path, Results_.custom());
    else if (Form == TMifForm::Geodetic)
      WriteGeodeticMif(Path, Results_.standard(Source.Datum));
    else
      WritePlaneMif(Path, Results_.standard(Source.Datum));
    Files_.saved(Choice->FileName);
  } catch (const std::bad_alloc&) {
    Dialogs_.Error(QStringLiteral("内存不足，无法完成操作"));
  } catch (const std::exception& E) {
    Dialogs_.Error(QString::fromUtf8(E.what()));
  }
}

void ExportCommands::exportWorkbook(TResultSource Source) {
  using K = TResultSource::TKind;
  if (Source.Kind == K::None) return;
  const std::optional<FileChooser::TSaveChoice> Choice = Files_.chooseSave(kXlsFilter, QStringLiteral("xls"));
  if (!Choice) return;
  // The name's own extension picks the kind; any other name gets the kind of
  // the filter it was chosen under.
  const QString Ext = Choice->FileName.mid(Choice->FileName.lastIndexOf(u'/') + 1).section(u'.', -1).toLower();
  const TWorkbookKind Kind = Ext == QStringLiteral("xlsx")  ? TWorkbookKind::Xlsx
                             : Ext == QStringLiteral("xls") ? TWorkbookKind::Xls
                             : Choice->FilterIndex == 1     ? TWorkbookKind::Xlsx
                                                            : TWorkbookKind::Xls;
  try {
    const std::string Path = LocalPath(Choice->FileName);
    if (Source.Kind == K::Custom)
      WriteCustomXls(Path, kXlsTitleCustom, kXlsCustomHeader, Results_.custom(), Kind);
    else
      WriteStandardXls(Path, DatumInfo(Source.Datum).WorkbookTitle, kXlsStandardHeader, Results_.standard(Source.Datum), Kind);
    Files_.saved(Choice->FileName);
  } catch (const std::bad_alloc&) {
    Dialogs_.Error(QStringLiteral("内存不足，无法完成操作"));
  } catch (const std::exception& E) {
    Dialogs_.Error(QString::fromUtf8(E.what()));
  }
}

}  // namespace varnolix
