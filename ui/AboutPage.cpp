#include "ui/AboutPage.h"

#include "ui/AboutText.h"
#include "ui_AboutPage.h"

namespace varnolix {

AboutPage::AboutPage(const TPageContext& Context, QWidget* Parent)
    : WindowPage(Context, Parent), Ui_(std::make_unique<Ui::AboutPage>()) {
  Ui_->setupUi(this);
  setObjectName(QStringLiteral("TabSheet6"));
  Ui_->AboutLabel->setText(AboutText());
}

AboutPage::~AboutPage() = default;

}  // namespace varnolix
