// The point file of the query page and the packed angle texts of its items.
//
// A point file is a marker line, "1" (packed angles) or "2" (decimal degrees),
// then one "longitude,latitude" line per point. A packed angle is the whole
// degrees, a full stop, two digits of minutes, two digits of whole seconds and
// any further digits as the decimals of the seconds: 116°30′15.5″ is 116.30155.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

namespace varnolix {

// The message of every fault of a point file.
inline constexpr const char* kPointFileFormatMessage = "文件格式不符合规定！";

// The decimal text of X (at most 15 significant digits, no exponent, no
// trailing zeros), preceded by "0" when its whole part has one digit:
// 5 is "05", 15.5 is "15.5", 0.001 is "00.001".
std::string TwoDigitText(double X);

// The packed text of an angle, after seconds written as 60 or more are carried
// into the minutes and minutes of 60 or more into the degrees
// (116°30′100″ is "116.3140"): FormatDecimalText of the degrees, ".",
// TwoDigitText of the minutes and TwoDigitText of the seconds without its full
// stop (39°5′0″ is "39.0500", 40°0′59.999″ is "40.0059999"). An angle whose
// fields are all zero or negative, and not all zero, is written as "-" and the
// packed text of its magnitude (-116°-30′0″ is "-116.3000"), which
// ParsePackedAngle reads back.
std::string FormatPackedAngle(const TDMS& Angle);

// Reads a packed angle on its decimal digits as written: the degrees are the
// whole part; with f the digits after the full stop, padded with zeros on the
// right to at least four, the minutes are f's first two digits and the seconds
// the next two with the rest as decimals. 116.3 and 116.3000 are both
// 116°30′0″. A negative value gives all three fields zero or negative. Blanks
// (spaces, tabs) around the text are allowed; anything that is not an optional
// sign, digits and at most one full stop is not a packed angle (nullopt).
std::optional<TDMS> ParsePackedAngle(std::string_view Text);

// The text of a point item of the query page: the packed longitude, "_", the
// packed latitude.
std::string PointItemText(const TGeoPoint& Point);

// The marker line "1" and one line per point: packed longitude, ",", packed
// latitude.
std::vector<std::string> PointFileLines(const std::vector<TGeoPoint>& Points);

// What reading a point file gave.
struct TPointFileRead {
  std::vector<TGeoPoint> Points;  // the points of the lines before any bad one
  std::vector<std::size_t> Lines;  // the 1-based line of each point
  bool FormatError = false;       // show kPointFileFormatMessage
  std::size_t ErrorLine = 0;      // 1-based line of the fault, when FormatError
};

// Reads the lines of a point file. No lines: nothing, no error. The first line
// must be exactly "1" or "2". Every later line that is empty or blank is
// skipped; the others must split (SplitString at ",") into exactly two
// numbers, packed angles after "1", decimal degrees (DegreesToDMS) after "2".
// The seconds are rounded to three decimals, an exact half to even, then
// seconds of 60 or more carried into the minutes and minutes of 60 or more
// into the degrees (116.309999999 is 116°31′40″). A point
// whose longitude and latitude are both not above zero seconds is skipped.
// Reading stops at the first bad line, keeping the points before it.
TPointFileRead ParsePointLines(const std::vector<std::string>& Lines);

// Why Angle cannot be written as a packed text that reads back as the same
// angle (a field not finite, fields of both signs, degrees or minutes that
// are not whole, degrees of 10^15 or more), or nullopt.
std::optional<std::string> PackedAngleRefusal(const TDMS& Angle);

// Writes PointFileLines(Points) to Path (GBK, CR LF), replacing any earlier
// file whole. A point with an angle that PackedAngleRefusal refuses throws
// TFileFormatError naming the line it would have had, and writes nothing.
void WritePointFile(const std::string& Path, const std::vector<TGeoPoint>& Points);

// Reads Path by ParsePointLines. Throws TIoError when the file cannot be read
// or holds bytes that are not GBK.
TPointFileRead ReadPointFile(const std::string& Path);

}  // namespace varnolix
