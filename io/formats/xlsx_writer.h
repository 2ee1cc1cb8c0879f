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

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/formats/workbook.h"

namespace varnolix {

class TXlsxWriter : public TCellWorkbook {
 public:
  TXlsxWriter() : TCellWorkbook(TWorkbookKind::Xlsx) {}

  void SaveAs(const std::string& FileName) override;
};

// A one-sheet table written row by row straight to libxlsxwriter in its
// constant-memory mode, for results too big to hold: memory does not grow
// with the rows. The workbook is the one TXlsxWriter saves for the same cells
// with a title row (merged over the header's columns and centred), a bordered
// header row and bordered rows, and columns fitted to their contents. The
// file is put in place by Commit() only, whole and checked; a stream left
// without Commit() leaves any earlier file whole.
class TXlsxRowStream {
 public:
  TXlsxRowStream(const std::string& FileName, std::string_view Title, const std::vector<std::string>& Header);
  ~TXlsxRowStream();
  TXlsxRowStream(const TXlsxRowStream&) = delete;
  TXlsxRowStream& operator=(const TXlsxRowStream&) = delete;

  // The next cell of the row, bordered. Throws TIoError as TWorkbook does.
  void Text(std::string_view Utf8);
  void Number(double Value);
  void EndRow();
  void Commit();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};

}  // namespace varnolix
