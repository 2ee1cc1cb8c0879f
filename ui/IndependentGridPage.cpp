#include "ui/IndependentGridPage.h"

#include <cmath>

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
  connect(Ui_->SquareScale, &QComboBox::currentIndexChanged, this, [this] { useSquareSheets(Ui_->SquareSheets->isChecked()); });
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
    return CreateCustomMapUnions(Range, StartRow, StartCol, ByRowCol, Pattern, StepX, StepY, MaxSheets);
  };
  // A small grid is made at once; a bigger one is counted by the grid itself
  // (its limit error names the count, before anything is made), then asked
  // about and made off the GUI thread. It cannot stop halfway: a cancel drops
  // the grid once it is made.
  TCustomGridResult Grid;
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
  if (Grid.Refusal != TCustomGridRefusal::None) {
    // The grid's own input checks: the message, then an empty list.
    dialogs().Error(Utf8(CustomGridRefusalText(Grid.Refusal)));
    Grid.Sheets.clear();
  }
  TCustomResult Result = PrepareCustomResult(std::move(Grid.Sheets));
  Result.Context.Area = Range;
  Result.Context.SheetWidth = StepX;
  Result.Context.SheetHeight = StepY;
  results().show(std::move(Result), *sheetPanel()->model());
}

void IndependentGridPage::takeSheetExtent() {
  const int Row = sheetPanel()->list()->CurrentRow();
  if (Row < 0) return;
  const TCustomMapUnion S = sheetPanel()->model()->object(static_cast<std::size_t>(Row)).GetCustomMapUnion();
  Ui_->MinX->setValue(S.MinX);
  Ui_->MinY->setValue(S.MinY);
  Ui_->MaxX->setValue(S.MaxX);
  Ui_->MaxY->setValue(S.MaxY);
}

void IndependentGridPage::generateSquareSheets(const TPlaneRange& Range) {
  const int Scale = squareScaleIndex();
  const bool KeepPrefix = Ui_->KeepZonePrefix->isChecked();
  // As the grid above: a big count is refused by the walk before any sheet
  // is made, then asked about and made off the GUI thread.
  TCustomMapUnions Sheets;
  try {
    Sheets = CreateSquareSheets(Range, Scale, KeepPrefix, kLongWorkSheets);
  } catch (const TSheetLimitError& E) {
    if (!acceptResultSize(E.Count())) return;
    const bool Finished = RunLongWork(dialogs(), QStringLiteral("正在生成图幅号……"),
                                      static_cast<std::size_t>(E.Count()), [&](TProgress& P) {
                                        Sheets = CreateSquareSheets(Range, Scale, KeepPrefix, kDefaultMaxSheets);
                                        P.Finish();
                                      });
    if (!Finished) return;
  }
  TCustomResult Result = PrepareCustomResult(std::move(Sheets));
  Result.Context.Area = Range;
  Result.Context.SheetWidth = Result.Context.SheetHeight = SquareSheetSizeOf(Scale).SideM;
  results().show(std::move(Result), *sheetPanel()->model());
}

void IndependentGridPage::useSquareSheets(bool On) {
  // The sheet size fixes the steps and the names: the fields that would set
  // them are shown with the sheet's side and take no input.
  Ui_->SquareScale->setEnabled(On);
  Ui_->KeepZonePrefix->setEnabled(On);
  Ui_->Pattern->setEnabled(!On);
  Ui_->StepX->setEnabled(!On);
  Ui_->StepY->setEnabled(!On);
  if (!On) return;
  const double Side = SquareSheetSizeOf(squareScaleIndex()).SideM;
  Ui_->StepX->setValue(Side);
  Ui_->StepY->setValue(Side);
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
