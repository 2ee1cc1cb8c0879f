#include "ui/PointQueryPage.h"

#include "core/angles.h"
#include "core/errors.h"
#include "core/lookup.h"
#include "io/inputs/point_file.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/FileChooser.h"
#include "ui/LongWork.h"
#include "ui/SheetList.h"
#include "ui/SheetListPanel.h"
#include "ui/FormNames.h"
#include "ui_PointQueryPage.h"

#include <QSettings>

namespace varnolix {

namespace {

// An item of the point list: the two packed angles joined by "_", owning a
// record with the point in MinLon and MinLat.
TSheetListItem PointItem(const TGeoPoint& Point) {
  TStandardMapUnion S;
  S.MinLon = Point.Lon;
  S.MinLat = Point.Lat;
  return TSheetListItem{PointItemText(Point), TMapUnionObject::CreateStandard(S), false};
}

}  // namespace

PointQueryPage::PointQueryPage(const TPageContext& Context, QWidget* Parent)
    : WindowPage(Context, Parent), Ui_(std::make_unique<Ui::PointQueryPage>()) {
  Ui_->setupUi(this);
  NameControls(*this, {{"LonDeg", "RzSpinEdit32"}, {"LonMin", "RzSpinEdit33"}, {"LonSec", "RzSpinEdit35"},
                       {"LatDeg", "RzSpinEdit36"}, {"LatMin", "RzSpinEdit37"}, {"LatSec", "RzSpinEdit38"},
                       {"Beijing1954", "RzRadioButton13"}, {"Xian1980", "RzRadioButton14"},
                       {"Cgcs2000", "RzRadioButton16"}, {"ZoneMethod", "RzComboBox8"},
                       {"CentralMeridian", "RzSpinEdit39"}, {"OmitX", "RzNumericEdit11"},
                       {"OmitY", "RzNumericEdit12"}, {"Scale", "RzComboBox7"}, {"NewStandard", "RzRadioButton11"},
                       {"OldStandard", "RzRadioButton12"}, {"AddPointButton", "RzToolbarButton23"},
                       {"OpenButton", "RzToolbarButton26"}, {"PointFindButton", "RzToolbarButton25"},
                       {"PointDeleteButton", "RzToolbarButton22"}, {"PointList", "RzCheckList6"},
                       {"SheetInfoButton", "RzToolbarButton29"}, {"SheetFindButton", "RzToolbarButton30"},
                       {"SheetDeleteButton", "RzToolbarButton27"}, {"SheetList", "RzCheckList7"}});
  setObjectName(QStringLiteral("TabSheet5"));
  // A double-click on the point list does nothing.
  Ui_->PointPanel->attach(dialogs(), SheetListPanel::TInformation::None, nullptr, Ui_->PointFindButton,
                            Ui_->PointDeleteButton);
  Ui_->SheetPanel->attach(dialogs(), SheetListPanel::TInformation::Standard, Ui_->SheetInfoButton,
                            Ui_->SheetFindButton, Ui_->SheetDeleteButton);
  connect(Ui_->AddPointButton, &QAbstractButton::clicked, this, &PointQueryPage::addPoint);
  connect(Ui_->OpenButton, &QAbstractButton::clicked, this, &PointQueryPage::loadPoints);
  Ui_->PointPanel->setCountUnit(QStringLiteral("个点"));
  Ui_->SheetPanel->showExportStatus(results(), [this] { return exportedResult(); });
  for (QRadioButton* Datum : {Ui_->Beijing1954, Ui_->Xian1980, Ui_->Cgcs2000})
    connect(Datum, &QRadioButton::toggled, this, [this](bool On) {
      if (On) emit exportedResultChanged();
    });
  connect(this, &WindowPage::exportedResultChanged, Ui_->SheetPanel, &SheetListPanel::updateStatus);
}

PointQueryPage::~PointQueryPage() = default;

SheetListPanel* PointQueryPage::pointPanel() const { return Ui_->PointPanel; }
SheetListPanel* PointQueryPage::sheetPanel() const { return Ui_->SheetPanel; }

std::vector<TAngleFields> PointQueryPage::angleGroups() const {
  return {{{Ui_->LonDeg, Ui_->LonMin, Ui_->LonSec},
           {Ui_->LatDeg, Ui_->LatMin, Ui_->LatSec}}};
}

TDatum PointQueryPage::datum() const {
  if (Ui_->Beijing1954->isChecked()) return TDatum::Beijing1954;
  return Ui_->Cgcs2000->isChecked() ? TDatum::Cgcs2000 : TDatum::Xian1980;
}

TProjectionSettings PointQueryPage::projection() const {
  return TProjectionSettings{Ui_->ZoneMethod->currentIndex() == 0, datum(), SpinValue(Ui_->CentralMeridian)};
}

void PointQueryPage::generate() {
  const int ScaleIndex = Ui_->Scale->currentIndex();
  const bool NewStandard = Ui_->NewStandard->isChecked();
  const TProjectionSettings P = projection();
  const std::vector<TSheetListItem> Points = pointPanel()->model()->items();
  // One sheet per point.
  if (!acceptResultSize(static_cast<double>(Points.size()))) return;

  const double OmitX = Ui_->OmitX->value();
  const double OmitY = Ui_->OmitY->value();
  std::optional<TStandardResult> Prepared;
  const bool Finished =
      RunLongWork(dialogs(), QStringLiteral("正在查询图幅号……"), Points.size(), [&](TProgress& Progress) {
        TStandardMapUnions Result(Points.size());
        for (std::size_t i = 0; i < Points.size(); ++i) {
          const TStandardMapUnion S = Points[i].Object.GetStandardMapUnion();
          GatherSheets(Result, i,
                       SheetsOfPoint(TGeoPoint{S.MinLon, S.MinLat}, ScaleIndex, NewStandard, P.CentralMeridian,
                                     P.IsThreeDegree, P.Datum));
          if ((i + 1) % 4096 == 0) Progress.Advance(4096);
        }
        Prepared = PrepareStandardResult(std::move(Result), OmitX, OmitY);
        Progress.Finish();
      });
  if (!Finished) return;
  Prepared->Context = TResultContext{ScaleIndex, NewStandard, P, OmitX, OmitY, std::nullopt, {}, 0, 0, {}, {}};
  Prepared->Context.Points.reserve(Points.size());
  for (const TSheetListItem& Item : Points) {
    const TStandardMapUnion S = Item.Object.GetStandardMapUnion();
    Prepared->Context.Points.push_back(TPlanePoint{DMSToDegrees(S.MinLon), DMSToDegrees(S.MinLat)});
  }
  results().show(datum(), std::move(*Prepared), *sheetPanel()->model());
}

void PointQueryPage::saveInputs(QSettings& Settings) const {
  WindowPage::saveInputs(Settings);
  // Each point as its six angle parts, in full precision.
  QStringList Points;
  for (const TSheetListItem& Item : pointPanel()->model()->items()) {
    const TStandardMapUnion S = Item.Object.GetStandardMapUnion();
    QStringList Parts;
    for (const double V : {S.MinLon.Deg, S.MinLon.Min, S.MinLon.Sec, S.MinLat.Deg, S.MinLat.Min, S.MinLat.Sec})
      Parts << QString::number(V, 'g', 17);
    Points << Parts.join(u' ');
  }
  Settings.setValue(objectName() + QStringLiteral("/Points"), Points);
}

void PointQueryPage::restoreInputs(QSettings& Settings) {
  WindowPage::restoreInputs(Settings);
  std::vector<TSheetListItem> Items;
  for (const QString& Line : Settings.value(objectName() + QStringLiteral("/Points")).toStringList()) {
    const QStringList Parts = Line.split(u' ');
    if (Parts.size() != 6) continue;
    double V[6];
    bool Ok = true;
    for (int i = 0; i < 6 && Ok; ++i) V[i] = Parts[i].toDouble(&Ok);
    if (Ok) Items.push_back(PointItem(TGeoPoint{TDMS{V[0], V[1], V[2]}, TDMS{V[3], V[4], V[5]}}));
  }
  pointPanel()->model()->assign(std::move(Items));
}

void PointQueryPage::save() {
  const std::optional<FileChooser::TSaveChoice> Choice = files().chooseSave(kTextFilter, QStringLiteral("txt"));
  if (!Choice) return;
  guarded([&] {
    // A point item's text is PointItemText of the point its record holds,
    // so the file holds the texts of the list with "_" turned into ",".
    std::vector<TGeoPoint> Points;
    Points.reserve(pointPanel()->model()->count());
    for (const TSheetListItem& Item : pointPanel()->model()->items()) {
      const TStandardMapUnion S = Item.Object.GetStandardMapUnion();
      Points.push_back(TGeoPoint{S.MinLon, S.MinLat});
    }
    WritePointFile(LocalPath(Choice->FileName), Points);
    files().saved(Choice->FileName);
  });
}

void PointQueryPage::addPoint() {
  const TGeoPoint Point{ReadDMS(Ui_->LonDeg, Ui_->LonMin, Ui_->LonSec),
                        ReadDMS(Ui_->LatDeg, Ui_->LatMin, Ui_->LatSec)};
  if (!(DMSToSeconds(Point.Lon) > 0) && !(DMSToSeconds(Point.Lat) > 0)) return;
  guarded([&] { pointPanel()->model()->append(PointItem(Point)); });
}

void PointQueryPage::loadPoints() {
  const std::optional<QString> FileName = files().chooseOpen();
  if (!FileName) return;
  guarded([&] {
    const TPointFileRead Read = ReadPointFile(LocalPath(*FileName));
    // The points of the lines before a bad one stay in the list.
    std::vector<TSheetListItem> Items;
    Items.reserve(Read.Points.size());
    for (const TGeoPoint& P : Read.Points) Items.push_back(PointItem(P));
    pointPanel()->model()->append(std::move(Items));
    if (Read.FormatError) dialogs().Error(QString::fromUtf8(kPointFileFormatMessage));
  });
}

}  // namespace varnolix
