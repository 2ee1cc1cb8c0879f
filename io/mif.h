// MapInfo Interchange Format export: a .mif file that draws every sheet as a
// closed five-point region and a .mid file beside it with every sheet's number
// as the one attribute column, both in GBK with CR LF line ends.
//
// Both files are written to temporary files and put in place only when both
// are complete, so a failed export leaves any earlier pair whole. A failure
// throws TIoError naming the file and the cause.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "core/records.h"
#include "io/output_file.h"

namespace varnolix {

// The file name without its directory part and without its extension, the
// extension being the part from the last "." of the name itself:
// "/maps/grid.east.mif" gives "grid.east".
std::string GetFileBaseName(const std::string& FileName);

// The .mid file beside a .mif file: its directory part, GetFileBaseName, ".mid".
std::string MidFileName(const std::string& MifFileName);

// The plane bounds of a standard result: the south-west sheet (the last sheet
// of the first inner array that holds one) less five of its widths and
// heights, the north-east sheet (the first sheet of the last inner array that
// holds one) plus five of its. nullopt when the result holds no sheet.
std::optional<TPlaneRange> PlaneMifBounds(const TStandardMapUnions& Sheets);

// The bounds of an independent grid: its first sheet (the first of the first
// non-empty row) less five sheet widths and heights, its last sheet (the last
// of the last non-empty row) plus five. nullopt when it holds no sheet.
std::optional<TPlaneRange> CustomMifBounds(const TCustomMapUnions& Sheets);

// The geodetic pair: regions from each sheet's extent in decimal degrees, in
// "CoordSys Earth Projection 1, 0". An empty result gives the seven header
// lines and an empty .mid file.
void WriteGeodeticMif(const std::string& MifFileName, const TStandardMapUnions& Sheets);

// The plane pair of standard sheets: regions from the four projected corners,
// in a non-earth system in metres with PlaneMifBounds. A result without any
// sheet throws TIoError and writes nothing.
void WritePlaneMif(const std::string& MifFileName, const TStandardMapUnions& Sheets);

// The plane pair of an independent grid: regions from each sheet's X/Y
// rectangle, with CustomMifBounds. A grid without any sheet throws TIoError and
// writes nothing.
void WriteCustomMif(const std::string& MifFileName, const TCustomMapUnions& Sheets);

// The writer underneath, for callers that stream sheets one at a time. The
// attribute column is "图幅号 Char(NameWidth)"; a name longer than NameWidth
// GBK bytes is refused (TIoError), since readers would cut it.
class TMifWriter {
 public:
  enum class TForm { Geodetic, Plane, Custom };

  // Bounds is required for the plane forms and ignored for the geodetic one.
  // NameWidth is at least 30 and at most 254.
  TMifWriter(const std::string& MifFileName, TForm Form, const TPlaneRange& Bounds = {},
             std::size_t NameWidth = 30);
  ~TMifWriter();
  TMifWriter(const TMifWriter&) = delete;
  TMifWriter& operator=(const TMifWriter&) = delete;

  void Add(const TStandardMapUnion& Sheet);  // geodetic and plane forms
  void Add(const TCustomMapUnion& Sheet);    // custom form
  // Completes both files and puts them in place.
  void Commit();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};

// The width of the attribute column for these names: 30, or the GBK length of
// the longest name when that is more. Throws TIoError (naming MifFileName) for
// a name GBK cannot hold.
std::size_t MifNameWidth(const TStandardMapUnions& Sheets, const std::string& MifFileName);
std::size_t MifNameWidth(const TCustomMapUnions& Sheets, const std::string& MifFileName);

}  // namespace varnolix
