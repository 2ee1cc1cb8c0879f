#include "ui/PointInputDialog.h"

#include "ui/Controls.h"
#include "ui/DialogPlacement.h"
#include "ui/WindowFont.h"
#include "ui/FormNames.h"
#include "ui_PointInputDialog.h"

namespace varnolix {

PointInputDialog::PointInputDialog(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Ui_(std::make_unique<Ui::PointInputDialog>()) {
  Ui_->setupUi(this);
  NameControls(*this, {{"FirstLabel", "RzLabel1"}, {"SecondLabel", "RzLabel2"}, {"FirstValue", "RzNumericEdit1"},
                       {"SecondValue", "RzNumericEdit2"}, {"OkButton", "RzBitBtn1"}, {"CancelButton", "RzBitBtn2"}});
  CentreOnOwner(this, Parent);
  setFont(WindowFont());
  setFixedSize(289, 138);
  connect(Ui_->OkButton, &QPushButton::clicked, this, &PointInputDialog::acceptValues);
  connect(Ui_->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  Ui_->FirstValue->setFocus();
}

PointInputDialog::~PointInputDialog() = default;

void PointInputDialog::acceptValues() {
  // A text that is no number is named and kept for the user to put right.
  if (QWidget* Field = FirstInvalidField(this)) {
    Field->setFocus();
    return;
  }
  accept();
}

void PointInputDialog::setup(const QString& Caption, const QString& Label1, const QString& Label2,
                           const std::array<double, 2>& Values) {
  setWindowTitle(Caption);
  Ui_->FirstLabel->setText(Label1);
  Ui_->SecondLabel->setText(Label2);
  Ui_->FirstValue->setAccessibleName(Label1);
  Ui_->SecondValue->setAccessibleName(Label2);
  Ui_->FirstValue->setValue(Values[0]);
  Ui_->SecondValue->setValue(Values[1]);
  Ui_->FirstValue->setFocus();
}

std::array<double, 2> PointInputDialog::values() const {
  return {Ui_->FirstValue->value(), Ui_->SecondValue->value()};
}

bool InputPoint(QWidget* Owner, const QString& Caption, const QString& Label1, const QString& Label2,
                std::array<double, 2>& Values) {
  PointInputDialog Dialog(Owner);
  Dialog.setup(Caption, Label1, Label2, Values);
  if (Dialog.exec() != QDialog::Accepted) return false;
  Values = Dialog.values();
  return true;
}

}  // namespace varnolix
