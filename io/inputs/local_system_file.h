// The file of a local Gauss-Krüger system (a city or independent system).
//
// A text file (GBK, or UTF-8 after a byte-order mark), one "key = value" a
// line; "#" starts a comment, blank lines are skipped:
//
//   name = 某市独立坐标系          (optional)
//   datum = bj54 | xa80 | cgcs2000  (the ellipsoid; default cgcs2000)
//   central-meridian = 114.35     (degrees, or D:M:S)
//   height = 30                   (projection height, metres: scale (R + H) / R)
//   scale-factor = 1.0000047      (or the scale on the meridian itself; not both)
//   false-northing = -3000000     (metres, default 0)
//   false-easting = 500000        (metres, default 500000)
#pragma once

#include <string>
#include <vector>

#include "core/plane_system.h"

namespace varnolix {

// Throws TFileFormatError naming FileName and the line for an unknown key, a
// key given twice, a value that does not read or is out of range, height and
// scale-factor both; naming the file for a missing central-meridian.
TLocalSystem ParseLocalSystemLines(const std::vector<std::string>& Lines, const std::string& FileName);
TLocalSystem ReadLocalSystemFile(const std::string& Path);

std::vector<std::string> LocalSystemLines(const TLocalSystem& S);

}  // namespace varnolix
