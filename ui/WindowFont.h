// The font of every form: "宋体" at 12 pixels. Where SimSun is not installed
// (Linux) the nearest Song-style faces stand in, AR PL UMing first.
#pragma once

#include <QFont>

namespace varnolix {

QFont WindowFont();

}  // namespace varnolix
