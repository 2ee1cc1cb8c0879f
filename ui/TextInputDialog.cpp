#include "ui/TextInputDialog.h"

#include <QFontMetrics>
#include <algorithm>

#include "ui/DialogPlacement.h"
#include "ui/WindowFont.h"
#include "ui/FormNames.h"
#include "ui_TextInputDialog.h"

namespace varnolix {

TextInputDialog::TextInputDialog(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Ui_(std::make_unique<Ui::TextInputDialog>()) {
  Ui_->setupUi(this);
  NameControls(*this, {{"Prompt", "RzLabel1"}, {"TextField", "RzEdit1"}, {"OkButton", "RzBitBtn1"},
                       {"CancelButton", "RzBitBtn2"}});
  CentreOnOwner(this, Parent);
  setFont(WindowFont());
  setFixedSize(292, 125);
  connect(Ui_->OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(Ui_->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  Ui_->TextField->setFocus();
}

TextInputDialog::~TextInputDialog() = default;

void TextInputDialog::setup(const QString& Caption, const QString& Prompt, const QString& Value) {
  setWindowTitle(Caption);
  Ui_->Prompt->setText(Prompt);
  // The form holds a prompt of one short line. A longer one (the area file's
  // question of two lines) gets the room it needs, up to kWidest a line: the
  // dialog grows by it, the field and the buttons move down and right with it.
  constexpr int kWidest = 560;
  const QRect line(24, 16, 250, 16);
  const QFontMetrics Metrics(Ui_->Prompt->font());
  const auto needed = [&](int Width) {
    return Metrics.boundingRect(QRect(0, 0, Width, 10000), Qt::TextWordWrap, Prompt).size();
  };
  if (const QSize one = needed(line.width()); one.width() > line.width() || one.height() > line.height()) {
    const int width = std::min(kWidest, std::max(line.width(), needed(kWidest).width()));
    const int height = std::max(line.height(), needed(width).height());
    const int dx = width - line.width(), dy = height - line.height();
    Ui_->Prompt->setWordWrap(true);
    Ui_->Prompt->setGeometry(line.x(), line.y(), width, height);
    Ui_->TextField->setGeometry(48, 40 + dy, 209 + dx, 21);
    Ui_->OkButton->move(88 + dx, 80 + dy);
    Ui_->CancelButton->move(182 + dx, 80 + dy);
    setFixedSize(292 + dx, 125 + dy);
    CentreOnOwner(this, parentWidget());
  }
  Ui_->TextField->setAccessibleName(Prompt);
  Ui_->TextField->setText(Value);
  Ui_->TextField->setFocus();
}

QString TextInputDialog::text() const { return Ui_->TextField->text(); }

bool InputString(QWidget* Owner, const QString& Caption, const QString& Prompt, QString& Value) {
  TextInputDialog Dialog(Owner);
  Dialog.setup(Caption, Prompt, Value);
  if (Dialog.exec() != QDialog::Accepted) return false;
  Value = Dialog.text();
  return true;
}

}  // namespace varnolix
