// Writing results as CSV (UTF-8, a header line, plain shortest round-trip
// numbers) or as a GeoJSON FeatureCollection.
//
// Both writers format straight into a byte buffer: the output file's own
// buffer, drained as it fills, or a block buffer that a worker thread fills
// and the writing thread hands to the file in order.
#pragma once

#include <string>
#include <string_view>

#include "core/datum.h"
#include "core/records.h"
#include "io/output/byte_buffer.h"
#include "io/output/output_file.h"
#include "io/text/number_format.h"

namespace varnolix {

// The encoding of a CSV file for a checked --encoding value; empty is the
// default, UTF-8.
TTextEncoding CsvEncoding(std::string_view Value);

// One text line at a time, fields separated by commas, quoted where needed.
class TCsvWriter {
 public:
  explicit TCsvWriter(TOutputFile& File) : Buffer_(File.Buffer()), File_(&File) {}
  explicit TCsvWriter(TByteBuffer& Block) : Buffer_(Block) {}
  TCsvWriter& Text(std::string_view S);
  TCsvWriter& Number(double V);
  // A number read from text: that text where it is what Number(D.Value)
  // writes (IsPlainShortest), so that nothing is formatted again.
  TCsvWriter& Number(const TPlainDecimal& D);
  void EndLine();

 private:
  void Separator() {
    if (!First_) Buffer_.Append(',');
    First_ = false;
  }
  TByteBuffer& Buffer_;
  TOutputFile* File_ = nullptr;
  bool First_ = true;
};

// The columns of a standard sheet: 图幅号, the extent in decimal degrees, then
// the four corners less the omitted amounts.
inline constexpr std::string_view kStandardColumns =
    "图幅号,最小经度,最小纬度,最大经度,最大纬度,X1,Y1,X2,Y2,X3,Y3,X4,Y4";
void WriteStandardColumns(TCsvWriter& Csv, const TStandardMapUnion& Sheet, double OmitX, double OmitY);

// The features of a GeoJSON FeatureCollection: polygons with the property
// "name". The opening and the closing of the collection are separate, so that
// blocks of features made apart join into one collection.
//
// GeoJSON (RFC 7946) is WGS 84; the opening names the datum of the degrees in
// the crs member of the 2008 format (urn:ogc:def:crs:EPSG::4214, 4610 or
// 4490), which GDAL and QGIS read, and for Beijing 1954 and Xi'an 1980 says on
// standard error that readers keeping to RFC 7946 take the degrees as WGS 84.
std::string GeoJsonOpening(TDatum Datum);
inline constexpr std::string_view kGeoJsonClosing = "\n]}\n";

class TGeoJsonWriter {
 public:
  // First: whether the next feature is the collection's first (no comma
  // before it).
  explicit TGeoJsonWriter(TOutputFile& File, bool First = true) : Buffer_(File.Buffer()), File_(&File), First_(First) {}
  explicit TGeoJsonWriter(TByteBuffer& Block, bool First) : Buffer_(Block), First_(First) {}
  // A rectangle given by its west, south, east and north edges.
  void Polygon(std::string_view Name, double West, double South, double East, double North);

 private:
  TByteBuffer& Buffer_;
  TOutputFile* File_ = nullptr;
  bool First_ = true;
};

}  // namespace varnolix
