#include "cli/exports.h"

#include "io/formats/mif.h"
#include "io/inputs/point_file.h"
#include "io/inputs/sheet_number_file.h"
#include "io/formats/workbook_export.h"

namespace varnolix::cli {

namespace {

// The corners as the window stores them: less the omitted amounts.
void Omit(TStandardMapUnions& Sheets, double OmitX, double OmitY) {
  if (OmitX == 0 && OmitY == 0) return;
  for (auto& inner : Sheets)
    for (TStandardMapUnion& s : inner)
      for (TPlanePoint* p : {&s.UpperLeft, &s.UpperRight, &s.LowerRight, &s.LowerLeft}) {
        p->X -= OmitX;
        p->Y -= OmitY;
      }
}

// --format xls or xlsx picks the workbook, whatever the file is called.
TWorkbookKind WorkbookKindOfFormat(const std::string& Format) {
  return Format == "xls" ? TWorkbookKind::Xls : TWorkbookKind::Xlsx;
}

}  // namespace

void ExportStandard(const TSheetOptions& O, TStandardMapUnions Sheets) {
  Omit(Sheets, O.OmitX, O.OmitY);
  if (O.Format == "mif") return WriteGeodeticMif(O.Output, Sheets);
  if (O.Format == "mif-plane") return WritePlaneMif(O.Output, Sheets);
  WriteStandardXls(O.Output, DatumInfo(O.Projection.Datum).WorkbookTitle, kXlsStandardHeader, Sheets,
                   WorkbookKindOfFormat(O.Format));
}

void ExportCustom(const TSheetOptions& O, const TCustomMapUnions& Sheets) {
  if (O.Format == "mif-plane") return WriteCustomMif(O.Output, Sheets);
  WriteCustomXls(O.Output, kXlsTitleCustom, kXlsCustomHeader, Sheets, WorkbookKindOfFormat(O.Format));
}

std::vector<std::string> ReadSheetNumberFile(const std::string& Path) { return varnolix::ReadSheetNumberFile(Path); }

TFilePoints ReadPointFile(const std::string& Path) {
  TPointFileRead read = varnolix::ReadPointFile(Path);
  if (read.FormatError)
    throw TBadInput(Path + " 第 " + std::to_string(read.ErrorLine) + " 行：" + kPointFileFormatMessage);
  return {std::move(read.Points), std::move(read.Lines)};
}

}  // namespace varnolix::cli
