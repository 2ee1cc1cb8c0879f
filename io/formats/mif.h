// MapInfo Interchange Format export: a .mif file that draws every sheet as a
// closed five-point region and a .mid file beside it with every sheet's number
// as the one attribute column, both in GBK with CR LF line ends.
//
// Both files are written to temporary files and put in place only when both
// are complete, so a failed export leaves any earlier pair whole. A failure
// throws TIoError naming the file and the cause.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/records.h"
#include "io/output/byte_buffer.h"
#include "io/output/output_file.h"
#include "io/text/text_file.h"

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

class TMifBlockFormatter;

// The attribute columns: 图幅号 alone, then 图幅理论面积 (Float), or then 位置
// (Char(8)), 图幅理论面积 and 范围内面积 (Float, square metres) of an area.
enum class TMifColumns { Number, SheetArea, Area };

// The values of the columns after 图幅号 (Place in UTF-8).
struct TMifValues {
  std::string_view Place;
  double SheetArea = 0, PartArea = 0;
};

// The writer underneath, for callers that stream sheets one at a time. The
// attribute column is "图幅号 Char(NameWidth)"; a name longer than NameWidth
// GBK bytes is refused (TIoError), since readers would cut it.
class TMifWriter {
 public:
  enum class TForm { Geodetic, Plane, Custom };

  // Bounds is required for the plane forms and ignored for the geodetic one.
  // NameWidth is at least 30 and at most 254.
  TMifWriter(const std::string& MifFileName, TForm Form, const TPlaneRange& Bounds = {},
             std::size_t NameWidth = 30, TMifColumns Columns = TMifColumns::Number);
  ~TMifWriter();
  TMifWriter(const TMifWriter&) = delete;
  TMifWriter& operator=(const TMifWriter&) = delete;

  // Values: those of the columns after 图幅号, required when there are any.
  void Add(const TStandardMapUnion& Sheet, const TMifValues* Values = nullptr);  // geodetic and plane forms
  void Add(const TCustomMapUnion& Sheet, const TMifValues* Values = nullptr);    // custom form

  // For sheets formatted apart (on other threads): a formatter of this
  // writer's form, width and file names, and the blocks it made, added in
  // their order. Count() is the number of sheets written so far, the index of
  // the next sheet.
  TMifBlockFormatter BlockFormatter() const;
  void AddBlock(std::string_view MifBytes, std::string_view MidBytes, std::uint64_t Sheets);
  std::uint64_t Count() const;
  // Completes both files and puts them in place.
  void Commit();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};

// Formats sheets into the bytes of the .mif and .mid files, into buffers that
// the caller hands to TMifWriter::AddBlock in order. One per thread. Index is
// the sheet's place in the whole export (from 0), which names its .mid line
// in messages.
class TMifBlockFormatter {
 public:
  TMifBlockFormatter(TMifWriter::TForm Form, std::size_t NameWidth, std::string MifPath, std::string MidPath,
                     TMifColumns Columns = TMifColumns::Number);
  ~TMifBlockFormatter();
  TMifBlockFormatter(TMifBlockFormatter&&) noexcept;

  void Add(const TStandardMapUnion& Sheet, TByteBuffer& Mif, TByteBuffer& Mid, std::uint64_t Index,
           const TMifValues* Values = nullptr);
  void Add(const TCustomMapUnion& Sheet, TByteBuffer& Mif, TByteBuffer& Mid, std::uint64_t Index,
           const TMifValues* Values = nullptr);
  TMifWriter::TForm Form() const { return Form_; }
  TMifColumns Columns() const { return Columns_; }
  std::size_t NameWidth() const { return NameWidth_; }

 private:
  void Region(const double (&X)[4], const double (&Y)[4], double CentreX, double CentreY, std::string_view Name,
              bool Geodetic, TByteBuffer& Mif, TByteBuffer& Mid, std::uint64_t Index, const TMifValues* Values);
  void MidLine(std::string_view Name, TByteBuffer& Mid, std::uint64_t Index, const TMifValues* Values);

  TMifWriter::TForm Form_;
  TMifColumns Columns_;
  std::size_t NameWidth_;
  std::string MifPath_;
  std::string MidPath_;
  std::unique_ptr<TGbkConverter> Converter_;
  std::string Gbk_;
  // The text of recent coordinates: neighbouring sheets share their edges
  // and a grid's columns share its parallels, so most numbers of a sheet were
  // formatted before (see PutCached).
  struct TNumberText;
  std::unique_ptr<TNumberText[]> Numbers_;
  char* PutCached(char* Out, double Value, std::string_view Name);
};

// The width of the attribute column for these names: 30, or the GBK length of
// the longest name when that is more. Throws TIoError (naming MifFileName) for
// a name GBK cannot hold.
std::size_t MifNameWidth(const TStandardMapUnions& Sheets, const std::string& MifFileName);
std::size_t MifNameWidth(const TCustomMapUnions& Sheets, const std::string& MifFileName);

}  // namespace varnolix
