// Small helpers shared by the sheet tests.
#pragma once

#include <gtest/gtest.h>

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

// One sheet of a scale, as both standards number it, with its extent.
struct TSheetCase {
  int Scale;
  const char* Old;
  const char* New;
  TGeoRect Extent;
};

// Find(Scale, NewStandard) must give exactly the one sheet of each case, in
// both standards.
template <typename TFind>
void ExpectOneSheetPerCase(const std::vector<TSheetCase>& Cases, TFind Find) {
  for (const TSheetCase& c : Cases) {
    SCOPED_TRACE(c.Old);
    for (const bool isNew : {false, true}) {
      const TStandardMapUnions s = Find(c.Scale, isNew);
      ASSERT_EQ(s.size(), 1u);
      ASSERT_EQ(Count(s), 1u);
      EXPECT_EQ(s[0][0].Name, isNew ? c.New : c.Old);
      EXPECT_EQ(s[0][0].Rect(), c.Extent);
    }
  }
}

}  // namespace varnolix::test
