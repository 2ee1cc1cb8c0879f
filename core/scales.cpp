#include "core/scales.h"

#include <string>

#include "core/errors.h"

namespace varnolix {

const TScale& ScaleAt(int ScaleIndex) {
  if (ScaleIndex < 0 || ScaleIndex >= kScaleCount)
    throw TInputError("比例尺序号 " + std::to_string(ScaleIndex) + " 无效，应为 0 到 " +
                      std::to_string(kScaleCount - 1));
  return kScales[static_cast<std::size_t>(ScaleIndex)];
}

const TScale& ScaleOfStandard(int ScaleIndex, bool NewStandard) {
  const TScale& s = ScaleAt(ScaleIndex);
  if (!NewStandard && !s.InOldStandard)
    throw TInputError("旧图幅号标准没有 " + std::string(s.Ratio) + " 的图幅（最大到 1:5000），请用新标准");
  return s;
}

}  // namespace varnolix
