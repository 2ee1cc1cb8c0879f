// The .xls writer: one BIFF8 workbook stream in an OLE2 compound file.
//
// Written from the published format documentation, Microsoft's [MS-XLS]
// (the records) and [MS-CFB] (the compound file). The workbook holds one
// worksheet, "Sheet1", with text, numbers and blank styled cells, merged
// ranges, column widths and three cell styles beside the default one:
// bordered, centred, and both. SaveXlsSheets writes several such
// worksheets into one workbook. Texts go into the shared string table in
// UTF-16 (or in the one-byte form when every character is below U+0100).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/formats/workbook.h"

namespace varnolix {

class TXlsWriter : public TCellWorkbook {
 public:
  TXlsWriter() : TCellWorkbook(TWorkbookKind::Xls) {}

  void SaveAs(const std::string& FileName) override;

  // The BIFF8 "Workbook" stream of the cells recorded so far.
  std::string WorkbookStream() const;
};

// A workbook of several worksheets: each sheet's name (UTF-8) and cells, in
// the order of the tabs; the first is the one shown.
struct TXlsSheet {
  std::string Name;
  const TCellWorkbook* Cells = nullptr;
};
// The BIFF8 "Workbook" stream of Sheets. Throws TIoError for no sheets and for
// a name that .xls cannot hold (empty, over 31 characters, or with one of
// [ ] : * ? / \).
std::string XlsWorkbookStream(const std::vector<TXlsSheet>& Sheets);
// Writes Sheets as an .xls file (whole, or nothing: TOutputFile).
void SaveXlsSheets(const std::vector<TXlsSheet>& Sheets, const std::string& FileName);

// A compound file (version 3, 512-byte sectors) holding the one stream
// "Workbook". A stream shorter than 4096 bytes is padded with zeros to 4096
// so that it lives in the regular sectors and no mini stream is needed.
std::string CompoundFile(std::string_view WorkbookStream);

}  // namespace varnolix
