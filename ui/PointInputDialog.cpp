#include "ui/PointInputDialog.h"

#include "ui/Controls.h"
#include "ui/DialogPlacement.h"
#include "ui/WindowFont.h"
#include "ui_PointInputDialog.h"

namespace varnolix {

PointInputDialog::PointInputDialog(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Ui_(std::make_unique<Ui::PointInputDialog>()) {
  Ui_->setupUi(this);
  CentreOnOwner(this, Parent);
  setFont(WindowFont());
  setFixedSize(289, 138);
  connect(Ui_->RzBitBtn1, &QPushButton::clicked, this, &PointInputDialog::acceptValues);
  connect(Ui_->RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  Ui_->RzNumericEdit1->setFocus();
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

void PointInputDialog::Setup(const QString& Caption, const QString& Label1, const QString& Label2,
                           const std::array<double, 2>& Values) {
  setWindowTitle(Caption);
  Ui_->RzLabel1->setText(Label1);
  Ui_->RzLabel2->setText(Label2);
  Ui_->RzNumericEdit1->setAccessibleName(Label1);
  Ui_->RzNumericEdit2->setAccessibleName(Label2);
  Ui_->RzNumericEdit1->setValue(Values[0]);
  Ui_->RzNumericEdit2->setValue(Values[1]);
  Ui_->RzNumericEdit1->setFocus();
}

std::array<double, 2> PointInputDialog::Values() const {
  return {Ui_->RzNumericEdit1->value(), Ui_->RzNumericEdit2->value()};
}

bool InputPoint(QWidget* Owner, const QString& Caption, const QString& Label1, const QString& Label2,
                std::array<double, 2>& Values) {
  PointInputDialog Dialog(Owner);
  Dialog.Setup(Caption, Label1, Label2, Values);
  if (Dialog.exec() != QDialog::Accepted) return false;
  Values = Dialog.Values();
  return true;
}

}  // namespace varnolix
