// The .xlsx writer, through libxlsxwriter.
//
// libxlsxwriter writes to a file name, so the workbook is written to a
// temporary file beside the target and renamed into place once it is whole;
// a failed save leaves any earlier file whole. A target that is not a regular
// file (a pipe, a device) is built in the temporary directory and copied to it.
//
// libxlsxwriter writes a number with 16 significant digits ("%.16G"), so a
// double that needs 17 digits to round-trip reads back from the .xlsx off by
// about one unit in the last place (1e-9 m on a coordinate of 10^7 m). The
// .xls writer stores the exact double.
#pragma once

#include <string>

#include "io/workbook.h"

namespace varnolix {

class TXlsxWriter : public TCellWorkbook {
 public:
  TXlsxWriter() : TCellWorkbook(TWorkbookKind::Xlsx) {}

  void SaveAs(const std::string& FileName) override;
};

}  // namespace varnolix
