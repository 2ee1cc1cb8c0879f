#include "ui/SheetInfoDialog.h"

#include "ui/Controls.h"
#include "ui/DialogPlacement.h"
#include "ui/NeighbourTableDialog.h"
#include "ui/WindowFont.h"
#include "ui_SheetInfoDialog.h"

namespace varnolix {

SheetInfoDialog::SheetInfoDialog(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      Ui_(std::make_unique<Ui::SheetInfoDialog>()) {
  Ui_->setupUi(this);
  CentreOnOwner(this, Parent);
  setFont(WindowFont());
  setFixedSize(404, 299);
  setWindowTitle(QStringLiteral("图幅信息"));
  Ui_->RzPageControl1->setCurrentIndex(0);
  connect(Ui_->RzBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  // Beside "返回" in the bottom bar.
  NeighboursButton_ = new QPushButton(QStringLiteral("接图表"), Ui_->RzBitBtn1->parentWidget());
  NeighboursButton_->setObjectName(QStringLiteral("NeighboursButton"));
  NeighboursButton_->setGeometry(Ui_->RzBitBtn1->geometry().translated(-89, 0));
  NeighboursButton_->setAutoDefault(false);
  NeighboursButton_->hide();
  connect(NeighboursButton_, &QPushButton::clicked, this, &SheetInfoDialog::showNeighbours);
}

void SheetInfoDialog::showNeighbours() {
  if (!Neighbours_) return;
  NeighbourTableDialog Table(*Neighbours_, this);
  Table.exec();
}

SheetInfoDialog::~SheetInfoDialog() = default;

void SheetInfoDialog::SetAngle(int FirstField, const TDMS& Angle) {
  const double Parts[3] = {Angle.Deg, Angle.Min, Angle.Sec};
  for (int i = 0; i < 3; ++i)
    findChild<NumericField*>(QStringLiteral("RzNumericEdit%1").arg(FirstField + i))->setValue(Parts[i]);
}

void SheetInfoDialog::SetCorner(int FirstField, double X, double Y) {
  findChild<NumericField*>(QStringLiteral("RzNumericEdit%1").arg(FirstField))->setValue(X);
  findChild<NumericField*>(QStringLiteral("RzNumericEdit%1").arg(FirstField + 1))->setValue(Y);
}

void SheetInfoDialog::ShowStandard(const TStandardMapUnion& Sheet) {
  Ui_->RzEdit1->setText(QString::fromStdString(Sheet.Name));
  SetAngle(1, Sheet.MinLon);
  SetAngle(4, Sheet.MinLat);
  SetAngle(7, Sheet.MaxLon);
  SetAngle(10, Sheet.MaxLat);
  SetCorner(15, Sheet.UpperLeft.X, Sheet.UpperLeft.Y);
  SetCorner(13, Sheet.LowerLeft.X, Sheet.LowerLeft.Y);
  SetCorner(17, Sheet.UpperRight.X, Sheet.UpperRight.Y);
  SetCorner(19, Sheet.LowerRight.X, Sheet.LowerRight.Y);
  // A list item of another kind (a text that is no number of the grid) has
  // no neighbours: the button is there but takes no click.
  try {
    Neighbours_ = NeighboursOf(Sheet.Name);
  } catch (const std::exception&) {
    Neighbours_.reset();
  }
  NeighboursButton_->setEnabled(Neighbours_.has_value());
  NeighboursButton_->setToolTip(Neighbours_ ? QStringLiteral("周围八幅图的接图表")
                                            : QStringLiteral("不是图幅网格中的标准图幅号，没有接图表"));
  NeighboursButton_->show();
}

void SheetInfoDialog::ShowCustom(const TCustomMapUnion& Sheet) {
  Ui_->RzEdit1->setText(QString::fromStdString(Sheet.Name));
  for (int First : {1, 4, 7, 10}) SetAngle(First, TDMS{});
  SetCorner(15, Sheet.MinX, Sheet.MaxY);
  SetCorner(13, Sheet.MinX, Sheet.MinY);
  SetCorner(17, Sheet.MaxX, Sheet.MaxY);
  SetCorner(19, Sheet.MaxX, Sheet.MinY);
  Neighbours_.reset();
  NeighboursButton_->hide();
}

}  // namespace varnolix
