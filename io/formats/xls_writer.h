// The .xls writer: one BIFF8 workbook stream in an OLE2 compound file.
//
// Written from the published format documentation, Microsoft's [MS-XLS]
// (the records) and [MS-CFB] (the compound file). The workbook holds one
// worksheet, "Sheet1", with text, numbers and blank styled cells, merged
// ranges, column widths and three cell styles beside the default one:
// bordered, centred, and both. Texts go into the shared string table in
// UTF-16 (or in the one-byte form when every character is below U+0100).
#pragma once

#include <string>
#include <string_view>

#include "io/formats/workbook.h"

namespace varnolix {

class TXlsWriter : public TCellWorkbook {
 public:
  TXlsWriter() : TCellWorkbook(TWorkbookKind::Xls) {}

  void SaveAs(const std::string& FileName) override;

  // The BIFF8 "Workbook" stream of the cells recorded so far.
  std::string WorkbookStream() const;
};

// A compound file (version 3, 512-byte sectors) holding the one stream
// "Workbook". A stream shorter than 4096 bytes is padded with zeros to 4096
// so that it lives in the regular sectors and no mini stream is needed.
std::string CompoundFile(std::string_view WorkbookStream);

}  // namespace varnolix
