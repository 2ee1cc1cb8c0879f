// KML of standard sheets, in the text that GDAL's KML driver gives the same
// dataset: the files the tool wrote through the GIS module and the files it
// writes itself are the same bytes, and readers that know the one know the
// other. Every sheet is one Placemark named by its number, with a red outline
// and no fill, its attributes as the SchemaData of the layer's Schema and its
// extent (or, cut by an area, its part of the area) as the geometry, in
// longitude and latitude.
//
// The layer is named by the file (see KmlLayerName); its Schema and Folder
// open before the first sheet. A file without sheets is the header, an empty
// Folder of the layer and the end.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/area.h"
#include "core/records.h"
#include "io/output/byte_buffer.h"

namespace varnolix {

// The layer name of a KML file at Path: the stem of its name with every ASCII
// byte that is neither a letter, a digit, "_" nor "." replaced by "_" (the
// bytes of other characters stay): "sheets-1.kml" gives "sheets_1".
std::string KmlLayerName(const std::string& Path);

// A number as KML coordinates carry it: 15 significant digits; below 1 in
// magnitude 15 decimals with a last digit or two of rounding noise dropped and
// trailing zeros trimmed; a whole number written alone gets ".0". Returns the
// end of what it wrote at Out (at most 32 bytes).
char* PutKmlCoordinate(char* Out, double Value);

// A vertex "lon,lat"; both whole numbers are written as integers ("116,39").
char* PutKmlVertex(char* Out, double Lon, double Lat);

// An attribute of a real field, as printf's %.15g.
char* PutKmlReal(char* Out, double Value);

// Text with &, < and > as XML entities.
void AppendXmlText(TByteBuffer& Out, std::string_view Text);

struct TKmlLayout {
  std::string File;                 // the file, for messages
  std::string Layer;                // KmlLayerName of the file
  // The fields after the sheet number, which names the Placemark; text
  // fields first (TextFields of them), then real ones (the extent, the
  // corners and, outside an area, perhaps 图幅理论面积).
  std::vector<std::string> Fields;
  std::size_t TextFields = 0;
  bool AreaColumns = false;         // 位置, 图幅理论面积 and 范围内面积 follow
  bool Multi = false;               // every geometry a MultiGeometry (sheets cut by an area)
  // Applied to every vertex (not to the attributes); none: the vertices as
  // they are.
  std::function<TPlanePoint(const TPlanePoint& LonLat)> MoveVertex;
};

// One sheet's attributes besides its number and extent.
struct TKmlSheet {
  const TStandardMapUnion* Sheet = nullptr;
  std::vector<std::string_view> Texts;  // the text fields, in order
  // The extent (degrees), X1 … Y4 and, with its field, the sheet's area.
  double Numbers[13] = {};
  std::size_t NumberCount = 12;
  // An area's sheet (AreaColumns).
  std::string_view Place;
  double SheetArea = 0, PartArea = 0;
  const std::vector<TLonLatPolygon>* Part = nullptr;  // the geometry instead of the extent
};

class TKmlFormatter {
 public:
  explicit TKmlFormatter(TKmlLayout Layout);

  // The XML declaration and the opening of the document.
  static std::string_view Header();
  // The Schema of the layer and the opening of its Folder, before the first sheet.
  std::string Opening() const;
  // The end after the last sheet: the Folder (an empty one when no sheet
  // was written) and the document.
  std::string Closing(bool AnySheet) const;

  // One Placemark. A vertex beyond the range of longitude and latitude
  // (more than 1e-8° outside it; within that it is set on the limit) throws
  // TIoError naming the sheet.
  void Placemark(const TKmlSheet& Sheet, TByteBuffer& Out) const;

  const TKmlLayout& Layout() const { return Layout_; }

 private:
  void Vertex(const TStandardMapUnion& Sheet, TPlanePoint P, bool First, TByteBuffer& Out) const;
  TKmlLayout Layout_;
};

}  // namespace varnolix
