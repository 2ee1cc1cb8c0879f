// The scale table of the national series.
#pragma once

#include <array>
#include <string_view>

namespace varnolix {

// Indexes 0 (1:1,000,000) to 7 (1:5,000) exist in both numbering standards;
// 8 to 10 (1:2,000, 1:1,000, 1:500) only in the new one.
inline constexpr int kSharedScaleCount = 8;
inline constexpr int kScaleCount = 11;

struct TScale {
  std::string_view Caption;  // as the scale lists show it, "1:1万"
  std::string_view Ratio;    // "1:10000"
  double CellLonSec;         // sheet width (seconds of arc)
  double CellLatSec;         // sheet height (seconds of arc)
  char Letter;               // scale letter of the new numbers; 0 at 1:1,000,000
  int PerMillion;            // sheets along one side of a 1:1,000,000 sheet
  int Digits;                // digits of the row and of the column in a new number
  bool InOldStandard;        // the old standard numbers sheets of this scale
};

// The item index of every scale list. Each large scale splits the one before
// it: 1:5,000 into 3 x 3 sheets of 1:2,000, then 2 x 2 twice.
inline constexpr std::array<TScale, kScaleCount> kScales = {{
    {"1:100万", "1:1000000", 21600, 14400, 0, 1, 3, true},
    {"1:50万", "1:500000", 10800, 7200, 'B', 2, 3, true},
    {"1:25万", "1:250000", 5400, 3600, 'C', 4, 3, true},
    {"1:10万", "1:100000", 1800, 1200, 'D', 12, 3, true},
    {"1:5万", "1:50000", 900, 600, 'E', 24, 3, true},
    {"1:2.5万", "1:25000", 450, 300, 'F', 48, 3, true},
    {"1:1万", "1:10000", 225, 150, 'G', 96, 3, true},
    {"1:5000", "1:5000", 112.5, 75, 'H', 192, 3, true},
    {"1:2000", "1:2000", 37.5, 25, 'I', 576, 3, false},
    {"1:1000", "1:1000", 18.75, 12.5, 'J', 1152, 4, false},
    {"1:500", "1:500", 9.375, 6.25, 'K', 2304, 4, false},
}};

// The scale list starts at 1:1万.
inline constexpr int kDefaultScaleIndex = 6;

// Throws TInputError unless 0 <= ScaleIndex <= 10.
const TScale& ScaleAt(int ScaleIndex);

// The same, and throws TInputError when the old standard (NewStandard false)
// is asked for a scale it has no sheets of; the message names the scale.
const TScale& ScaleOfStandard(int ScaleIndex, bool NewStandard);

}  // namespace varnolix
