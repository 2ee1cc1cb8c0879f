// ESRI Shapefile records of polygon sheets, in the bytes that GDAL's
// Shapefile driver gives the same layer: the .shp and .shx of one-ring
// polygons and the dBASE III table (.dbf) of text and numeric fields.
//
// A .shp record is the record number and length (big-endian), then the
// polygon (little-endian): type 5, its box, one part of five points, the
// ring closed and clockwise (a counter-clockwise ring is turned, as the
// driver turns it). A .dbf record is a blank (not deleted) and each field in
// its width: text left-aligned and padded with blanks, numbers as printf's
// "%*.*f" of the field's width and decimals.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "io/output/byte_buffer.h"

namespace varnolix {

// Bytes of a .shp record of a one-ring polygon of five points, header included.
inline constexpr std::size_t kShpPolygonRecordBytes = 8 + 128;
// Bytes of a .shp or .shx header, and of a .shx record.
inline constexpr std::size_t kShpHeaderBytes = 100;
inline constexpr std::size_t kShxRecordBytes = 8;
// The largest .shp or .dbf that readers take (2 GB).
inline constexpr std::uint64_t kShapefileSizeLimit = 2147483647;

struct TDbfField {
  std::string Name;      // at most 10 ASCII bytes
  bool Text = false;     // 'C', else 'N'
  unsigned Width = 0;    // bytes, 1 … 254
  unsigned Decimals = 0; // numeric fields
};

// One value of a record: Text for a text field (in the table's encoding),
// Number for a numeric one.
struct TDbfValue {
  std::string_view Text;
  double Number = 0;
};

struct TShpBox {
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  bool Empty = true;
  void Take(const TShpBox& Other);
};

class TShapefileFormatter {
 public:
  explicit TShapefileFormatter(std::vector<TDbfField> Fields);

  const std::vector<TDbfField>& Fields() const { return Fields_; }
  // Bytes of a .dbf record (the deletion flag included) and of its header.
  std::size_t DbfRecordBytes() const { return RecordBytes_; }
  std::size_t DbfHeaderBytes() const { return 32 + 32 * Fields_.size() + 1; }

  // Record Number (from 1) of the polygon with these corners, in ring order.
  static void PolygonRecord(std::uint64_t Number, const std::array<TPlanePoint, 4>& Corners, TByteBuffer& Shp);
  // The box of the .shp record that starts at Record.
  static TShpBox RecordBox(const char* Record);

  // One record of the table; Values in field order. False when a number does
  // not fit its field's width (nothing is then written).
  bool DbfRecord(const TDbfValue* Values, TByteBuffer& Dbf) const;

  // The 100-byte header of a .shp or .shx of FileBytes bytes whose shapes lie in Box.
  static std::string ShpHeader(std::uint64_t FileBytes, const TShpBox& Box);
  // The header of the table of Records records, last changed on the given
  // date; LanguageDriver is the code page's byte (0 when none).
  std::string DbfHeader(std::uint32_t Records, int Year, int Month, int Day, unsigned char LanguageDriver) const;

 private:
  std::vector<TDbfField> Fields_;
  std::size_t RecordBytes_ = 1;
};

}  // namespace varnolix
