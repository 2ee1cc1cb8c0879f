#include "ui/ScaleList.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "core/scales.h"

namespace varnolix {

void OfferScalesOfStandard(QComboBox* List, bool NewStandard) {
  if (NewStandard) {
    for (int i = List->count(); i < kScaleCount; ++i) {
      const std::string_view Caption = kScales[static_cast<std::size_t>(i)].Caption;
      List->addItem(QString::fromUtf8(Caption.data(), static_cast<qsizetype>(Caption.size())));
    }
  } else if (List->currentIndex() < kSharedScaleCount) {
    // Removing items past the current one leaves the selection as it is.
    const QSignalBlocker Quiet(List);
    while (List->count() > kSharedScaleCount) List->removeItem(List->count() - 1);
  }
}

}  // namespace varnolix
