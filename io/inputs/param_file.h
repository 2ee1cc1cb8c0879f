// The parameter file of the two datum pages: the input rectangle, the zone
// width, the central meridian and the "省略坐标大数" amounts, eight lines.
#pragma once

#include <string>
#include <vector>

#include "core/records.h"

namespace varnolix {

// The fourteen values of a datum page that its parameter file holds.
struct TPageParameters {
  TGeoRect Rect;               // lower-left lon, lat; upper-right lon, lat (lines 1 to 4)
  bool IsThreeDegree = true;   // line 5: "3" or "6"
  double CentralMeridian = 0;  // line 6 (degrees; 0 means none given)
  double OmitX = 0;            // line 7, the omitted easting amount (metres)
  double OmitY = 0;            // line 8, the omitted northing amount (metres)
  friend bool operator==(const TPageParameters&, const TPageParameters&) = default;
};

// The eight lines: each angle as "D M S.ss" (degrees and minutes truncated
// toward zero, seconds with two decimals), "3" or "6", the central meridian
// with two decimals, X and Y as given (a whole number without a point,
// otherwise with the decimals it has: "123.45").
std::vector<std::string> ParameterLines(const TPageParameters& Parameters);

// Reads the lines of a parameter file as the loaders of the datum pages do:
// every value starts at 0 and the zone width at 3°; with at least four lines,
// lines 1 to 4 are cut at blanks (SplitString) and give degrees, degrees and
// minutes, or degrees, minutes and seconds by their one, two or three pieces,
// any other count leaves the angle at 0; line 5 selects 6° zones only when it
// is exactly "6"; lines 6 to 8, where present, give the central meridian, X
// and Y; later lines are ignored. A piece or line that is not a decimal number
// throws TFileFormatError naming FileName, the line and the text; nothing is
// returned then.
TPageParameters ParseParameterLines(const std::vector<std::string>& Lines, const std::string& FileName);

// Writes the eight lines to Path (GBK, CR LF), replacing any earlier file whole.
void WriteParameterFile(const std::string& Path, const TPageParameters& Parameters);

// Reads Path by ParseParameterLines.
TPageParameters ReadParameterFile(const std::string& Path);

}  // namespace varnolix
