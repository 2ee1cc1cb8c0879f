#include "ui/TextInputDialog.h"

#include "ui/DialogPlacement.h"
#include "ui/WindowFont.h"
#include "ui_TextInputDialog.h"

namespace varnolix {

TextInputDialog::TextInputDialog(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Ui_(std::make_unique<Ui::TextInputDialog>()) {
  Ui_->setupUi(this);
  CentreOnOwner(this, Parent);
  setFont(WindowFont());
  setFixedSize(292, 125);
  connect(Ui_->RzBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Ui_->RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  Ui_->RzEdit1->setFocus();
}

TextInputDialog::~TextInputDialog() = default;

void TextInputDialog::Setup(const QString& Caption, const QString& Prompt, const QString& Value) {
  setWindowTitle(Caption);
  Ui_->RzLabel1->setText(Prompt);
  Ui_->RzEdit1->setAccessibleName(Prompt);
  Ui_->RzEdit1->setText(Value);
  Ui_->RzEdit1->setFocus();
}

QString TextInputDialog::Text() const { return Ui_->RzEdit1->text(); }

bool InputString(QWidget* Owner, const QString& Caption, const QString& Prompt, QString& Value) {
  TextInputDialog Dialog(Owner);
  Dialog.Setup(Caption, Prompt, Value);
  if (Dialog.exec() != QDialog::Accepted) return false;
  Value = Dialog.Text();
  return true;
}

}  // namespace varnolix
