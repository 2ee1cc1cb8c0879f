#include "ui/SheetInfoDialog.h"

#include <QFormLayout>
#include <QLineEdit>

#include "ui/Controls.h"
#include "ui/DialogPlacement.h"
#include "ui/NeighbourTableDialog.h"
#include "ui/WindowFont.h"
#include "ui/FormNames.h"
#include "ui_SheetInfoDialog.h"

namespace varnolix {

SheetInfoDialog::SheetInfoDialog(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      Ui_(std::make_unique<Ui::SheetInfoDialog>()) {
  Ui_->setupUi(this);
  NameControls(*this, {{"Tabs", "RzPageControl1"}, {"LatLonTab", "TabSheet1"}, {"PlaneTab", "TabSheet2"},
                       {"SheetName", "RzEdit1"}, {"MinLonDeg", "RzNumericEdit1"}, {"MinLonMin", "RzNumericEdit2"},
                       {"MinLonSec", "RzNumericEdit3"}, {"MinLatDeg", "RzNumericEdit4"},
                       {"MinLatMin", "RzNumericEdit5"}, {"MinLatSec", "RzNumericEdit6"},
                       {"MaxLonDeg", "RzNumericEdit7"}, {"MaxLonMin", "RzNumericEdit8"},
                       {"MaxLonSec", "RzNumericEdit9"}, {"MaxLatDeg", "RzNumericEdit10"},
                       {"MaxLatMin", "RzNumericEdit11"}, {"MaxLatSec", "RzNumericEdit12"},
                       {"UpperLeftX", "RzNumericEdit15"}, {"UpperLeftY", "RzNumericEdit16"},
                       {"LowerLeftX", "RzNumericEdit13"}, {"LowerLeftY", "RzNumericEdit14"},
                       {"UpperRightX", "RzNumericEdit17"}, {"UpperRightY", "RzNumericEdit18"},
                       {"LowerRightX", "RzNumericEdit19"}, {"LowerRightY", "RzNumericEdit20"},
                       {"BackButton", "RzBitBtn1"}});
  CentreOnOwner(this, Parent);
  setFont(WindowFont());
  setFixedSize(404, 299);
  setWindowTitle(QStringLiteral("图幅信息"));
  Ui_->Tabs->setCurrentIndex(0);
  connect(Ui_->BackButton, &QPushButton::clicked, this, &QDialog::accept);
  // Beside "返回" in the bottom bar.
  NeighboursButton_ = new QPushButton(QStringLiteral("接图表"), Ui_->BackButton->parentWidget());
  NeighboursButton_->setObjectName(QStringLiteral("NeighboursButton"));
  NeighboursButton_->setGeometry(Ui_->BackButton->geometry().translated(-89, 0));
  NeighboursButton_->setAutoDefault(false);
  NeighboursButton_->hide();
  connect(NeighboursButton_, &QPushButton::clicked, this, &SheetInfoDialog::showNeighbours);
}

void SheetInfoDialog::showArea(const TSheetAreaMark& Area) {
  auto* Tab = new QWidget;
  Tab->setObjectName(QStringLiteral("AreaTab"));
  auto* Form = new QFormLayout(Tab);
  auto Field = [&](const char* Name, const QString& Label, const QString& Value) {
    auto* Edit = new QLineEdit(Value, Tab);
    Edit->setObjectName(QString::fromLatin1(Name));
    Edit->setReadOnly(true);
    Edit->setAccessibleName(Label);
    Form->addRow(Label, Edit);
  };
  // Square metres to the square millimetre, as the exports write them.
  const auto SquareMetres = [](double V) { return QString::number(V, 'f', 3) + QStringLiteral(" m²"); };
  Field("AreaPlace", QStringLiteral("位置"), Area.Inner ? QStringLiteral("内图幅") : QStringLiteral("边界图幅"));
  Field("SheetAreaField", QStringLiteral("图幅理论面积"), SquareMetres(Area.SheetArea));
  Field("PartAreaField", QStringLiteral("范围内面积"), SquareMetres(Area.PartArea));
  Ui_->Tabs->addTab(Tab, QStringLiteral("面积"));
}

void SheetInfoDialog::showNeighbours() {
  if (!Neighbours_) return;
  NeighbourTableDialog Table(*Neighbours_, this);
  Table.exec();
}

SheetInfoDialog::~SheetInfoDialog() = default;

void SheetInfoDialog::setAngle(std::array<NumericField*, 3> Fields, const TDMS& Angle) {
  Fields[0]->setValue(Angle.Deg);
  Fields[1]->setValue(Angle.Min);
  Fields[2]->setValue(Angle.Sec);
}

void SheetInfoDialog::setCorner(NumericField* XField, NumericField* YField, double X, double Y) {
  XField->setValue(X);
  YField->setValue(Y);
}

void SheetInfoDialog::showStandard(const TStandardMapUnion& Sheet) {
  Ui_->SheetName->setText(QString::fromStdString(Sheet.Name));
  setAngle({Ui_->MinLonDeg, Ui_->MinLonMin, Ui_->MinLonSec}, Sheet.MinLon);
  setAngle({Ui_->MinLatDeg, Ui_->MinLatMin, Ui_->MinLatSec}, Sheet.MinLat);
  setAngle({Ui_->MaxLonDeg, Ui_->MaxLonMin, Ui_->MaxLonSec}, Sheet.MaxLon);
  setAngle({Ui_->MaxLatDeg, Ui_->MaxLatMin, Ui_->MaxLatSec}, Sheet.MaxLat);
  setCorner(Ui_->UpperLeftX, Ui_->UpperLeftY, Sheet.UpperLeft.X, Sheet.UpperLeft.Y);
  setCorner(Ui_->LowerLeftX, Ui_->LowerLeftY, Sheet.LowerLeft.X, Sheet.LowerLeft.Y);
  setCorner(Ui_->UpperRightX, Ui_->UpperRightY, Sheet.UpperRight.X, Sheet.UpperRight.Y);
  setCorner(Ui_->LowerRightX, Ui_->LowerRightY, Sheet.LowerRight.X, Sheet.LowerRight.Y);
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

void SheetInfoDialog::showCustom(const TCustomMapUnion& Sheet) {
  Ui_->SheetName->setText(QString::fromStdString(Sheet.Name));
  for (const std::array<NumericField*, 3>& Angle :
       {std::array{Ui_->MinLonDeg, Ui_->MinLonMin, Ui_->MinLonSec}, std::array{Ui_->MinLatDeg, Ui_->MinLatMin, Ui_->MinLatSec},
        std::array{Ui_->MaxLonDeg, Ui_->MaxLonMin, Ui_->MaxLonSec}, std::array{Ui_->MaxLatDeg, Ui_->MaxLatMin, Ui_->MaxLatSec}})
    setAngle(Angle, TDMS{});
  setCorner(Ui_->UpperLeftX, Ui_->UpperLeftY, Sheet.MinX, Sheet.MaxY);
  setCorner(Ui_->LowerLeftX, Ui_->LowerLeftY, Sheet.MinX, Sheet.MinY);
  setCorner(Ui_->UpperRightX, Ui_->UpperRightY, Sheet.MaxX, Sheet.MaxY);
  setCorner(Ui_->LowerRightX, Ui_->LowerRightY, Sheet.MaxX, Sheet.MinY);
  Neighbours_.reset();
  NeighboursButton_->hide();
}

}  // namespace varnolix
