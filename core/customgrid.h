// The independent grid: equal sheets over a rectangle of a local plane system,
// named from a user pattern of row and column numbers or corner kilometres.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/records.h"

namespace varnolix {

// Why the grid refused its input. The caller shows the message text.
enum class TCustomGridRefusal {
  None,
  BadPattern,    // "图副格式不符合规定！"
  StepTooSmall,  // "偏移值太小了！"
};

// The message the user sees for a refusal ("" for None).
std::string_view CustomGridRefusalText(TCustomGridRefusal Refusal);

struct TCustomGridResult {
  TCustomMapUnions Sheets;  // empty when refused
  TCustomGridRefusal Refusal = TCustomGridRefusal::None;
};

// Range grown outward to whole steps with SnapDown and SnapUp.
TPlaneRange SnapRectToGrid(const TPlaneRange& Range, double StepX, double StepY);

// The whole-metre part of V below its last full 100 km, in kilometres:
// 3,456,789 gives 56.789.
double KilometresIn100Km(double V);

// Lays the grid. ByRowCol names sheets by "[row]" and "[col]" (StartRow + i,
// StartCol + j), otherwise by "[x]" and "[y]" (KilometresIn100Km of the sheet's
// MinX and MinY, written with two decimals). Only the first occurrence of each
// placeholder is replaced, in any letter case; every other character of the
// pattern stands in each name unchanged. Throws TSheetLimitError when the
// snapped range holds more than MaxSheets sheets, TInputError when a number is
// not finite.
TCustomGridResult CreateCustomMapUnions(const TPlaneRange& Range, int StartRow, int StartCol, bool ByRowCol,
                                        std::string_view Pattern, double StepX, double StepY,
                                        std::uint64_t MaxSheets = kDefaultMaxSheets);

}  // namespace varnolix
