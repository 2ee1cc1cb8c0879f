#include "ui/IndependentGridPage.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/customgrid.h"
#include "core/errors.h"
#include "core/square_sheets.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/LongWork.h"
#include "ui/SheetList.h"
#include "ui/SheetListPanel.h"
#include "ui/FormNames.h"
#include "ui_IndependentGridPage.h"

namespace varnolix {

IndependentGridPage::IndependentGridPage(const TPageContext& Context, QWidget* Parent)
    : WindowPage(Context, Parent), Ui_(std::make_unique<Ui::IndependentGridPage>()) {
  Ui_->setupUi(this);
  NameControls(*this, {{"MinX", "RzNumericEdit5"}, {"MinY", "RzNumericEdit6"}, {"MaxX", "RzNumericEdit7"},
                       {"MaxY", "RzNumericEdit8"}, {"StepX", "RzSpinEdit28"}, {"StepY", "RzSpinEdit29"},
                       {"StartRow", "RzSpinEdit30"}, {"StartColumn", "RzSpinEdit31"}, {"Pattern", "RzEdit1"},
                       {"ByRowAndColumn", "RzRadioButton9"}, {"ByCoordinates", "RzRadioButton10"},
                       {"InfoButton", "RzToolbarButton8"}, {"TakeExtentButton", "RzToolbarButton9"},
                       {"DeleteButton", "RzToolbarButton3"}, {"SheetList", "RzCheckList3"}});
  setObjectName(QStringLiteral("TabSheet4"));
  // Row and column numbers from the same first row and column as the
  // command-line tool's grid (kept inputs of an earlier session come after).
  Ui_->StartRow->setValue(kFirstGridRow);
  Ui_->StartColumn->setValue(kFirstGridColumn);
  Ui_->SheetPanel->attach(dialogs(), SheetListPanel::TInformation::Custom, Ui_->InfoButton, nullptr,
                            Ui_->DeleteButton);
  Ui_->SheetPanel->showExportStatus(results(), [this] { return exportedResult(); });
  connect(Ui_->TakeExtentButton, &QAbstractButton::clicked, this, &IndependentGridPage::takeSheetExtent);
  connect(Ui_->ByRowAndColumn, &QRadioButton::toggled, this, [this](bool On) {
    if (On) nameByRowAndColumn();
  });
  connect(Ui_->ByCoordinates, &QRadioButton::toggled, this, [this](bool On) {
    if (On) nameByCoordinates();
  });
  connect(Ui_->SquareSheets, &QRadioButton::toggled, this, &IndependentGridPage::useSquareSheets);
  const auto Resize = [this] { useSquareSheets(Ui_->SquareSheets->isChecked()); };
  connect(Ui_->SquareScale, &QComboBox::currentIndexChanged, this, Resize);
  connect(Ui_->SheetShape, &QComboBox::currentIndexChanged, this, Resize);
  connect(Ui_->SheetNumbering, &QComboBox::currentIndexChanged, this, Resize);
  useSquareSheets(Ui_->SquareSheets->isChecked());
}

IndependentGridPage::~IndependentGridPage() = default;

SheetListPanel* IndependentGridPage::sheetPanel() const { return Ui_->SheetPanel; }

int IndependentGridPage::squareScaleIndex() const {
  // The list holds 1:5000, 1:2000, 1:1000, 1:500: scale indexes 7 to 10.
  return 7 + Ui_->SquareScale->currentIndex();
}

void IndependentGridPage::generate() {
  const TPlaneRange Range{Ui_->MinX->value(), Ui_->MinY->value(), Ui_->MaxX->value(),
                          Ui_->MaxY->value()};
  if (Ui_->SquareSheets->isChecked()) {
    generateSquareSheets(Range);
    return;
  }
  const int StartRow = static_cast<int>(std::lround(SpinValue(Ui_->StartRow)));
  const int StartCol = static_cast<int>(std::lround(SpinValue(Ui_->StartColumn)));
  const bool ByRowCol = Ui_->ByRowAndColumn->isChecked();
  const std::string Pattern = Ui_->Pattern->text().toStdString();
  const double StepX = SpinValue(Ui_->StepX);
  const double StepY = SpinValue(Ui_->StepY);
  const auto Make = [&](std::uint64_t MaxSheets) {
    return LayCustomGrid(Range, StartRow, StartCol, ByRowCol, Pattern, StepX, StepY, MaxSheets);
  };
  // The grid is laid out, not made: the list and the exports make its
  // sheets as they read them. A big one is counted by the grid itself (its
  // limit error names the count), asked about and laid out behind the
  // progress dialog, whose 取消 keeps the list and the stored grid.
  TCustomGridLayout Grid;
  try {
    Grid = Make(kLongWorkSheets);
  } catch (const TSheetLimitError& E) {
    if (!acceptResultSize(E.Count())) return;
    const bool Finished = RunLongWork(dialogs(), QStringLiteral("正在生成图幅号……"),
                                      static_cast<std::size_t>(E.Count()), [&](TProgress& P) {
                                        Grid = Make(kDefaultMaxSheets);
                                        P.Finish();
                                      });
    if (!Finished) return;
  }
  TCustomResult Result;
  if (Grid.Refusal != TCustomGridRefusal::None) {
    // The grid's own input checks: the message, then an empty list.
    dialogs().Error(Utf8(CustomGridRefusalText(Grid.Refusal)));
    Result = PrepareCustomResult(TCustomMapUnions{});
  } else {
    Result = PrepareCustomResult(std::move(*Grid.Grid));
  }
  Result.Context.Area = Range;
  Result.Context.SheetWidth = StepX;
  Result.Context.SheetHeight = StepY;
  results().show(std::move(Result), *sheetPanel()->model());
}

void IndependentGridPage::takeSheetExtent() {
  const int Row = sheetPanel()->list()->currentRow();
  if (Row < 0) return;
  const TCustomMapUnion S = sheetPanel()->model()->object(static_cast<std::size_t>(Row)).GetCustomMapUnion();
  Ui_->MinX->setValue(S.MinX);
  Ui_->MinY->setValue(S.MinY);
  Ui_->MaxX->setValue(S.MaxX);
  Ui_->MaxY->setValue(S.MaxY);
}

TUrbanScheme IndependentGridPage::urbanScheme() const {
  TUrbanScheme Scheme;
  Scheme.ScaleIndex = squareScaleIndex();
  Scheme.Shape = Ui_->SheetShape->currentIndex() == 1 ? TSheetShape::Rectangle : TSheetShape::Square;
  // The list holds 西南角坐标, 流水编号, 行列编号, 1:5000 图号 in this order.
  constexpr TSheetNumbering kNumberings[] = {TSheetNumbering::SouthWestKm, TSheetNumbering::Serial,
                                             TSheetNumbering::RowColumn, TSheetNumbering::Base5000};
  Scheme.Numbering = kNumberings[std::clamp(Ui_->SheetNumbering->currentIndex(), 0, 3)];
  // The code names the serial numbers only; its field takes no input otherwise.
  if (Scheme.Numbering == TSheetNumbering::Serial) Scheme.SurveyCode = Ui_->SurveyCode->text().toStdString();
  Scheme.KeepZonePrefix = Ui_->KeepZonePrefix->isChecked();
  return Scheme;
}

void IndependentGridPage::generateSquareSheets(const TPlaneRange& Range) {
  const TUrbanScheme Scheme = urbanScheme();
  // The choices are checked before anything else: a refusal says what the
  // command line says for the same choices, and nothing changes.
  const TUrbanSheetSize Size = UrbanSheetSizeOf(Scheme);
  // As the grid above: a big count is refused by the walk before any sheet
  // is made, then asked about and made off the GUI thread.
  TCustomMapUnions Sheets;
  try {
    Sheets = CreateUrbanSheets(Range, Scheme, kLongWorkSheets);
  } catch (const TSheetLimitError& E) {
    if (!acceptResultSize(E.Count())) return;
    const bool Finished = RunLongWork(dialogs(), QStringLiteral("正在生成图幅号……"),
                                      static_cast<std::size_t>(E.Count()), [&](TProgress& P) {
                                        Sheets = CreateUrbanSheets(Range, Scheme, kDefaultMaxSheets);
                                        P.Finish();
                                      });
    if (!Finished) return;
  }
  TCustomResult Result = PrepareCustomResult(std::move(Sheets));
  Result.Context.Area = Range;
  Result.Context.SheetWidth = Size.WidthM;
  Result.Context.SheetHeight = Size.HeightM;
  results().show(std::move(Result), *sheetPanel()->model());
}

void IndependentGridPage::useSquareSheets(bool On) {
  // The sheet size fixes the steps and the names: the fields that would set
  // them are shown with the sheet's size and take no input. The pattern
  // gives its place in "编号格式" to the shape, the numbering and the code.
  Ui_->SquareScale->setEnabled(On);
  Ui_->KeepZonePrefix->setEnabled(On);
  Ui_->Pattern->setEnabled(!On);
  Ui_->StepX->setEnabled(!On);
  Ui_->StepY->setEnabled(!On);
  Ui_->PatternLabel->setVisible(!On);
  Ui_->Pattern->setVisible(!On);
  for (QWidget* W : std::initializer_list<QWidget*>{Ui_->SheetShapeLabel, Ui_->SheetShape, Ui_->NumberingLabel,
                                                    Ui_->SheetNumbering, Ui_->SurveyCodeLabel, Ui_->SurveyCode})
    W->setVisible(On);
  Ui_->SurveyCode->setEnabled(On && Ui_->SheetNumbering->currentIndex() == 1);
  if (!On) return;
  TUrbanScheme Scheme = urbanScheme();
  Scheme.SurveyCode.clear();  // a code being typed does not change the size
  double Width = SquareSheetSizeOf(Scheme.ScaleIndex).SideM, Height = Width;
  try {
    const TUrbanSheetSize Size = UrbanSheetSizeOf(Scheme);
    Width = Size.WidthM, Height = Size.HeightM;
  } catch (const TInputError&) {
    // A choice that has no sheets (a rectangle at 1:5000) keeps the square
    // sheet's size here; generating says why it is refused.
  }
  Ui_->StepX->setValue(Width);
  Ui_->StepY->setValue(Height);
  Ui_->StartRow->setEnabled(false);
  Ui_->StartColumn->setEnabled(false);
}

void IndependentGridPage::nameByRowAndColumn() {
  Ui_->Pattern->setText(QStringLiteral("[ROW]+[COL]"));
  Ui_->StartRow->setEnabled(true);
  Ui_->StartColumn->setEnabled(true);
}

void IndependentGridPage::nameByCoordinates() {
  Ui_->Pattern->setText(QStringLiteral("[Y]-[X]"));
  Ui_->StartRow->setEnabled(false);
  Ui_->StartColumn->setEnabled(false);
}

}  // namespace varnolix
