#include "ui/TextInputDialog.h"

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
