// The formats a browser cannot write: the GIS datasets go through GDAL and the
// .xlsx workbooks through libxlsxwriter, neither of which the web edition
// carries. Asking for them is refused with the reason, as a missing part of
// the desktop installation is.
#include <stdexcept>

#include "io/formats/xlsx_writer.h"
#include "io/gis/gdal_export.h"

namespace varnolix {

namespace {
[[noreturn]] void Unavailable(const char* What) {
  throw std::runtime_error(std::string("网页版不能写") + What + "，请用桌面版的 varnolix-cli 或窗口程序");
}
}  // namespace

void TXlsxWriter::SaveAs(const std::string&) { Unavailable(" .xlsx 工作簿"); }

struct TXlsxRowStream::TImpl {};
TXlsxRowStream::TXlsxRowStream(const std::string&, std::string_view, const std::vector<std::string>&) {
  Unavailable(" .xlsx 工作簿");
}
TXlsxRowStream::~TXlsxRowStream() = default;
void TXlsxRowStream::Text(std::string_view) {}
void TXlsxRowStream::Number(double) {}
void TXlsxRowStream::EndRow() {}
void TXlsxRowStream::Commit() {}

struct TGdalSheetWriter::TImpl {};
TGdalSheetWriter::TGdalSheetWriter(const std::string&, TRecords, const TGdalExportOptions&) {
  Unavailable(" GIS 数据集（Shapefile、GeoPackage、FlatGeobuf、KML）");
}
TGdalSheetWriter::~TGdalSheetWriter() = default;
void TGdalSheetWriter::Add(const TStandardMapUnion&) {}
void TGdalSheetWriter::Add(const TStandardMapUnion&, std::string_view, double, double,
                           const std::vector<TLonLatPolygon>*) {}
void TGdalSheetWriter::Add(const TCustomMapUnion&) {}
void TGdalSheetWriter::Commit() {}

}  // namespace varnolix
