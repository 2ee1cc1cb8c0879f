// The .xlsx workbooks a browser cannot write or read: they go through
// libxlsxwriter and libzip, which the web edition does not carry (the GIS
// formats are the web edition's GIS module, web_gis_module.cpp). Asking for them is refused with the reason, as a missing part of
// the desktop installation is.
#include <stdexcept>

#include "io/formats/xlsx_writer.h"
#include "io/gis/spreadsheet.h"

namespace varnolix {

namespace {
[[noreturn]] void Unavailable(const char* What) {
  throw std::runtime_error(std::string("网页版不能") + What + "，请用桌面版的 varnolix-cli 或窗口程序");
}
}  // namespace

void TXlsxWriter::SaveAs(const std::string&) { Unavailable("写 .xlsx 工作簿"); }

struct TXlsxRowStream::TImpl {};
TXlsxRowStream::TXlsxRowStream(const std::string&, std::string_view, const std::vector<std::string>&) {
  Unavailable("写 .xlsx 工作簿");
}
TXlsxRowStream::~TXlsxRowStream() = default;
void TXlsxRowStream::Text(std::string_view) {}
void TXlsxRowStream::Number(double) {}
void TXlsxRowStream::EndRow() {}
void TXlsxRowStream::Commit() {}

// The workbooks of point lists: .xlsx through libzip and libxlsxwriter.
TPointTable ReadWorkbookSheet(const std::string&, const std::string&) { Unavailable("读 .xlsx、.xls 和 .ods 工作簿"); }
void WriteXlsxWithColumns(const std::string&, const std::string&, const TAppendedColumns&, const std::string&) {
  Unavailable("写 .xlsx 工作簿");
}
TWorkbookValues ReadWorkbookValues(const std::string&) { Unavailable("读 .xls 和 .ods 工作簿"); }
void WriteOdsWorkbook(const TWorkbookValues&, const std::string&) { Unavailable("写 .ods 工作簿"); }

}  // namespace varnolix
