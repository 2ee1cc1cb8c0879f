// Small helpers shared by the sheet tests.
#pragma once

#include <string>
#include <vector>

#include "core/records.h"

namespace varnolix::test {

inline TGeoRect Rect(TDMS West, TDMS South, TDMS East, TDMS North) { return {West, South, East, North}; }

// Names outer-major, as the lists show them.
inline std::vector<std::string> Names(const TStandardMapUnions& Sheets) {
  std::vector<std::string> names;
  for (const auto& inner : Sheets)
    for (const auto& s : inner) names.push_back(s.Name);
  return names;
}

inline std::size_t Count(const TStandardMapUnions& Sheets) {
  std::size_t n = 0;
  for (const auto& inner : Sheets) n += inner.size();
  return n;
}

}  // namespace varnolix::test
