#include "ui/WindowFont.h"

#include <QStringList>

namespace varnolix {

QFont WindowFont() {
  QFont F;
  F.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                 QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL SungtiL GB"),
                 QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC")});
  F.setStyleHint(QFont::Serif);
  F.setPixelSize(12);
  return F;
}

}  // namespace varnolix
