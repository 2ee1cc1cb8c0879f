// The about page: the program's name and version. It has no commands.
#pragma once

#include <memory>

#include "ui/WindowPage.h"

namespace varnolix {

namespace Ui {
class AboutPage;
}

class AboutPage : public WindowPage {
  Q_OBJECT

 public:
  explicit AboutPage(const TPageContext& Context, QWidget* Parent = nullptr);
  ~AboutPage() override;

  QString caption() const override { return QStringLiteral("关于"); }
  QString generateCaption() const override { return {}; }
  bool canGenerate() const override { return false; }
  bool canSave() const override { return false; }
  bool canExport() const override { return false; }
  std::optional<bool> offersGeodeticExport() const override { return std::nullopt; }

 private:
  std::unique_ptr<Ui::AboutPage> Ui_;
};

}  // namespace varnolix
