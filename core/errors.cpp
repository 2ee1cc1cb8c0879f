#include "core/errors.h"
#include "core/float_charconv.h"

#include <charconv>
#include <cmath>

namespace varnolix {

namespace {

std::string CountText(double Count) {
  if (std::isfinite(Count) && Count >= 0 && Count < 1e18)
    return std::to_string(static_cast<unsigned long long>(Count));
  char buf[64];
  const auto end = ToChars(buf, buf + sizeof buf, Count, std::chars_format::general, 3).ptr;
  return std::string(buf, end);
}

}  // namespace

std::string SheetLimitMessage(const std::string& Count, const std::string& Limit) {
  return "图幅数 " + Count + " 超过上限 " + Limit + "，请缩小范围或选用较小的比例尺";
}

TSheetLimitError::TSheetLimitError(double Count, std::uint64_t Limit)
    : TVarnolixError(SheetLimitMessage(CountText(Count), std::to_string(Limit))),
      Count_(Count),
      Limit_(Limit) {}

std::string WithVisibleNul(const std::string& Text) {
  std::string shown;
  shown.reserve(Text.size());
  for (const char c : Text) {
    if (c == '\0')
      shown += "\\0";
    else
      shown += c;
  }
  return shown;
}

}  // namespace varnolix
