// The GIS module: everything that needs GDAL (the Shapefile, GeoPackage,
// FlatGeobuf and KML writers, the area-file reader and its clipper, the
// workbook reader of point tables) lives in
// a shared module of its own, varnolix-gis.so, that the program opens the
// first time one of them is used. A command that touches no GIS format loads
// no GDAL and starts in a few milliseconds.
//
// The program-side classes and functions (TGdalSheetWriter in gdal_export.h,
// ReadAreaFile and TAreaClipper in area_file.h) keep their interface and hand
// the work to the module through TGisModule. A new GDAL-based writer or reader
// is one more method here, its GDAL implementation under io/gis/gdal/ and its
// program-side forwarder in gis_module.cpp.
//
// The module is looked for beside the program (the build tree) and in
// ../lib/varnolix/ from the program's folder (the installed package). When it
// is missing or of another build, the use that needs it fails with TIoError
// and a message that says so; everything else works on.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "io/gis/area_file.h"
#include "io/gis/gdal_export.h"
#include "io/inputs/point_table.h"
#include "io/output/temp_files.h"

namespace varnolix {

// A GIS dataset of sheets being written (TGdalSheetWriter's work).
class IGisSheetWriter {
 public:
  virtual ~IGisSheetWriter() = default;
  virtual void Add(const TStandardMapUnion& Sheet) = 0;
  virtual void Add(const TStandardMapUnion& Sheet, std::string_view Place, double SheetArea, double PartArea,
                   const std::vector<TLonLatPolygon>* Part) = 0;
  virtual void Add(const TCustomMapUnion& Sheet) = 0;
  virtual void Add(const TCustomMapUnion& Sheet, std::string_view Place, double SheetArea, double PartArea) = 0;
  virtual void Commit() = 0;
};

// An area cut by rectangles (TAreaClipper's work).
class IAreaClipper {
 public:
  virtual ~IAreaClipper() = default;
  virtual std::vector<TLonLatPolygon> Clip(double West, double South, double East, double North) const = 0;
};

// What the program lends the module: its list of temporary files and signal
// holds, which its signal handlers look at (temp_files.h).
struct TGisHost {
  TTempFileState* TempFiles = nullptr;
};

class TGisModule {
 public:
  virtual ~TGisModule() = default;
  virtual std::unique_ptr<IGisSheetWriter> NewSheetWriter(const std::string& FileName,
                                                          TGdalSheetWriter::TRecords Records,
                                                          const TGdalExportOptions& Options) = 0;
  virtual TAreaFile ReadAreaFile(const TAreaReadOptions& Options) = 0;
  virtual std::unique_ptr<IAreaClipper> NewAreaClipper(const TAreaShape& Shape) = 0;
  // One sheet of a workbook as a point table (spreadsheet.h).
  virtual TPointTable ReadWorkbookSheet(const std::string& Path, const std::string& Sheet) = 0;
  // Every sheet of a workbook, and an .ods workbook of such sheets as bytes
  // (spreadsheet.h).
  virtual TWorkbookValues ReadWorkbookValues(const std::string& Path) = 0;
  virtual std::string OdsWorkbookBytes(const TWorkbookValues& Workbook) = 0;
  // The .prj text of a Shapefile in Crs, as GDAL's driver writes it (ESRI's
  // WKT 1); empty for a system without one (an independent grid's).
  virtual std::string ShapefilePrj(const TCrs& Crs) = 0;
};

// Raised with every change of TGisModule or TGisHost: a module of another
// build refuses to start instead of calling through a different layout.
inline constexpr int kGisModuleInterface = 5;

// The module's one exported function, "VarnolixGisModule": the module for
// Interface == kGisModuleInterface, null for any other.
using TGisModuleEntry = TGisModule* (*)(int Interface, const TGisHost* Host);
inline constexpr const char* kGisModuleEntryName = "VarnolixGisModule";
inline constexpr const char* kGisModuleFileName = "varnolix-gis.so";

// The module, opened on the first call (thread-safe). Throws TIoError when
// it cannot be found or opened or is of another build.
TGisModule& GisModule();

// Whether the module is open in this process (for tests of what loads it).
bool GisModuleLoaded();

}  // namespace varnolix
