// The output formats in one table: each format's name, the file extensions
// that stand for it, the results it can hold, what it needs, the options it
// takes, its text encodings and the factory of its sheet sink. The command
// line and the window read their choices, refusals and help texts from here;
// nothing else compares format names. A new format is one more row here and
// the file of its sink.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/output/sheet_sink.h"

namespace varnolix {

// What a command writes: standard sheets (extents in degrees and projected
// corners), the sheets of an independent grid (plane coordinates only), or a
// plain table of numbers (points, parsed numbers).
enum class TFormatUse { StandardSheets, PlaneGrid, Table };

// The entry of a format in the window's export menu.
struct TMenuEntry {
  std::string_view Caption;       // without its Alt letter; empty: the format has no entry
  char Key = 0;                   // the Alt letter
  std::string_view Name;          // the entry's object name, which tests and UI automation find it by
  std::string_view Group;         // the submenu the entry is in, without its Alt letter; empty: none
  char GroupKey = 0;
  std::string_view GroupName;     // the submenu's object name
  bool LineBefore = false;        // a separator above the entry
  std::string_view Filter;        // the file dialog's filter: "标题（*.ext）|*.ext", kinds joined by "|"
  std::string_view Alternative;   // the format a name of the filter's second kind is written in
  std::string_view OnlyCgcs2000;  // why the entry is off for the results of other datums; empty: it is not
  std::string_view Empty;         // the refusal of an empty result, where the format has its own
  std::string_view Busy;          // the progress dialog's label
};

struct TFormatInfo {
  std::string_view Name;                         // the --format value
  std::string_view Title;                        // for people: "ESRI Shapefile"
  std::vector<std::string_view> Extensions;      // lower case, with the dot
  std::vector<TFormatUse> Uses;                  // the kinds of result it can hold
  bool NeedsFile = false;                        // binary or several files: -o is required
  bool NeedsMeridianForStandardSheets = false;   // plane corners of standard sheets
  std::vector<std::string_view> Encodings;       // --encoding values, the default first; none: no choice
  bool TakesGeometry = false;                    // --geometry degrees|plane
  bool TakesParams = false;                      // --params: seven parameters to CGCS2000
  bool Clips = false;                            // --clip: an area's boundary sheets cut to the area
  bool AreaColumns = true;                       // an area's sheets keep 位置 and their areas
  bool SheetAreaColumn = false;                  // --sheet-area outside an area
  bool NeedsGisModule = false;                   // written by the GIS module (GDAL)
  std::unique_ptr<ISheetSink> (*NewSink)() = nullptr;
  TMenuEntry Menu;

  bool Holds(TFormatUse Use) const;
  bool HasExtension(std::string_view Extension) const;
};

// Every format, in the order in which an extension shared by two formats is
// given to the first one the command can write (.mif: mif before mif-plane).
const std::vector<TFormatInfo>& OutputFormats();

// Null for a name of no format.
const TFormatInfo* FormatNamed(std::string_view Name);

// The format of a result whose file names none.
const TFormatInfo& DefaultFormat();

// The names of the formats of Use, as "csv、geojson、mif".
std::string FormatList(TFormatUse Use);

// The names of the formats that have Property, as "shp、gpkg、fgb 和 tab".
std::string FormatNames(bool TFormatInfo::*Property);

// The extension of the file name in Path, lower case, with its dot; "" when
// the name has none (standard output "-", "out", ".hidden").
std::string ExtensionOf(const std::string& Path);

// Whether any format has Extension.
bool IsKnownExtension(std::string_view Extension);

// The sink of Format for one job.
std::unique_ptr<ISheetSink> NewSheetSink(const TFormatInfo& Format);

}  // namespace varnolix
