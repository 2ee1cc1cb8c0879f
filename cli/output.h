// Writing results as CSV (UTF-8, a header line, shortest round-trip numbers)
// or as a GeoJSON FeatureCollection.
#pragma once

#include <string>
#include <string_view>

#include "core/records.h"
#include "io/output_file.h"

namespace varnolix::cli {

// One text line at a time, fields separated by commas, quoted where needed.
class TCsvWriter {
 public:
  explicit TCsvWriter(TOutputFile& File) : File_(File) {}
  TCsvWriter& Text(std::string_view S);
  TCsvWriter& Number(double V);
  void EndLine();
  TOutputFile& File() { return File_; }

 private:
  void Separator();
  TOutputFile& File_;
  std::string Line_;
  bool First_ = true;
};

// The columns of a standard sheet: 图幅号, the extent in decimal degrees, then
// the four corners less the omitted amounts.
inline constexpr std::string_view kStandardColumns =
    "图幅号,最小经度,最小纬度,最大经度,最大纬度,X1,Y1,X2,Y2,X3,Y3,X4,Y4";
void WriteStandardColumns(TCsvWriter& Csv, const TStandardMapUnion& Sheet, double OmitX, double OmitY);

// A GeoJSON FeatureCollection of polygons with the property "name".
class TGeoJsonWriter {
 public:
  explicit TGeoJsonWriter(TOutputFile& File);
  // A rectangle given by its west, south, east and north edges.
  void Polygon(std::string_view Name, double West, double South, double East, double North);
  void Finish();

 private:
  TOutputFile& File_;
  bool First_ = true;
};

}  // namespace varnolix::cli
