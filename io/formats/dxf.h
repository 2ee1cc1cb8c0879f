// DXF export for CAD: an AutoCAD R12 drawing (AC1009) in the Simplified
// Chinese code page (ANSI_936, GBK), that draws every sheet as a closed
// polyline of its four corners on the layer "图幅框" and its number as a text
// centred in the sheet on the layer "图幅号".
//
// R12 is the one DXF that every CAD program reads, and its plain POLYLINE and
// TEXT entities keep the number a text that CAD shows and searches (GDAL's own
// DXF writer would turn the sheets into hatches and has no plain texts).
//
// The drawing is in plane coordinates (metres, X easting, Y northing: the
// projected corners of standard sheets, the rectangles of an independent grid)
// or in degrees (X longitude, Y latitude: the extents of standard sheets). It is
// written to a temporary file and put in place only when it is complete, so a
// failed export leaves any earlier file whole; failures throw TIoError naming
// the file and the cause.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "core/records.h"
#include "io/output/output_file.h"

namespace varnolix {

inline constexpr std::string_view kDxfFrameLayer = "图幅框";
inline constexpr std::string_view kDxfLabelLayer = "图幅号";

class TDxfBlockFormatter;

// Streams sheets one at a time into a DXF drawing: construct, Add every
// sheet, Commit. Memory does not grow with the number of sheets.
class TDxfWriter {
 public:
  enum class TForm { Degrees, Plane };

  TDxfWriter(const std::string& FileName, TForm Form);
  ~TDxfWriter();
  TDxfWriter(const TDxfWriter&) = delete;
  TDxfWriter& operator=(const TDxfWriter&) = delete;

  // A standard sheet: its extent (degrees form) or its four corners as they
  // stand, the omitted amounts already taken off (plane form).
  void Add(const TStandardMapUnion& Sheet);
  // A sheet of an independent grid; plane form only.
  void Add(const TCustomMapUnion& Sheet);
  // For sheets formatted apart (on other threads): a formatter of this
  // writer's form, and the bytes it made, added in their order.
  TDxfBlockFormatter BlockFormatter() const;
  void AddBlock(std::string_view Bytes);
  // Ends the drawing and puts the file in place.
  void Commit();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};

// Formats sheets into the bytes of a drawing's entities, as TDxfWriter::Add
// writes them; one per thread. Path names the file in messages.
class TDxfBlockFormatter {
 public:
  TDxfBlockFormatter(TDxfWriter::TForm Form, std::string Path);
  ~TDxfBlockFormatter();
  TDxfBlockFormatter(TDxfBlockFormatter&&) noexcept;

  void Add(const TStandardMapUnion& Sheet, std::string& Out);
  void Add(const TCustomMapUnion& Sheet, std::string& Out);
  TDxfWriter::TForm Form() const { return Form_; }
  const std::string& Path() const { return Path_; }

 private:
  void Sheet(std::string_view Name, const std::array<TPlanePoint, 4>& Corners, std::string& Out);
  struct TParts;
  TDxfWriter::TForm Form_;
  std::string Path_;
  std::unique_ptr<TParts> Parts_;
};

}  // namespace varnolix
