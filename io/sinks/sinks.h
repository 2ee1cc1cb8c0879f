// The sheet sinks of the formats, one file each; the format table's rows
// name them.
#pragma once

#include <memory>

#include "io/formats/workbook.h"
#include "io/gis/gdal_export.h"
#include "io/output/sheet_sink.h"

namespace varnolix {

std::unique_ptr<ISheetSink> NewCsvSink();
std::unique_ptr<ISheetSink> NewGeoJsonSink();
std::unique_ptr<ISheetSink> NewMifSink(bool Plane);
std::unique_ptr<ISheetSink> NewWorkbookSink(TWorkbookKind Kind);
std::unique_ptr<ISheetSink> NewGdalSink(TGdalFormat Format);
std::unique_ptr<ISheetSink> NewDxfSink(bool Plane);
std::unique_ptr<ISheetSink> NewSvgSink();
std::unique_ptr<ISheetSink> NewKmlSink();
std::unique_ptr<ISheetSink> NewShapefileSink();

}  // namespace varnolix
