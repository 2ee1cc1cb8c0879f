#include "ui/unCreateMapUnRg.h"

#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <cmath>
#include <new>

#include "core/angles.h"
#include "core/customgrid.h"
#include "core/errors.h"
#include "core/lookup.h"
#include "core/parse.h"
#include "core/projection.h"
#include "core/sheets.h"
#include "io/mif.h"
#include "io/param_file.h"
#include "io/point_file.h"
#include "io/sheet_number_file.h"
#include "io/workbook_export.h"
#include "ui/AboutText.h"
#include "ui/RzControls.h"
#include "ui/SheetList.h"
#include "ui/WindowFont.h"
#include "ui_unCreateMapUnRg.h"

namespace varnolix {

namespace {

// A spin field as a number: the text as it stands (an empty field gives the
// minimum), within the field's range.
double SpinValue(TRzSpinEdit* Field) {
  Field->interpretText();
  return Field->value();
}

TDMS ReadDMS(TRzSpinEdit* Deg, TRzSpinEdit* Min, TRzSpinEdit* Sec) {
  return TDMS{SpinValue(Deg), SpinValue(Min), SpinValue(Sec)};
}

std::size_t SheetCount(const TStandardMapUnions& Rows) {
  std::size_t N = 0;
  for (const auto& Row : Rows) N += Row.size();
  return N;
}

void WriteDMS(TRzSpinEdit* Deg, TRzSpinEdit* Min, TRzSpinEdit* Sec, const TDMS& Angle) {
  Deg->setValue(Angle.Deg);
  Min->setValue(Angle.Min);
  Sec->setValue(Angle.Sec);
}

// A file name as the io functions take it: the bytes of the file system.
std::string LocalPath(const QString& FileName) { return QFile::encodeName(FileName).toStdString(); }

QString Utf8(std::string_view Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

// An item of the query page's point list: the two packed angles joined by
// "_", owning a record with the point in MinLon and MinLat.
TSheetListItem PointItem(const TGeoPoint& Point) {
  TStandardMapUnion S;
  S.MinLon = Point.Lon;
  S.MinLat = Point.Lat;
  return TSheetListItem{PointItemText(Point), TMapUnionObject::CreateStandard(S), false};
}

const QString kTextFilter = QStringLiteral("文本文件（*.txt）|*.txt");
const QString kMifFilter = QStringLiteral("MapInfo 交换格式（*.mif）|*.mif");
const QString kXlsFilter = QStringLiteral("Microsoft Excel 工作簿（*.xls）|*.xls|Excel 工作簿（*.xlsx）|*.xlsx");

}  // namespace

// The controls that one datum page's generate command reads.
struct TfrmCreateMapUnRg::TDatumPage {
  TRzSpinEdit* Fields[12];  // MinLon, MinLat, MaxLon, MaxLat as degrees, minutes, seconds
  TRzSpinEdit* CentralMeridian;
  QComboBox* Zone;
  QComboBox* Scale;
  TRzNumericEdit* OmitX;
  TRzNumericEdit* OmitY;
  QRadioButton* NewStandard;
  TDatum Datum;
  TRzCheckList* List;
};

TfrmCreateMapUnRg::TDatumPage TfrmCreateMapUnRg::DatumPage(int Page) const {
  if (Page == 0)
    return {{Ui_->RzSpinEdit1, Ui_->RzSpinEdit2, Ui_->RzSpinEdit3, Ui_->RzSpinEdit4, Ui_->RzSpinEdit5, Ui_->RzSpinEdit6,
             Ui_->RzSpinEdit7, Ui_->RzSpinEdit8, Ui_->RzSpinEdit9, Ui_->RzSpinEdit10, Ui_->RzSpinEdit11,
             Ui_->RzSpinEdit12},
            Ui_->RzSpinEdit13,
            Ui_->RzComboBox1,
            Ui_->RzComboBox2,
            Ui_->RzNumericEdit1,
            Ui_->RzNumericEdit2,
            Ui_->RzRadioButton1,
            TDatum::Beijing1954,
            Ui_->RzCheckList1};
  return {{Ui_->RzSpinEdit14, Ui_->RzSpinEdit15, Ui_->RzSpinEdit16, Ui_->RzSpinEdit17, Ui_->RzSpinEdit18,
           Ui_->RzSpinEdit19, Ui_->RzSpinEdit20, Ui_->RzSpinEdit21, Ui_->RzSpinEdit22, Ui_->RzSpinEdit23,
           Ui_->RzSpinEdit24, Ui_->RzSpinEdit25},
          Ui_->RzSpinEdit26,
          Ui_->RzComboBox3,
          Ui_->RzComboBox4,
          Ui_->RzNumericEdit3,
          Ui_->RzNumericEdit4,
          Ui_->RzRadioButton3,
          TDatum::Xian1980,
          Ui_->RzCheckList2};
}

TfrmCreateMapUnRg::TfrmCreateMapUnRg(std::unique_ptr<TDialogs> Dialogs, QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      Ui_(std::make_unique<Ui::TfrmCreateMapUnRg>()),
      Dialogs_(Dialogs ? std::move(Dialogs) : std::make_unique<TWidgetDialogs>(this)) {
  Ui_->setupUi(this);
  Ui_->RzLabel68->setText(AboutText());
  setFont(WindowFont());
  setFixedSize(614, 418);
  setWindowTitle(QStringLiteral("Varnolix"));
  Ui_->RzPageControl1->setCurrentIndex(0);

  BuildMenus();
  ConnectLists();
  ConnectCommands();
  SetIcons();

  connect(Ui_->RzBitBtn1, &QPushButton::clicked, this, &TfrmCreateMapUnRg::RzBitBtn1Click);
  connect(Ui_->RzBitBtn3, &QPushButton::clicked, this, &TfrmCreateMapUnRg::RzBitBtn3Click);
  connect(Ui_->RzPageControl1, &QTabWidget::currentChanged, this, &TfrmCreateMapUnRg::RzPageControl1Change);
  connect(Ui_->RzRadioButton9, &QRadioButton::toggled, this, [this](bool On) {
    if (On) RzRadioButton9Click();
  });
  connect(Ui_->RzRadioButton10, &QRadioButton::toggled, this, [this](bool On) {
    if (On) RzRadioButton10Click();
  });

  if (const QScreen* Screen = QGuiApplication::primaryScreen())
    move(Screen->availableGeometry().center() - rect().center());
}

TfrmCreateMapUnRg::~TfrmCreateMapUnRg() = default;

void TfrmCreateMapUnRg::BuildMenus() {
  // The export menu of "导出".
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  MIF1 = PopupMenu1->addMenu(QStringLiteral("导出MIF文件"));
  MIF1->setObjectName(QStringLiteral("MIF1"));
  MIF1->menuAction()->setObjectName(QStringLiteral("MIF1Action"));
  N1 = MIF1->addAction(QStringLiteral("大地坐标"));
  N1->setObjectName(QStringLiteral("N1"));
  N2 = MIF1->addAction(QStringLiteral("平面坐标"));
  N2->setObjectName(QStringLiteral("N2"));
  Excel1 = PopupMenu1->addAction(QStringLiteral("导出XLS文件"));
  Excel1->setObjectName(QStringLiteral("Excel1"));
  Ui_->RzMenuButton1->setMenu(PopupMenu1);

  // The coordinate tool menu of the longitude-degree fields.
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  N3 = PopupMenu2->addAction(QStringLiteral("度-->度分秒"));
  N3->setObjectName(QStringLiteral("N3"));
  N4 = PopupMenu2->addAction(QStringLiteral("XY-->度分秒"));
  N4->setObjectName(QStringLiteral("N4"));
  for (TRzSpinEdit* Field : {Ui_->RzSpinEdit1, Ui_->RzSpinEdit7, Ui_->RzSpinEdit14, Ui_->RzSpinEdit20,
                             Ui_->RzSpinEdit32})
    Field->SetPopupMenu(PopupMenu2);
}

void TfrmCreateMapUnRg::ConnectLists() {
  using F = TfrmCreateMapUnRg;
  const std::pair<QAbstractButton*, void (F::*)()> Buttons[] = {
      {Ui_->RzToolbarButton5, &F::RzToolbarButton5Click},   {Ui_->RzToolbarButton6, &F::RzToolbarButton6Click},
      {Ui_->RzToolbarButton8, &F::RzToolbarButton8Click},   {Ui_->RzToolbarButton21, &F::RzToolbarButton21Click},
      {Ui_->RzToolbarButton17, &F::RzToolbarButton17Click}, {Ui_->RzToolbarButton29, &F::RzToolbarButton29Click},
      {Ui_->RzToolbarButton10, &F::RzToolbarButton10Click}, {Ui_->RzToolbarButton11, &F::RzToolbarButton11Click},
      {Ui_->RzToolbarButton15, &F::RzToolbarButton15Click}, {Ui_->RzToolbarButton18, &F::RzToolbarButton18Click},
      {Ui_->RzToolbarButton25, &F::RzToolbarButton25Click}, {Ui_->RzToolbarButton30, &F::RzToolbarButton30Click},
      {Ui_->RzToolbarButton1, &F::RzToolbarButton1Click},   {Ui_->RzToolbarButton2, &F::RzToolbarButton2Click},
      {Ui_->RzToolbarButton3, &F::RzToolbarButton3Click},   {Ui_->RzToolbarButton16, &F::RzToolbarButton16Click},
      {Ui_->RzToolbarButton19, &F::RzToolbarButton19Click}, {Ui_->RzToolbarButton22, &F::RzToolbarButton22Click},
      {Ui_->RzToolbarButton27, &F::RzToolbarButton27Click},
  };
  for (const auto& [Button, Handler] : Buttons) connect(Button, &QAbstractButton::clicked, this, Handler);

  connect(Ui_->RzCheckList1, &TRzCheckList::DblClick, this, [this] { RzCheckList1DblClick(Ui_->RzCheckList1); });
  connect(Ui_->RzCheckList7, &TRzCheckList::DblClick, this, [this] { RzCheckList1DblClick(Ui_->RzCheckList7); });
  connect(Ui_->RzCheckList2, &TRzCheckList::DblClick, this, &F::RzCheckList2DblClick);
  connect(Ui_->RzCheckList3, &TRzCheckList::DblClick, this, &F::RzCheckList3DblClick);
  connect(Ui_->RzCheckList4, &TRzCheckList::DblClick, this, &F::RzCheckList4DblClick);
  connect(Ui_->RzCheckList5, &TRzCheckList::DblClick, this, &F::RzCheckList5DblClick);
}

void TfrmCreateMapUnRg::SetIcons() {
  const QStyle* S = style();
  Ui_->RzBitBtn1->setIcon(S->standardIcon(QStyle::SP_DialogApplyButton));
  Ui_->RzBitBtn2->setIcon(S->standardIcon(QStyle::SP_DialogSaveButton));
  Ui_->RzMenuButton1->setIcon(S->standardIcon(QStyle::SP_DriveFDIcon));
  Ui_->RzBitBtn3->setIcon(S->standardIcon(QStyle::SP_DialogCloseButton));

  const QIcon Open = S->standardIcon(QStyle::SP_DialogOpenButton);
  const QIcon Info = S->standardIcon(QStyle::SP_FileDialogInfoView);
  const QIcon Import = S->standardIcon(QStyle::SP_ArrowLeft);
  const QIcon Find = S->standardIcon(QStyle::SP_FileDialogContentsView);
  const QIcon Delete = S->standardIcon(QStyle::SP_TrashIcon);
  const QIcon New = S->standardIcon(QStyle::SP_FileIcon);
  for (QToolButton* B : {Ui_->RzToolbarButton12, Ui_->RzToolbarButton13, Ui_->RzToolbarButton14,
                         Ui_->RzToolbarButton26})
    B->setIcon(Open);
  for (QToolButton* B : {Ui_->RzToolbarButton5, Ui_->RzToolbarButton6, Ui_->RzToolbarButton8,
                         Ui_->RzToolbarButton21, Ui_->RzToolbarButton17, Ui_->RzToolbarButton29})
    B->setIcon(Info);
  for (QToolButton* B : {Ui_->RzToolbarButton4, Ui_->RzToolbarButton7, Ui_->RzToolbarButton9,
                         Ui_->RzToolbarButton23})
    B->setIcon(Import);
  for (QToolButton* B : {Ui_->RzToolbarButton10, Ui_->RzToolbarButton11, Ui_->RzToolbarButton15,
                         Ui_->RzToolbarButton18, Ui_->RzToolbarButton25, Ui_->RzToolbarButton30})
    B->setIcon(Find);
  for (QToolButton* B : {Ui_->RzToolbarButton1, Ui_->RzToolbarButton2, Ui_->RzToolbarButton3,
                         Ui_->RzToolbarButton16, Ui_->RzToolbarButton19, Ui_->RzToolbarButton22,
                         Ui_->RzToolbarButton27})
    B->setIcon(Delete);
  Ui_->RzToolbarButton20->setIcon(New);
}

// ---- command bar ----------------------------------------------------------

void TfrmCreateMapUnRg::RzBitBtn1Click() {
  try {
    switch (Ui_->RzPageControl1->currentIndex()) {
      case 0:
      case 1:
        GenerateDatumPage(DatumPage(Ui_->RzPageControl1->currentIndex()));
        break;
      case 2:
        GenerateCustomGrid();
        break;
      case 3:
        GenerateConversion();
        break;
      case 4:
        GenerateSheetsOfPoints();
        break;
      default:  // the about page
        break;
    }
  } catch (const std::bad_alloc&) {
    Dialogs_->Error(QStringLiteral("内存不足，无法完成计算"));
  } catch (const std::exception& E) {
    Dialogs_->Error(QString::fromUtf8(E.what()));
  }
}

void TfrmCreateMapUnRg::RzBitBtn3Click() { close(); }

void TfrmCreateMapUnRg::RzPageControl1Change(int Page) {
  const auto Bar = [this](const QString* Caption, bool Generate, bool Save, const bool* Geodetic, bool Export) {
    if (Caption) Ui_->RzBitBtn1->setText(*Caption);
    Ui_->RzBitBtn1->setEnabled(Generate);
    Ui_->RzBitBtn2->setEnabled(Save);
    if (Geodetic) N1->setEnabled(*Geodetic);
    Ui_->RzMenuButton1->setEnabled(Export);
  };
  static const QString GenerateCaption = QStringLiteral("生成图幅号");
  static const QString ConvertCaption = QStringLiteral("转换图幅号");
  static const QString QueryCaption = QStringLiteral("查询图幅号");
  const bool On = true;
  const bool Off = false;
  switch (Page) {
    case 0:
    case 1:
      Bar(&GenerateCaption, true, true, &On, true);
      break;
    case 2:
      Bar(&GenerateCaption, true, false, &Off, true);
      break;
    case 3:
      Bar(&ConvertCaption, true, true, &On, true);
      break;
    case 4:
      Bar(&QueryCaption, true, true, &On, true);
      break;
    case 5:
      Bar(nullptr, false, false, nullptr, false);
      break;
    default:
      break;
  }
}

void TfrmCreateMapUnRg::RzRadioButton9Click() {
  Ui_->RzEdit1->setText(QStringLiteral("[ROW]+[COL]"));
  Ui_->RzSpinEdit30->setEnabled(true);
  Ui_->RzSpinEdit31->setEnabled(true);
}

void TfrmCreateMapUnRg::RzRadioButton10Click() {
  Ui_->RzEdit1->setText(QStringLiteral("[Y]-[X]"));
  Ui_->RzSpinEdit30->setEnabled(false);
  Ui_->RzSpinEdit31->setEnabled(false);
}

// ---- the generate command -------------------------------------------------

void TfrmCreateMapUnRg::GenerateDatumPage(const TDatumPage& Page) {
  const TGeoRect Rect{ReadDMS(Page.Fields[0], Page.Fields[1], Page.Fields[2]),
                      ReadDMS(Page.Fields[3], Page.Fields[4], Page.Fields[5]),
                      ReadDMS(Page.Fields[6], Page.Fields[7], Page.Fields[8]),
                      ReadDMS(Page.Fields[9], Page.Fields[10], Page.Fields[11])};
  const TProjectionSettings Settings{Page.Zone->currentIndex() == 0, Page.Datum,
                                     SpinValue(Page.CentralMeridian)};
  const int ScaleIndex = Page.Scale->currentIndex();
  TStandardMapUnions Rows =
      GenerateStandardSheets(Rect, ScaleIndex, Page.NewStandard->isChecked(), Settings, kDefaultMaxSheets);
  LoadStandardMapUnions(std::move(Rows), Page.List, Page.Datum, Page.OmitX->value(), Page.OmitY->value());
}

void TfrmCreateMapUnRg::GenerateCustomGrid() {
  const TPlaneRange Range{Ui_->RzNumericEdit5->value(), Ui_->RzNumericEdit6->value(), Ui_->RzNumericEdit7->value(),
                          Ui_->RzNumericEdit8->value()};
  const int StartRow = static_cast<int>(std::lround(SpinValue(Ui_->RzSpinEdit30)));
  const int StartCol = static_cast<int>(std::lround(SpinValue(Ui_->RzSpinEdit31)));
  const bool ByRowCol = Ui_->RzRadioButton9->isChecked();
  const std::string Pattern = Ui_->RzEdit1->text().toStdString();
  const double StepX = SpinValue(Ui_->RzSpinEdit28);
  const double StepY = SpinValue(Ui_->RzSpinEdit29);
  TCustomGridResult Grid =
      CreateCustomMapUnions(Range, StartRow, StartCol, ByRowCol, Pattern, StepX, StepY, kDefaultMaxSheets);
  if (Grid.Refusal != TCustomGridRefusal::None) {
    const std::string_view Text = CustomGridRefusalText(Grid.Refusal);
    Dialogs_->Error(QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())));
    Grid.Sheets.clear();
  }
  LoadCustomMapUnions(std::move(Grid.Sheets), Ui_->RzCheckList3);
}

void TfrmCreateMapUnRg::GenerateConversion() {
  const TConversionDirection Direction =
      Ui_->RzRadioButton5->isChecked() ? TConversionDirection::OldToNew : TConversionDirection::NewToOld;
  const TDatum Datum = Ui_->RzRadioButton7->isChecked() ? TDatum::Beijing1954 : TDatum::Xian1980;
  const TProjectionSettings Settings{Ui_->RzComboBox6->currentIndex() == 0, Datum,
                                     SpinValue(Ui_->RzSpinEdit34)};
  const int ScaleIndex = Ui_->RzComboBox5->currentIndex();
  const std::vector<TSheetListItem>& Sources = Ui_->RzCheckList4->Model()->Items();

  // The window's sheet limit holds for the whole result, not for each number:
  // count first, from the extents of the numbers, before any sheet is made.
  const bool OldToNew = Direction == TConversionDirection::OldToNew;
  double Count = 0;
  for (const TSheetListItem& Source : Sources) {
    const TGeoRect Extent = OldToNew ? ParseOldNumber(Source.Text) : ParseNewNumber(Source.Text);
    Count += StandardGridShape(Extent, ScaleIndex, OldToNew).Sheets();
  }
  if (Count > static_cast<double>(kDefaultMaxSheets)) throw TSheetLimitError(Count, kDefaultMaxSheets);

  TStandardMapUnions Result(Sources.size());
  std::uint64_t Total = 0;
  for (std::size_t i = 0; i < Sources.size(); ++i) {
    TStandardMapUnions Sheets;
    try {
      Sheets = ConvertSheetNumber(Sources[i].Text, Direction, ScaleIndex, Settings, kDefaultMaxSheets - Total);
    } catch (const TSheetLimitError& E) {
      throw TSheetLimitError(static_cast<double>(Total) + E.Count(), kDefaultMaxSheets);
    }
    Total += SheetCount(Sheets);
    GatherSheets(Result, i, Sheets);
  }
  LoadStandardMapUnions(std::move(Result), Ui_->RzCheckList5, Datum, Ui_->RzNumericEdit9->value(),
                        Ui_->RzNumericEdit10->value());
}

void TfrmCreateMapUnRg::GenerateSheetsOfPoints() {
  const int ScaleIndex = Ui_->RzComboBox7->currentIndex();
  const bool NewStandard = Ui_->RzRadioButton11->isChecked();
  const TDatum Datum = Ui_->RzRadioButton13->isChecked() ? TDatum::Beijing1954 : TDatum::Xian1980;
  const bool IsThreeDegree = Ui_->RzComboBox8->currentIndex() == 0;
  const double CentralMeridian = SpinValue(Ui_->RzSpinEdit39);
  const std::vector<TSheetListItem>& Points = Ui_->RzCheckList6->Model()->Items();
  // One sheet per point.
  if (Points.size() > kDefaultMaxSheets) throw TSheetLimitError(static_cast<double>(Points.size()), kDefaultMaxSheets);

  TStandardMapUnions Result(Points.size());
  for (std::size_t i = 0; i < Points.size(); ++i) {
    const TStandardMapUnion P = Points[i].Object.GetStandardMapUnion();
    GatherSheets(Result, i,
                 SheetsOfPoint(TGeoPoint{P.MinLon, P.MinLat}, ScaleIndex, NewStandard, CentralMeridian, IsThreeDegree,
                               Datum));
  }
  LoadStandardMapUnions(std::move(Result), Ui_->RzCheckList7, Datum, Ui_->RzNumericEdit11->value(),
                        Ui_->RzNumericEdit12->value());
}

void TfrmCreateMapUnRg::LoadStandardMapUnions(TStandardMapUnions Rows, TRzCheckList* List, TDatum Datum,
                                              double OmitX, double OmitY) {
  // Everything is built first; the list and the stored result change only
  // when nothing can fail any more.
  std::vector<TSheetListItem> Items;
  Items.reserve(SheetCount(Rows));
  for (auto& Row : Rows) {
    for (TStandardMapUnion& Sheet : Row) {
      for (TPlanePoint* Corner : {&Sheet.UpperLeft, &Sheet.UpperRight, &Sheet.LowerRight, &Sheet.LowerLeft}) {
        Corner->X -= OmitX;
        Corner->Y -= OmitY;
      }
      Items.push_back(TSheetListItem{Sheet.Name, TMapUnionObject::CreateStandard(Sheet), false});
    }
  }
  (Datum == TDatum::Beijing1954 ? FMapUnions54 : FMapUnions80).swap(Rows);
  List->Model()->Assign(std::move(Items));
}

void TfrmCreateMapUnRg::LoadCustomMapUnions(TCustomMapUnions Rows, TRzCheckList* List) {
  std::size_t Count = 0;
  for (const auto& Row : Rows) Count += Row.size();
  std::vector<TSheetListItem> Items;
  Items.reserve(Count);
  for (const auto& Row : Rows)
    for (const TCustomMapUnion& Sheet : Row)
      Items.push_back(TSheetListItem{Sheet.Name, TMapUnionObject::CreateCustom(Sheet), false});
  FCustomMapUnions.swap(Rows);
  List->Model()->Assign(std::move(Items));
}

// ---- lists: information, find, delete -------------------------------------

void TfrmCreateMapUnRg::RzCheckList1DblClick(TRzCheckList* Sender) { ShowItemInformation(Sender); }
void TfrmCreateMapUnRg::RzCheckList2DblClick() { ShowItemInformation(Ui_->RzCheckList2); }
void TfrmCreateMapUnRg::RzCheckList4DblClick() { ShowItemInformation(Ui_->RzCheckList4); }
void TfrmCreateMapUnRg::RzCheckList5DblClick() { ShowItemInformation(Ui_->RzCheckList5); }

void TfrmCreateMapUnRg::RzToolbarButton5Click() { RzCheckList1DblClick(Ui_->RzCheckList1); }
void TfrmCreateMapUnRg::RzToolbarButton6Click() { RzCheckList2DblClick(); }
void TfrmCreateMapUnRg::RzToolbarButton8Click() { RzCheckList3DblClick(); }
void TfrmCreateMapUnRg::RzToolbarButton21Click() { RzCheckList4DblClick(); }
void TfrmCreateMapUnRg::RzToolbarButton17Click() { RzCheckList5DblClick(); }
void TfrmCreateMapUnRg::RzToolbarButton29Click() { RzCheckList1DblClick(Ui_->RzCheckList7); }

void TfrmCreateMapUnRg::RzToolbarButton10Click() { FindListItem(Ui_->RzCheckList1); }
void TfrmCreateMapUnRg::RzToolbarButton11Click() { FindListItem(Ui_->RzCheckList2); }
void TfrmCreateMapUnRg::RzToolbarButton15Click() { FindListItem(Ui_->RzCheckList4); }
void TfrmCreateMapUnRg::RzToolbarButton18Click() { FindListItem(Ui_->RzCheckList5); }
void TfrmCreateMapUnRg::RzToolbarButton25Click() { FindListItem(Ui_->RzCheckList6); }
void TfrmCreateMapUnRg::RzToolbarButton30Click() { FindListItem(Ui_->RzCheckList7); }

void TfrmCreateMapUnRg::RzToolbarButton1Click() { DeleteCheckedItems(Ui_->RzCheckList1); }
void TfrmCreateMapUnRg::RzToolbarButton2Click() { DeleteCheckedItems(Ui_->RzCheckList2); }
void TfrmCreateMapUnRg::RzToolbarButton3Click() { DeleteCheckedItems(Ui_->RzCheckList3); }
void TfrmCreateMapUnRg::RzToolbarButton16Click() { DeleteCheckedItems(Ui_->RzCheckList4); }
void TfrmCreateMapUnRg::RzToolbarButton19Click() { DeleteCheckedItems(Ui_->RzCheckList5); }
void TfrmCreateMapUnRg::RzToolbarButton22Click() { DeleteCheckedItems(Ui_->RzCheckList6); }
void TfrmCreateMapUnRg::RzToolbarButton27Click() { DeleteCheckedItems(Ui_->RzCheckList7); }

void TfrmCreateMapUnRg::RzCheckList3DblClick() {
  const int Row = Ui_->RzCheckList3->CurrentRow();
  if (Row < 0) return;
  ShowCustomInformation(Ui_->RzCheckList3->Model()->At(static_cast<std::size_t>(Row)).Object.GetCustomMapUnion());
}

void TfrmCreateMapUnRg::ShowItemInformation(TRzCheckList* List) {
  const int Row = List->CurrentRow();
  if (Row < 0) return;
  ShowStandardInformation(List->Model()->At(static_cast<std::size_t>(Row)).Object.GetStandardMapUnion());
}

void TfrmCreateMapUnRg::ShowStandardInformation(const TStandardMapUnion& Sheet) {
  Dialogs_->ShowStandardInformation(Sheet);
}

void TfrmCreateMapUnRg::ShowCustomInformation(const TCustomMapUnion& Sheet) { Dialogs_->ShowCustomInformation(Sheet); }

void TfrmCreateMapUnRg::FindListItem(TRzCheckList* List) {
  QString Text;
  if (!InputString(QStringLiteral("查找"), QStringLiteral("请输入要查找的数据"), Text)) return;
  List->setFocus(Qt::OtherFocusReason);
  const int Row = List->Model()->Find(Text);
  if (Row >= 0) List->SetCurrentRow(Row);
}

void TfrmCreateMapUnRg::DeleteCheckedItems(TRzCheckList* List) {
  if (!Dialogs_->Question(QStringLiteral("真的要删除选中的数据吗？"))) return;
  List->RemoveCheckedItems();
}

bool TfrmCreateMapUnRg::InputString(const QString& Caption, const QString& Prompt, QString& Value) {
  const std::optional<QString> Answer = Dialogs_->InputString(Caption, Prompt, Value);
  if (!Answer) return false;
  Value = *Answer;
  return true;
}

// ---- files, imports, exports and coordinate tools ---------------------------

void TfrmCreateMapUnRg::ConnectCommands() {
  using F = TfrmCreateMapUnRg;
  const std::pair<QAbstractButton*, void (F::*)()> Buttons[] = {
      {Ui_->RzBitBtn2, &F::RzBitBtn2Click},                 {Ui_->RzToolbarButton12, &F::RzToolbarButton12Click},
      {Ui_->RzToolbarButton13, &F::RzToolbarButton13Click}, {Ui_->RzToolbarButton20, &F::RzToolbarButton20Click},
      {Ui_->RzToolbarButton14, &F::RzToolbarButton14Click}, {Ui_->RzToolbarButton4, &F::RzToolbarButton4Click},
      {Ui_->RzToolbarButton7, &F::RzToolbarButton7Click},   {Ui_->RzToolbarButton9, &F::RzToolbarButton9Click},
      {Ui_->RzToolbarButton23, &F::RzToolbarButton23Click}, {Ui_->RzToolbarButton26, &F::RzToolbarButton26Click},
  };
  for (const auto& [Button, Handler] : Buttons) connect(Button, &QAbstractButton::clicked, this, Handler);
  const std::pair<QAction*, void (F::*)()> Actions[] = {
      {N1, &F::N1Click}, {N2, &F::N2Click}, {Excel1, &F::Excel1Click}, {N3, &F::N3Click}, {N4, &F::N4Click},
  };
  for (const auto& [Action, Handler] : Actions) connect(Action, &QAction::triggered, this, Handler);
}

template <class F>
void TfrmCreateMapUnRg::Guarded(F&& Body) {
  try {
    Body();
  } catch (const std::bad_alloc&) {
    Dialogs_->Error(QStringLiteral("内存不足，无法完成操作"));
  } catch (const std::exception& E) {
    Dialogs_->Error(QString::fromUtf8(E.what()));
  }
}

std::optional<TfrmCreateMapUnRg::TSaveChoice> TfrmCreateMapUnRg::RunSaveDialog(const QString& Filter,
                                                                               const QString& DefaultExt) {
  // The dialog keeps the last name chosen, with the extension of this export.
  const std::optional<TDialogs::TSaveAnswer> Answer =
      Dialogs_->SaveFile(Filter, DefaultExt, WithExtension(FSaveFileName, DefaultExt));
  if (!Answer) return std::nullopt;
  const QString Ext = Answer->FilterIndex <= 0 ? DefaultExt : FilterExtension(Filter, Answer->FilterIndex);
  FSaveFileName = WithDefaultExtension(Answer->FileName, Ext);
  return TSaveChoice{FSaveFileName, Answer->FilterIndex};
}

std::optional<QString> TfrmCreateMapUnRg::RunOpenDialog() {
  const std::optional<QString> Answer = Dialogs_->OpenFile(kTextFilter, FOpenFileName);
  if (!Answer) return std::nullopt;
  FOpenFileName = *Answer;
  return Answer;
}

// -- save and the parameter files

void TfrmCreateMapUnRg::RzBitBtn2Click() {
  const int Page = Ui_->RzPageControl1->currentIndex();
  if (Page == 0 || Page == 1) {
    const TDatumPage P = DatumPage(Page);
    TPageParameters Parameters;
    Parameters.Rect = TGeoRect{ReadDMS(P.Fields[0], P.Fields[1], P.Fields[2]),
                               ReadDMS(P.Fields[3], P.Fields[4], P.Fields[5]),
                               ReadDMS(P.Fields[6], P.Fields[7], P.Fields[8]),
                               ReadDMS(P.Fields[9], P.Fields[10], P.Fields[11])};
    Parameters.IsThreeDegree = P.Zone->currentIndex() == 0;
    Parameters.CentralMeridian = SpinValue(P.CentralMeridian);
    Parameters.OmitX = P.OmitX->value();
    Parameters.OmitY = P.OmitY->value();
    const std::optional<TSaveChoice> Choice = RunSaveDialog(kTextFilter, QStringLiteral("txt"));
    if (!Choice) return;
    Guarded([&] { WriteParameterFile(LocalPath(Choice->FileName), Parameters); });
  } else if (Page == 3) {
    const std::optional<TSaveChoice> Choice = RunSaveDialog(kTextFilter, QStringLiteral("txt"));
    if (!Choice) return;
    Guarded([&] {
      std::vector<std::string> Numbers;
      Numbers.reserve(Ui_->RzCheckList4->Model()->Count());
      for (const TSheetListItem& Item : Ui_->RzCheckList4->Model()->Items()) Numbers.push_back(Item.Text);
      WriteSheetNumberFile(LocalPath(Choice->FileName), Numbers);
    });
  } else if (Page == 4) {
    const std::optional<TSaveChoice> Choice = RunSaveDialog(kTextFilter, QStringLiteral("txt"));
    if (!Choice) return;
    Guarded([&] {
      // A point item's text is PointItemText of the point its record holds,
      // so the file holds the texts of the list with "_" turned into ",".
      std::vector<TGeoPoint> Points;
      Points.reserve(Ui_->RzCheckList6->Model()->Count());
      for (const TSheetListItem& Item : Ui_->RzCheckList6->Model()->Items()) {
        const TStandardMapUnion S = Item.Object.GetStandardMapUnion();
        Points.push_back(TGeoPoint{S.MinLon, S.MinLat});
      }
      WritePointFile(LocalPath(Choice->FileName), Points);
    });
  }
  // Pages 2 and 5 have nothing to save; the button is disabled there.
}

void TfrmCreateMapUnRg::RzToolbarButton12Click() { LoadParameterFile(DatumPage(0)); }
void TfrmCreateMapUnRg::RzToolbarButton13Click() { LoadParameterFile(DatumPage(1)); }

void TfrmCreateMapUnRg::LoadParameterFile(const TDatumPage& Page) {
  const std::optional<QString> FileName = RunOpenDialog();
  if (!FileName) return;
  Guarded([&] {
    // Every line is converted before any field changes.
    const TPageParameters P = ReadParameterFile(LocalPath(*FileName));
    WriteDMS(Page.Fields[0], Page.Fields[1], Page.Fields[2], P.Rect.MinLon);
    WriteDMS(Page.Fields[3], Page.Fields[4], Page.Fields[5], P.Rect.MinLat);
    WriteDMS(Page.Fields[6], Page.Fields[7], Page.Fields[8], P.Rect.MaxLon);
    WriteDMS(Page.Fields[9], Page.Fields[10], Page.Fields[11], P.Rect.MaxLat);
    Page.Zone->setCurrentIndex(P.IsThreeDegree ? 0 : 1);
    Page.CentralMeridian->setValue(P.CentralMeridian);
    Page.OmitX->setValue(P.OmitX);
    Page.OmitY->setValue(P.OmitY);
  });
}

// -- the source numbers of the conversion page

void TfrmCreateMapUnRg::RzToolbarButton20Click() {
  QString Text;
  if (!InputString(QStringLiteral("新增"), QStringLiteral("请输入图幅号"), Text)) return;
  const TProjectionSettings Settings{Ui_->RzComboBox6->currentIndex() == 0,
                                     Ui_->RzRadioButton7->isChecked() ? TDatum::Beijing1954 : TDatum::Xian1980,
                                     SpinValue(Ui_->RzSpinEdit34)};
  Guarded([&] {
    const std::string Number = Text.toStdString();
    const TSourceSheet Source = SourceSheetOf(Number, Settings);
    if (Source.Standard == TNumberStandard::None) {
      Dialogs_->Error(Text + QStringLiteral("不是标准图幅号！"));
      return;
    }
    // The direction follows the last number typed.
    (Source.Standard == TNumberStandard::Old ? Ui_->RzRadioButton5 : Ui_->RzRadioButton6)->setChecked(true);
    Ui_->RzCheckList4->Model()->Append(TSheetListItem{Number, TMapUnionObject::CreateStandard(Source.Sheet), false});
  });
}

void TfrmCreateMapUnRg::RzToolbarButton14Click() {
  const std::optional<QString> FileName = RunOpenDialog();
  if (!FileName) return;
  Guarded([&] {
    const std::vector<std::string> Lines = ReadSheetNumberFile(LocalPath(*FileName));
    const TProjectionSettings Settings{Ui_->RzComboBox6->currentIndex() == 0,
                                     Ui_->RzRadioButton7->isChecked() ? TDatum::Beijing1954 : TDatum::Xian1980,
                                       SpinValue(Ui_->RzSpinEdit34)};
    std::vector<TSheetListItem> Items;
    const TSortedLines Sorted = SortLines(Lines, [&](std::string_view Line) {
      TSourceSheet Source = SourceSheetOf(Line, Settings);
      if (Source.Standard == TNumberStandard::None) return false;
      Items.push_back(TSheetListItem{std::string(Line), TMapUnionObject::CreateStandard(Source.Sheet), false});
      return true;
    });
    // The lines before a number that does not convert stay added; its error
    // is then shown instead of the rejected lines.
    Ui_->RzCheckList4->Model()->Append(std::move(Items));
    if (Sorted.Error) std::rethrow_exception(Sorted.Error);
    if (!Sorted.Rejected.empty()) Dialogs_->Error(Utf8(RejectedLinesText(Sorted.Rejected, "以上不是标准图幅号！")));
  });
}

// -- extents back into the inputs

void TfrmCreateMapUnRg::TakeSheetExtent(const TDatumPage& Page) {
  const int Row = Page.List->CurrentRow();
  if (Row < 0) return;
  const TStandardMapUnion S = Page.List->Model()->At(static_cast<std::size_t>(Row)).Object.GetStandardMapUnion();
  WriteDMS(Page.Fields[0], Page.Fields[1], Page.Fields[2], S.MinLon);
  WriteDMS(Page.Fields[3], Page.Fields[4], Page.Fields[5], S.MinLat);
  WriteDMS(Page.Fields[6], Page.Fields[7], Page.Fields[8], S.MaxLon);
  WriteDMS(Page.Fields[9], Page.Fields[10], Page.Fields[11], S.MaxLat);
}

void TfrmCreateMapUnRg::RzToolbarButton4Click() { TakeSheetExtent(DatumPage(0)); }
void TfrmCreateMapUnRg::RzToolbarButton7Click() { TakeSheetExtent(DatumPage(1)); }

void TfrmCreateMapUnRg::RzToolbarButton9Click() {
  const int Row = Ui_->RzCheckList3->CurrentRow();
  if (Row < 0) return;
  const TCustomMapUnion S = Ui_->RzCheckList3->Model()->At(static_cast<std::size_t>(Row)).Object.GetCustomMapUnion();
  Ui_->RzNumericEdit5->setValue(S.MinX);
  Ui_->RzNumericEdit6->setValue(S.MinY);
  Ui_->RzNumericEdit7->setValue(S.MaxX);
  Ui_->RzNumericEdit8->setValue(S.MaxY);
}

// -- the point list of the query page

void TfrmCreateMapUnRg::RzToolbarButton23Click() {
  const TGeoPoint Point{ReadDMS(Ui_->RzSpinEdit32, Ui_->RzSpinEdit33, Ui_->RzSpinEdit35),
                        ReadDMS(Ui_->RzSpinEdit36, Ui_->RzSpinEdit37, Ui_->RzSpinEdit38)};
  if (!(DMSToSeconds(Point.Lon) > 0) && !(DMSToSeconds(Point.Lat) > 0)) return;
  Guarded([&] { Ui_->RzCheckList6->Model()->Append(PointItem(Point)); });
}

void TfrmCreateMapUnRg::RzToolbarButton26Click() {
  const std::optional<QString> FileName = RunOpenDialog();
  if (!FileName) return;
  Guarded([&] {
    const TPointFileRead Read = ReadPointFile(LocalPath(*FileName));
    // The points of the lines before a bad one stay in the list.
    std::vector<TSheetListItem> Items;
    Items.reserve(Read.Points.size());
    for (const TGeoPoint& P : Read.Points) Items.push_back(PointItem(P));
    Ui_->RzCheckList6->Model()->Append(std::move(Items));
    if (Read.FormatError) Dialogs_->Error(QString::fromUtf8(kPointFileFormatMessage));
  });
}

// -- exports

TfrmCreateMapUnRg::TExported TfrmCreateMapUnRg::ExportedResult(int Page) const {
  switch (Page) {
    case 0:
      return TExported::MapUnions54;
    case 1:
      return TExported::MapUnions80;
    case 2:
      return TExported::Custom;
    case 3:
      return Ui_->RzRadioButton7->isChecked() ? TExported::MapUnions54 : TExported::MapUnions80;
    case 4:
      return Ui_->RzRadioButton13->isChecked() ? TExported::MapUnions54 : TExported::MapUnions80;
    default:
      return TExported::None;
  }
}

const TStandardMapUnions& TfrmCreateMapUnRg::StandardResult(TExported Which) const {
  return Which == TExported::MapUnions54 ? FMapUnions54 : FMapUnions80;
}

void TfrmCreateMapUnRg::N1Click() {
  const TExported Which = ExportedResult(Ui_->RzPageControl1->currentIndex());
  // The independent grid has no geodetic form, the about page no result: no
  // file to ask for.
  if (Which == TExported::None || Which == TExported::Custom) return;
  const std::optional<TSaveChoice> Choice = RunSaveDialog(kMifFilter, QStringLiteral("mif"));
  if (!Choice) return;
  Guarded([&] { WriteGeodeticMif(LocalPath(Choice->FileName), StandardResult(Which)); });
}

void TfrmCreateMapUnRg::N2Click() {
  const TExported Which = ExportedResult(Ui_->RzPageControl1->currentIndex());
  if (Which == TExported::None) return;
  const std::optional<TSaveChoice> Choice = RunSaveDialog(kMifFilter, QStringLiteral("mif"));
  if (!Choice) return;
  Guarded([&] {
    if (Which == TExported::Custom)
      WriteCustomMif(LocalPath(Choice->FileName), FCustomMapUnions);
    else
      WritePlaneMif(LocalPath(Choice->FileName), StandardResult(Which));
  });
}

void TfrmCreateMapUnRg::Excel1Click() {
  const TExported Which = ExportedResult(Ui_->RzPageControl1->currentIndex());
  if (Which == TExported::None) return;
  const std::optional<TSaveChoice> Choice = RunSaveDialog(kXlsFilter, QStringLiteral("xls"));
  if (!Choice) return;
  // The name's own extension picks the kind; any other name gets the kind of
  // the filter it was chosen under.
  const QString Ext = Choice->FileName.mid(Choice->FileName.lastIndexOf(u'/') + 1).section(u'.', -1).toLower();
  const TWorkbookKind Kind = Ext == QStringLiteral("xlsx")  ? TWorkbookKind::Xlsx
                             : Ext == QStringLiteral("xls") ? TWorkbookKind::Xls
                             : Choice->FilterIndex == 1     ? TWorkbookKind::Xlsx
                                                            : TWorkbookKind::Xls;
  Guarded([&] {
    const std::string Path = LocalPath(Choice->FileName);
    if (Which == TExported::Custom)
      WriteCustomXls(Path, kXlsTitleCustom, kXlsCustomHeader, FCustomMapUnions, Kind);
    else
      WriteStandardXls(Path, Which == TExported::MapUnions54 ? kXlsTitle54 : kXlsTitle80, kXlsStandardHeader,
                       StandardResult(Which), Kind);
  });
}

// -- coordinate tools

namespace {

// A group of longitude and latitude fields that the coordinate tools fill,
// chosen by its longitude-degree field holding the focus.
struct TAngleGroup {
  TRzSpinEdit* Lon[3];
  TRzSpinEdit* Lat[3];
};

std::optional<TAngleGroup> GroupOfFocus(const Ui::TfrmCreateMapUnRg& U, const QWidget* Focus) {
  const TAngleGroup Groups[] = {
      {{U.RzSpinEdit1, U.RzSpinEdit2, U.RzSpinEdit3}, {U.RzSpinEdit4, U.RzSpinEdit5, U.RzSpinEdit6}},
      {{U.RzSpinEdit7, U.RzSpinEdit8, U.RzSpinEdit9}, {U.RzSpinEdit10, U.RzSpinEdit11, U.RzSpinEdit12}},
      {{U.RzSpinEdit14, U.RzSpinEdit15, U.RzSpinEdit16}, {U.RzSpinEdit17, U.RzSpinEdit18, U.RzSpinEdit19}},
      {{U.RzSpinEdit20, U.RzSpinEdit21, U.RzSpinEdit22}, {U.RzSpinEdit23, U.RzSpinEdit24, U.RzSpinEdit25}},
      {{U.RzSpinEdit32, U.RzSpinEdit33, U.RzSpinEdit35}, {U.RzSpinEdit36, U.RzSpinEdit37, U.RzSpinEdit38}},
  };
  if (!Focus) return std::nullopt;
  // The spin field itself, or its text field should a style hand the focus on.
  for (const TAngleGroup& G : Groups)
    if (G.Lon[0] == Focus || G.Lon[0]->isAncestorOf(Focus)) return G;
  return std::nullopt;
}

}  // namespace

void TfrmCreateMapUnRg::N3Click() {
  const QWidget* Focus = focusWidget();
  std::array<double, 2> Values{0, 0};
  if (!InputPoint(QStringLiteral("输入"), QStringLiteral("经度"), QStringLiteral("纬度"), Values)) return;
  const std::optional<TAngleGroup> G = GroupOfFocus(*Ui_, Focus);
  if (!G) return;
  WriteDMS(G->Lon[0], G->Lon[1], G->Lon[2], DegreesToDMS(Values[0]));
  WriteDMS(G->Lat[0], G->Lat[1], G->Lat[2], DegreesToDMS(Values[1]));
}

void TfrmCreateMapUnRg::N4Click() {
  const QWidget* Focus = focusWidget();
  const int Page = Ui_->RzPageControl1->currentIndex();
  TRzSpinEdit* Meridian = nullptr;
  QComboBox* Zone = nullptr;
  TDatum Datum = TDatum::Beijing1954;
  switch (Page) {
    case 0:
      Meridian = Ui_->RzSpinEdit13;
      Zone = Ui_->RzComboBox1;
      break;
    case 1:
      Meridian = Ui_->RzSpinEdit26;
      Zone = Ui_->RzComboBox3;
      Datum = TDatum::Xian1980;
      break;
    case 4:
      Meridian = Ui_->RzSpinEdit39;
      Zone = Ui_->RzComboBox8;
      Datum = Ui_->RzRadioButton13->isChecked() ? TDatum::Beijing1954 : TDatum::Xian1980;
      break;
    default:  // no field of these pages has the tool
      return;
  }
  const double L0 = SpinValue(Meridian);
  const bool IsThreeDegree = Zone->currentIndex() == 0;
  if (!(L0 > 0)) {
    Dialogs_->Error(QStringLiteral("中央经度必须是大于0的值！"));
    return;
  }
  std::array<double, 2> Values{0, 0};
  if (!InputPoint(QStringLiteral("输入"), QStringLiteral("X"), QStringLiteral("Y"), Values)) return;
  const double Easting = EastingWithZonePrefix(Values[0], IsThreeDegree, L0);
  const double Northing = Values[1];
  const TGeoPoint P = GaussInverse(Datum, Northing, Easting, IsThreeDegree, L0);
  const std::optional<TAngleGroup> G = GroupOfFocus(*Ui_, Focus);
  if (!G) return;
  WriteDMS(G->Lon[0], G->Lon[1], G->Lon[2], P.Lon);
  WriteDMS(G->Lat[0], G->Lat[1], G->Lat[2], P.Lat);
}

bool TfrmCreateMapUnRg::InputPoint(const QString& Caption, const QString& Label1, const QString& Label2,
                                   std::array<double, 2>& Values) {
  const std::optional<std::array<double, 2>> Answer = Dialogs_->InputPoint(Caption, Label1, Label2, Values);
  if (!Answer) return false;
  Values = *Answer;
  return true;
}

}  // namespace varnolix
