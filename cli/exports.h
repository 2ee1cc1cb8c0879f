// The input files of varnolix-cli that io/ reads.
#pragma once

#include <string>
#include <vector>

#include "cli/args.h"
#include "core/records.h"

namespace varnolix::cli {

// The lines of a sheet-number file (GBK text).
std::vector<std::string> ReadSheetNumberFile(const std::string& Path);
// The points of a point file (marker line "1" or "2").
// The points of a point file and the 1-based line of each.
struct TFilePoints {
  std::vector<TGeoPoint> Points;
  std::vector<std::size_t> Lines;
};
TFilePoints ReadPointFile(const std::string& Path);

}  // namespace varnolix::cli
