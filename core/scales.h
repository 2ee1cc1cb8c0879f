// The scale table of the national series.
#pragma once

#include <array>
#include <string_view>

namespace varnolix {

inline constexpr int kScaleCount = 8;

struct TScale {
  std::string_view Caption;  // as the scale lists show it, "1:1万"
  std::string_view Ratio;    // "1:10000"
  double CellLonSec;         // sheet width (seconds of arc)
  double CellLatSec;         // sheet height (seconds of arc)
  char Letter;               // scale letter of the new numbers; 0 at 1:1,000,000
  int PerMillion;            // sheets along one side of a 1:1,000,000 sheet
};

// Index 0 (1:1,000,000) to 7 (1:5,000): the item index of every scale list.
inline constexpr std::array<TScale, kScaleCount> kScales = {{
    {"1:100万", "1:1000000", 21600, 14400, 0, 1},
    {"1:50万", "1:500000", 10800, 7200, 'B', 2},
    {"1:25万", "1:250000", 5400, 3600, 'C', 4},
    {"1:10万", "1:100000", 1800, 1200, 'D', 12},
    {"1:5万", "1:50000", 900, 600, 'E', 24},
    {"1:2.5万", "1:25000", 450, 300, 'F', 48},
    {"1:1万", "1:10000", 225, 150, 'G', 96},
    {"1:5000", "1:5000", 112.5, 75, 'H', 192},
}};

// The scale list starts at 1:1万.
inline constexpr int kDefaultScaleIndex = 6;

// Throws TInputError unless 0 <= ScaleIndex <= 7.
const TScale& ScaleAt(int ScaleIndex);

}  // namespace varnolix
