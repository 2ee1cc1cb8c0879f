// Inside the GIS module: the GDAL implementations of what TGisModule offers.
#pragma once

#include <memory>
#include <string>

#include "io/gis/gis_module.h"

namespace varnolix {

std::unique_ptr<IGisSheetWriter> NewGdalSheetWriter(const std::string& FileName, TGdalSheetWriter::TRecords Records,
                                                    const TGdalExportOptions& Options);
TAreaFile ReadAreaFileWithGdal(const TAreaReadOptions& Options);
std::unique_ptr<IAreaClipper> NewGdalAreaClipper(const TAreaShape& Shape);
TPointTable ReadWorkbookSheetWithGdal(const std::string& Path, const std::string& Sheet);
TWorkbookValues ReadWorkbookValuesWithGdal(const std::string& Path);
std::string OdsWorkbookBytesWithGdal(const TWorkbookValues& Workbook);
std::string ShapefilePrjWithGdal(const TCrs& Crs);

}  // namespace varnolix
