// The GIS, CAD and picture formats of varnolix-cli: shp, gpkg, fgb, kml, dxf,
// dxf-plane and svg. Each takes sheets one at a time, so a result of any size
// is written in constant memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/args.h"
#include "core/area.h"
#include "cli/progress.h"
#include "core/sheets.h"
#include "core/records.h"

namespace varnolix::cli {

bool IsGisFormat(std::string_view Format);

// What the index map draws over the sheets, and the extent it must show.
struct TPictureRequest {
  std::optional<TPlaneRange> Bounds;  // (degrees or metres) what the sheets cover; required for svg
  std::optional<TPlaneRange> Area;    // the requested rectangle
  std::vector<TPlanePoint> Points;    // the requested points
  double SheetWidth = 0, SheetHeight = 0;  // (metres) an independent grid's step
  std::uint64_t Count = 0;                 // the sheets to come, when known
  // Bytes of their longest sheet number in the output's encoding, when known
  // (a Shapefile is then written in one pass).
  std::size_t LongestName = 0;
  std::vector<std::vector<TPlanePoint>> Outlines;  // the rings and lines of an area file (degrees)
};

// FlatGeobuf files of more sheets than this are written without a spatial
// index, which GDAL would hold in memory.
inline constexpr std::uint64_t kFlatGeobufIndexLimit = 1'000'000;

// Writes standard sheets as O.Format; the omitted amounts are taken off each
// sheet's corners here. NewStandard and ScaleIndex describe the sheets (the
// 比例尺 and 标准 attributes, the picture's title). Every option is checked
// when the export is made, before any sheet.
class TStandardGisExport {
 public:
  // AreaColumns: the sheets of an area, with 位置, 图幅理论面积 and 范围内面积;
  // Clip: each boundary sheet's part of the area as its geometry.
  TStandardGisExport(const TSheetOptions& O, int ScaleIndex, bool NewStandard, const TPictureRequest& Picture,
                     bool AreaColumns = false, bool Clip = false);
  ~TStandardGisExport();
  void Add(const TStandardMapUnion& Sheet);
  void Add(const TStandardMapUnion& Sheet, std::string_view Place, double SheetArea, double PartArea,
           const std::vector<TLonLatPolygon>* Part);
  void Commit();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};

// The same for the sheets of an independent grid (plane coordinates, no CRS).
class TCustomGisExport {
 public:
  // AreaColumns: the sheets of an area, with 位置, 图幅理论面积 and 范围内面积.
  TCustomGisExport(const TSheetOptions& O, const TPictureRequest& Picture, bool AreaColumns = false);
  ~TCustomGisExport();
  void Add(const TCustomMapUnion& Sheet);
  void Add(const TCustomMapUnion& Sheet, std::string_view Place, double SheetArea, double PartArea);
  void Commit();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};

// Whole results in one call.
void ExportGisStandard(const TSheetOptions& O, int ScaleIndex, bool NewStandard, const TStandardMapUnions& Sheets,
                       TPictureRequest Picture);
void ExportGisCustom(const TSheetOptions& O, const TCustomMapUnions& Sheets, TPictureRequest Picture);

// A laid-out grid of the sheets command, walked sheet by sheet; Area is the
// rectangle the user asked for (degrees), drawn over the index map.
void WriteGisGrid(const TSheetOptions& O, const TStandardGrid& Grid, const TPlaneRange& Area, TProgress& Progress);

}  // namespace varnolix::cli
