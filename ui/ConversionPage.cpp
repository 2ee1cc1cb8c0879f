#include "ui/ConversionPage.h"

#include "core/errors.h"
#include "core/lookup.h"
#include "core/parse.h"
#include "io/inputs/sheet_number_file.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/FileChooser.h"
#include "ui/LongWork.h"
#include "ui/ScaleList.h"
#include "ui/SheetList.h"
#include "ui/SheetListPanel.h"
#include "ui/FormNames.h"
#include "ui_ConversionPage.h"

#include <QSettings>

namespace varnolix {

ConversionPage::ConversionPage(const TPageContext& Context, QWidget* Parent)
    : WindowPage(Context, Parent), Ui_(std::make_unique<Ui::ConversionPage>()) {
  Ui_->setupUi(this);
  NameControls(*this, {{"OldToNew", "RzRadioButton5"}, {"NewToOld", "RzRadioButton6"},
                       {"Beijing1954", "RzRadioButton7"}, {"Xian1980", "RzRadioButton8"},
                       {"Cgcs2000", "RzRadioButton15"}, {"ZoneMethod", "RzComboBox6"},
                       {"CentralMeridian", "RzSpinEdit34"}, {"OmitX", "RzNumericEdit9"}, {"OmitY", "RzNumericEdit10"},
                       {"Scale", "RzComboBox5"}, {"AddNumberButton", "RzToolbarButton20"},
                       {"OpenButton", "RzToolbarButton14"}, {"SourceInfoButton", "RzToolbarButton21"},
                       {"SourceFindButton", "RzToolbarButton15"}, {"SourceDeleteButton", "RzToolbarButton16"},
                       {"SourceList", "RzCheckList4"}, {"TargetInfoButton", "RzToolbarButton17"},
                       {"TargetFindButton", "RzToolbarButton18"}, {"TargetDeleteButton", "RzToolbarButton19"},
                       {"TargetList", "RzCheckList5"}});
  setObjectName(QStringLiteral("TabSheet1"));
  Ui_->SourcePanel->attach(dialogs(), SheetListPanel::TInformation::Standard, Ui_->SourceInfoButton,
                            Ui_->SourceFindButton, Ui_->SourceDeleteButton);
  Ui_->TargetPanel->attach(dialogs(), SheetListPanel::TInformation::Standard, Ui_->TargetInfoButton,
                            Ui_->TargetFindButton, Ui_->TargetDeleteButton);
  connect(Ui_->AddNumberButton, &QAbstractButton::clicked, this, &ConversionPage::addNumber);
  connect(Ui_->OpenButton, &QAbstractButton::clicked, this, &ConversionPage::loadNumbers);
  Ui_->SourcePanel->setCountUnit(QStringLiteral("个图幅号"));
  Ui_->TargetPanel->showExportStatus(results(), [this] { return exportedResult(); });
  for (QRadioButton* Datum : {Ui_->Beijing1954, Ui_->Xian1980, Ui_->Cgcs2000})
    connect(Datum, &QRadioButton::toggled, this, [this](bool On) {
      if (On) emit exportedResultChanged();
    });
  connect(this, &WindowPage::exportedResultChanged, Ui_->TargetPanel, &SheetListPanel::updateStatus);
  // The target standard is the new one when converting old numbers.
  const auto OfferScales = [this] { OfferScalesOfStandard(Ui_->Scale, Ui_->OldToNew->isChecked()); };
  connect(Ui_->OldToNew, &QRadioButton::toggled, this, OfferScales);
  connect(Ui_->Scale, &QComboBox::currentIndexChanged, this, OfferScales);
  OfferScales();
}

ConversionPage::~ConversionPage() = default;

SheetListPanel* ConversionPage::sourcePanel() const { return Ui_->SourcePanel; }
SheetListPanel* ConversionPage::targetPanel() const { return Ui_->TargetPanel; }

TDatum ConversionPage::datum() const {
  if (Ui_->Beijing1954->isChecked()) return TDatum::Beijing1954;
  return Ui_->Cgcs2000->isChecked() ? TDatum::Cgcs2000 : TDatum::Xian1980;
}

TProjectionSettings ConversionPage::projection() const {
  return TProjectionSettings{Ui_->ZoneMethod->currentIndex() == 0, datum(), SpinValue(Ui_->CentralMeridian)};
}

void ConversionPage::generate() {
  const TConversionDirection Direction =
      Ui_->OldToNew->isChecked() ? TConversionDirection::OldToNew : TConversionDirection::NewToOld;
  const TProjectionSettings Settings = projection();
  const int ScaleIndex = Ui_->Scale->currentIndex();
  const std::vector<TSheetListItem> Sources = sourcePanel()->model()->items();

  // The window's sheet limit holds for the whole result, not for each number:
  // count first, from the extents of the numbers, before any sheet is made.
  const bool OldToNew = Direction == TConversionDirection::OldToNew;
  double Count = 0;
  for (const TSheetListItem& Source : Sources) {
    const TGeoRect Extent = OldToNew ? ParseOldNumber(Source.Text) : ParseNewNumber(Source.Text);
    Count += StandardGridShape(Extent, ScaleIndex, OldToNew).Sheets();
  }
  if (!acceptResultSize(Count)) return;

  const double OmitX = Ui_->OmitX->value();
  const double OmitY = Ui_->OmitY->value();
  std::optional<TStandardResult> Prepared;
  const bool Finished = RunLongWork(
      dialogs(), QStringLiteral("正在转换图幅号……"), static_cast<std::size_t>(Count), [&](TProgress& P) {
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
          P.Advance(SheetCount(Sheets));
        }
        Prepared = PrepareStandardResult(std::move(Result), OmitX, OmitY);
        P.Finish();
      });
  if (!Finished) return;
  // Numbers of the other standard give no sheets: each is named, as the
  // command-line tool names it.
  const TNumberStandard Wanted = OldToNew ? TNumberStandard::Old : TNumberStandard::New;
  QStringList Dropped;
  for (const TSheetListItem& Source : Sources)
    if (NumberStandardOf(Source.Text) != Wanted)
      Dropped << QStringLiteral("%1 不是%2图幅号，没有转换结果")
                     .arg(QString::fromStdString(Source.Text), OldToNew ? QStringLiteral("旧") : QStringLiteral("新"));
  Prepared->Context = TResultContext{ScaleIndex, OldToNew, Settings, OmitX, OmitY, std::nullopt, {}, 0, 0, {}, {}};
  results().show(datum(), std::move(*Prepared), *targetPanel()->model());
  if (!Dropped.isEmpty()) dialogs().Error(Dropped.join(u'\n'));
}

void ConversionPage::saveInputs(QSettings& Settings) const {
  WindowPage::saveInputs(Settings);
  QStringList Numbers;
  for (const TSheetListItem& Item : sourcePanel()->model()->items()) Numbers << QString::fromStdString(Item.Text);
  Settings.setValue(objectName() + QStringLiteral("/Numbers"), Numbers);
}

void ConversionPage::restoreInputs(QSettings& Settings) {
  WindowPage::restoreInputs(Settings);
  const TProjectionSettings P = projection();
  std::vector<TSheetListItem> Items;
  for (const QString& N : Settings.value(objectName() + QStringLiteral("/Numbers")).toStringList()) {
    try {
      const std::string Number = N.toStdString();
      const TSourceSheet Source = SourceSheetOf(Number, P);
      if (Source.Standard != TNumberStandard::None)
        Items.push_back(TSheetListItem{Number, TMapUnionObject::CreateStandard(Source.Sheet), false});
    } catch (const std::exception&) {
      // A number that no longer converts is left out.
    }
  }
  sourcePanel()->model()->assign(std::move(Items));
}

void ConversionPage::save() {
  const std::optional<FileChooser::TSaveChoice> Choice = files().chooseSave(kTextFilter, QStringLiteral("txt"));
  if (!Choice) return;
  guarded([&] {
    std::vector<std::string> Numbers;
    Numbers.reserve(sourcePanel()->model()->count());
    for (const TSheetListItem& Item : sourcePanel()->model()->items()) Numbers.push_back(Item.Text);
    WriteSheetNumberFile(LocalPath(Choice->FileName), Numbers);
    files().saved(Choice->FileName);
  });
}

void ConversionPage::addNumber() {
  const std::optional<QString> Text =
      dialogs().InputString(QStringLiteral("新增"), QStringLiteral("请输入图幅号"), QString());
  if (!Text) return;
  const TProjectionSettings Settings = projection();
  guarded([&] {
    const std::string Number = Text->toStdString();
    const TSourceSheet Source = SourceSheetOf(Number, Settings);
    if (Source.Standard == TNumberStandard::None) {
      dialogs().Error(*Text + QStringLiteral("不是标准图幅号！"));
      return;
    }
    // The direction follows the last number typed.
    (Source.Standard == TNumberStandard::Old ? Ui_->OldToNew : Ui_->NewToOld)->setChecked(true);
    sourcePanel()->model()->append(TSheetListItem{Number, TMapUnionObject::CreateStandard(Source.Sheet), false});
  });
}

void ConversionPage::loadNumbers() {
  const std::optional<QString> FileName = files().chooseOpen();
  if (!FileName) return;
  guarded([&] {
    const std::vector<std::string> Lines = ReadSheetNumberFile(LocalPath(*FileName));
    const TProjectionSettings Settings = projection();
    std::vector<TSheetListItem> Items;
    const TSortedLines Sorted = SortLines(Lines, [&](std::string_view Line) {
      TSourceSheet Source = SourceSheetOf(Line, Settings);
      if (Source.Standard == TNumberStandard::None) return false;
      Items.push_back(TSheetListItem{std::string(Line), TMapUnionObject::CreateStandard(Source.Sheet), false});
      return true;
    });
    // The lines before a number that does not convert stay added; its error
    // is then shown instead of the rejected lines.
    sourcePanel()->model()->append(std::move(Items));
    if (Sorted.Error) std::rethrow_exception(Sorted.Error);
    if (!Sorted.Rejected.empty()) dialogs().Error(Utf8(RejectedLinesText(Sorted.Rejected, "以上不是标准图幅号！")));
  });
}

}  // namespace varnolix
