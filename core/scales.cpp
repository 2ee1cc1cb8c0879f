#include "core/scales.h"

#include <string>

#include "core/errors.h"

namespace varnolix {

const TScale& ScaleAt(int ScaleIndex) {
  if (ScaleIndex < 0 || ScaleIndex >= kScaleCount)
    throw TInputError("比例尺序号 " + std::to_string(ScaleIndex) + " 无效，应为 0 到 7");
  return kScales[static_cast<std::size_t>(ScaleIndex)];
}

}  // namespace varnolix
