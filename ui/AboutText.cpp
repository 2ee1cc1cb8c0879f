#include "ui/AboutText.h"

#include "varnolix_version.h"

namespace varnolix {

QString AboutText() {
  QString text = QStringLiteral("      Varnolix  v") + QString::fromUtf8(kVersion);
  if (*kRevision) text += QStringLiteral("\n      修订 ") + QString::fromUtf8(kRevision);
  return text;
}

}  // namespace varnolix
