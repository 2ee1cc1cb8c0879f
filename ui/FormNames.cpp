#include "ui/FormNames.h"

#include <QWidget>

namespace varnolix {

void NameControls(QWidget& Root, std::initializer_list<TControlName> Names) {
  // All controls are found first: a name given could otherwise be taken for
  // a form's name further down the table.
  std::vector<std::pair<QWidget*, const char*>> Found;
  Found.reserve(Names.size());
  for (const TControlName& N : Names) {
    QWidget* W = Root.findChild<QWidget*>(QString::fromLatin1(N.Form));
    Q_ASSERT_X(W, "NameControls", N.Form);
    if (W) Found.emplace_back(W, N.Object);
  }
  for (const auto& [W, Object] : Found) W->setObjectName(QString::fromLatin1(Object));
}

}  // namespace varnolix
