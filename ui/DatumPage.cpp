#include "ui/DatumPage.h"

#include "core/angles.h"
#include "core/errors.h"
#include "io/gis/area_file.h"
#include "io/inputs/param_file.h"
#include "ui/Controls.h"
#include "ui/FileChooser.h"
#include "ui/LongWork.h"
#include "ui/ScaleList.h"
#include "ui/SheetList.h"
#include "ui/SheetListPanel.h"
#include "ui_DatumPage.h"

#include <QFileInfo>
#include <QSettings>

namespace varnolix {

namespace {

// The controls of TDatumPageNames, by their names in the form.
constexpr TDatumPageNames kFormNames = {
    "MinLonDeg",  "MinLonMin",   "MinLonSec",  "MinLatDeg", "MinLatMin",   "MinLatSec",       "MaxLonDeg",
    "MaxLonMin",  "MaxLonSec",   "MaxLatDeg",  "MaxLatMin", "MaxLatSec",   "CentralMeridian", "ZoneMethod",
    "Scale",      "OmitX",       "OmitY",      "NewStandard", "OldStandard", "OpenButton",    "InfoButton",
    "TakeExtentButton", "FindButton", "DeleteButton", "SheetList"};

constexpr TDatumPageNames kBeijing1954Names = {
    "RzSpinEdit1",  "RzSpinEdit2",     "RzSpinEdit3",      "RzSpinEdit4",       "RzSpinEdit5",
    "RzSpinEdit6",  "RzSpinEdit7",     "RzSpinEdit8",      "RzSpinEdit9",       "RzSpinEdit10",
    "RzSpinEdit11", "RzSpinEdit12",    "RzSpinEdit13",     "RzComboBox1",       "RzComboBox2",
    "RzNumericEdit1", "RzNumericEdit2", "RzRadioButton1",  "RzRadioButton2",    "RzToolbarButton12",
    "RzToolbarButton5", "RzToolbarButton4", "RzToolbarButton10", "RzToolbarButton1", "RzCheckList1"};

constexpr TDatumPageNames kXian1980Names = {
    "RzSpinEdit14", "RzSpinEdit15",    "RzSpinEdit16",     "RzSpinEdit17",      "RzSpinEdit18",
    "RzSpinEdit19", "RzSpinEdit20",    "RzSpinEdit21",     "RzSpinEdit22",      "RzSpinEdit23",
    "RzSpinEdit24", "RzSpinEdit25",    "RzSpinEdit26",     "RzComboBox3",       "RzComboBox4",
    "RzNumericEdit3", "RzNumericEdit4", "RzRadioButton3",  "RzRadioButton4",    "RzToolbarButton13",
    "RzToolbarButton6", "RzToolbarButton7", "RzToolbarButton11", "RzToolbarButton2", "RzCheckList2"};

}  // namespace

const TDatumPageSetup kBeijing1954Page{TDatum::Beijing1954, "TabSheet2", &kBeijing1954Names, 90};
const TDatumPageSetup kXian1980Page{TDatum::Xian1980, "TabSheet3", &kXian1980Names, 180};
// The CGCS2000 page keeps the form's own control names; its latitude goes to
// 90°. The omitted amounts of every page take decimals: they are amounts of
// metres subtracted from coordinates that have decimals themselves.
const TDatumPageSetup kCgcs2000Page{TDatum::Cgcs2000, "TabSheet7", nullptr, 90};

DatumPage::DatumPage(const TDatumPageSetup& Setup, const TPageContext& Context, QWidget* Parent)
    : WindowPage(Context, Parent), Datum_(Setup.Datum), Ui_(std::make_unique<Ui::DatumPage>()) {
  Ui_->setupUi(this);
  setObjectName(QString::fromLatin1(Setup.PageName));
  if (Setup.Names) {
    for (std::size_t i = 0; i < kDatumPageNamedControls; ++i) {
      QWidget* W = findChild<QWidget*>(QString::fromLatin1(kFormNames[i]));
      Q_ASSERT(W);
      W->setObjectName(QString::fromLatin1((*Setup.Names)[i]));
    }
  }
  Ui_->MinLatDeg->setMaximum(Setup.MinLatMaximum);

  Ui_->SheetPanel->attach(dialogs(), SheetListPanel::TInformation::Standard, Ui_->InfoButton, Ui_->FindButton,
                          Ui_->DeleteButton);
  Ui_->SheetPanel->showExportStatus(results(), [this] { return exportedResult(); });
  connect(Ui_->OpenButton, &QAbstractButton::clicked, this, &DatumPage::loadParameters);
  connect(Ui_->TakeExtentButton, &QAbstractButton::clicked, this, &DatumPage::takeSheetExtent);
  // The area file's two buttons sit on the rectangle's group, right of its
  // caption.
  AreaButton_ = new QPushButton(QStringLiteral("范围文件…"), Ui_->UpperRightGroup);
  AreaButton_->setObjectName(QStringLiteral("AreaFileButton"));
  AreaButton_->setAccessibleName(QStringLiteral("范围文件"));
  AreaButton_->setGeometry(218, 0, 70, 17);
  ClearAreaButton_ = new QPushButton(QStringLiteral("清除范围"), Ui_->UpperRightGroup);
  ClearAreaButton_->setObjectName(QStringLiteral("ClearAreaButton"));
  ClearAreaButton_->setAccessibleName(QStringLiteral("清除范围"));
  ClearAreaButton_->setGeometry(290, 0, 66, 17);
  ClearAreaButton_->setEnabled(false);
  connect(AreaButton_, &QAbstractButton::clicked, this, &DatumPage::loadAreaFile);
  connect(ClearAreaButton_, &QAbstractButton::clicked, this, &DatumPage::clearArea);
  connect(Ui_->NewStandard, &QRadioButton::toggled, this, &DatumPage::offerScalesOfStandard);
  connect(Ui_->Scale, &QComboBox::currentIndexChanged, this, &DatumPage::offerScalesOfStandard);
  offerScalesOfStandard();
  // The area file of the last session, when it still reads.
  const QString Kept = QSettings().value(areaSettingsKey()).toString();
  if (!Kept.isEmpty()) {
    try {
      readArea(Kept, QSettings().value(areaCrsSettingsKey()).toString());
    } catch (...) {
      QSettings().remove(areaSettingsKey());
      QSettings().remove(areaCrsSettingsKey());
    }
  }
}

QString DatumPage::areaSettingsKey() const { return QStringLiteral("AreaFile/") + objectName(); }
QString DatumPage::areaCrsSettingsKey() const { return QStringLiteral("AreaCrs/") + objectName(); }

void DatumPage::readArea(const QString& FileName, const QString& Crs) {
  TAreaReadOptions O;
  O.Path = LocalPath(FileName);
  O.Datum = Datum_;
  if (!Crs.isEmpty()) {
    // The choices of --area-crs: an EPSG code, or the page's own plane.
    const QString Text = Crs.trimmed();
    if (Text.compare(QStringLiteral("plane"), Qt::CaseInsensitive) == 0) {
      const double Meridian = SpinValue(Ui_->CentralMeridian);
      if (!(Meridian > 0)) throw TInputError("平面坐标（plane）需要本页的中央经度：请先填写中央经度");
      O.AssumedCrs = TAreaCrs{0, Meridian};
    } else {
      QString Code = Text;
      if (Code.startsWith(QStringLiteral("EPSG:"), Qt::CaseInsensitive)) Code = Code.mid(5);
      bool Ok = false;
      const int N = Code.toInt(&Ok);
      if (!Ok || N <= 0 || N > 1'000'000)
        throw TInputError("'" + Text.toStdString() + "' 不是 EPSG 代码（如 EPSG:4549）或 plane");
      O.AssumedCrs = TAreaCrs{N, 0};
    }
  }
  TAreaFile F = ReadAreaFile(O);
  Area_ = std::move(F.Shape);
  const QString Name = QFileInfo(FileName).fileName();
  AreaButton_->setToolTip(QStringLiteral("范围文件：") + FileName);
  AreaButton_->setText(Name.size() > 8 ? Name.left(7) + QStringLiteral("…") : Name);
  ClearAreaButton_->setEnabled(true);
  QSettings().setValue(areaSettingsKey(), FileName);
  if (Crs.isEmpty())
    QSettings().remove(areaCrsSettingsKey());
  else
    QSettings().setValue(areaCrsSettingsKey(), Crs);
}

void DatumPage::loadAreaFile() {
  const std::optional<QString> FileName = dialogs().OpenFile(
      QStringLiteral("范围文件 (*.shp *.gpkg *.fgb *.geojson *.json *.kml *.mif *.tab *.dxf *.csv);;所有文件 (*)"),
      QString());
  if (!FileName) return;
  guarded([&] {
    try {
      readArea(*FileName);
    } catch (const TAreaCrsMissing&) {
      // Asked, with the choices of --area-crs; cancelled, the page stays as it was.
      const std::optional<QString> Crs = dialogs().InputString(
          QStringLiteral("范围文件的坐标系"),
          QStringLiteral("文件没有坐标系。请输入 EPSG 代码（如 EPSG:4549），\n或 plane（本页坐标系、中央经度的高斯-克吕格平面）："),
          QString());
      if (!Crs || Crs->trimmed().isEmpty()) return;
      readArea(*FileName, *Crs);
    }
  });
}

void DatumPage::clearArea() {
  Area_.reset();
  AreaButton_->setText(QStringLiteral("范围文件…"));
  AreaButton_->setToolTip(QString());
  ClearAreaButton_->setEnabled(false);
  QSettings().remove(areaSettingsKey());
  QSettings().remove(areaCrsSettingsKey());
}

void DatumPage::offerScalesOfStandard() { OfferScalesOfStandard(Ui_->Scale, Ui_->NewStandard->isChecked()); }

DatumPage::~DatumPage() = default;

QString DatumPage::caption() const { return Utf8(DatumInfo(Datum_).Caption); }

SheetListPanel* DatumPage::sheetPanel() const { return Ui_->SheetPanel; }

std::vector<TAngleFields> DatumPage::angleGroups() const {
  return {{{Ui_->MinLonDeg, Ui_->MinLonMin, Ui_->MinLonSec}, {Ui_->MinLatDeg, Ui_->MinLatMin, Ui_->MinLatSec}},
          {{Ui_->MaxLonDeg, Ui_->MaxLonMin, Ui_->MaxLonSec}, {Ui_->MaxLatDeg, Ui_->MaxLatMin, Ui_->MaxLatSec}}};
}

TGeoRect DatumPage::rect() const {
  return TGeoRect{ReadDMS(Ui_->MinLonDeg, Ui_->MinLonMin, Ui_->MinLonSec),
                  ReadDMS(Ui_->MinLatDeg, Ui_->MinLatMin, Ui_->MinLatSec),
                  ReadDMS(Ui_->MaxLonDeg, Ui_->MaxLonMin, Ui_->MaxLonSec),
                  ReadDMS(Ui_->MaxLatDeg, Ui_->MaxLatMin, Ui_->MaxLatSec)};
}

TProjectionSettings DatumPage::projection() const {
  return TProjectionSettings{Ui_->ZoneMethod->currentIndex() == 0, Datum_, SpinValue(Ui_->CentralMeridian)};
}

std::optional<TProjectionSettings> DatumPage::inverseProjection() const { return projection(); }

void DatumPage::generate() {
  if (Area_) {
    const int Scale = Ui_->Scale->currentIndex();
    const bool NewStandard = Ui_->NewStandard->isChecked();
    const TProjectionSettings Projection = projection();
    const double OmitX = Ui_->OmitX->value();
    const double OmitY = Ui_->OmitY->value();
    guarded([&] {
      const TAreaCoverage Coverage(*Area_, Scale, NewStandard, Projection, kDefaultMaxSheets);
      if (!acceptResultSize(static_cast<double>(Coverage.Count()))) return;
      // One array per column of the grid that holds a sheet of the area.
      TStandardMapUnions Columns;
      const std::vector<TCoveredSheet> Covered = Coverage.Sheets();  // in the list's order
      class TByColumn final : public TSheetSink {
       public:
        TByColumn(TStandardMapUnions& C, std::size_t Rows) : C_(C), Rows_(Rows) {}
        void BeginGrid(std::size_t, std::size_t) override {}
        void Sheet(const TStandardMapUnion& S) override {
          if (C_.empty() || Index / Rows_ != Column_) {
            C_.emplace_back();
            Column_ = Index / Rows_;
          }
          C_.back().push_back(S);
          ++Index;
        }
        std::uint64_t Index = 0;

       private:
        TStandardMapUnions& C_;
        std::uint64_t Rows_;
        std::uint64_t Column_ = 0;
      } Sink(Columns, Coverage.Grid().Rows());
      for (const TAreaCoverage::TRun& Run : Coverage.Runs()) {
        Sink.Index = Run.First;
        Coverage.Grid().Walk(Run.First, Run.First + Run.Count, Sink);
      }
      TStandardResult Result = PrepareStandardResult(std::move(Columns), OmitX, OmitY);
      // Each item marked inner or boundary, with its areas.
      for (std::size_t i = 0; i < Result.Items.size() && i < Covered.size(); ++i)
        Result.Items[i].Object = TMapUnionObject::CreateStandard(
            Result.Items[i].Object.GetStandardMapUnion(),
            {Covered[i].Place == TSheetPlace::Inner, Covered[i].SheetArea, Covered[i].PartArea});
      // The area's outline is drawn over the sheets, not a rectangle.
      std::vector<std::vector<TPlanePoint>> Outlines;
      for (const auto& Polygon : Area_->Polygons)
        for (const auto& Ring : Polygon) {
          std::vector<TPlanePoint>& O = Outlines.emplace_back();
          for (const TLonLat& P : Ring) O.push_back({P.Lon, P.Lat});
          if (!Ring.empty()) O.push_back({Ring.front().Lon, Ring.front().Lat});
        }
      for (const auto& Line : Area_->Lines) {
        std::vector<TPlanePoint>& O = Outlines.emplace_back();
        for (const TLonLat& P : Line) O.push_back({P.Lon, P.Lat});
      }
      std::vector<TPlanePoint> Points;
      for (const TLonLat& P : Area_->Points) Points.push_back({P.Lon, P.Lat});
      std::vector<TSheetAreaMark> Marks;
      Marks.reserve(Covered.size());
      for (const TCoveredSheet& C : Covered)
        Marks.push_back({C.Place == TSheetPlace::Inner, C.SheetArea, C.PartArea});
      Result.Context = TResultContext{Scale,        NewStandard,        Projection, OmitX, OmitY, std::nullopt,
                                      std::move(Points), 0, 0, std::move(Outlines), std::move(Marks)};
      results().show(Datum_, std::move(Result), *sheetPanel()->model());
    });
    return;
  }
  const TGeoRect Rect = rect();
  const int Scale = Ui_->Scale->currentIndex();
  const bool NewStandard = Ui_->NewStandard->isChecked();
  const TProjectionSettings Projection = projection();
  const double OmitX = Ui_->OmitX->value();
  const double OmitY = Ui_->OmitY->value();
  const double Count = StandardGridShape(Rect, Scale, NewStandard).Sheets();
  if (Count == 0) {
    // An empty rectangle (the fields' 0,0 to 0,0 as the window opens) is no
    // request for sheets: said, and the list and stored result kept.
    const auto Angle = [](const TDMS& A) {
      return QStringLiteral("%1°%2′%3″").arg(A.Deg).arg(A.Min).arg(A.Sec);
    };
    dialogs().Error(QStringLiteral("范围内没有图幅：右上角的经度和纬度都须大于左下角的（现在左下角 %1, %2，右上角 %3, %4）")
                        .arg(Angle(Rect.MinLon), Angle(Rect.MinLat), Angle(Rect.MaxLon), Angle(Rect.MaxLat)));
    return;
  }
  if (!acceptResultSize(Count)) return;
  // The grid is laid out, not walked: the list and the exports make its
  // sheets as they read them. A big one still goes through the progress
  // dialog, whose 取消 keeps the list and the stored result as they were.
  std::optional<TStandardResult> Result;
  const bool Finished =
      RunLongWork(dialogs(), QStringLiteral("正在生成图幅号……"), static_cast<std::size_t>(Count), [&](TProgress& P) {
        Result = PrepareStandardResult(TStandardGrid(Rect, Scale, NewStandard, Projection, kDefaultMaxSheets),
                                       OmitX, OmitY);
        P.Finish();
      });
  if (!Finished) return;
  Result->Context = TResultContext{Scale,  NewStandard, Projection, OmitX, OmitY,
                                   TPlaneRange{DMSToDegrees(Rect.MinLon), DMSToDegrees(Rect.MinLat),
                                               DMSToDegrees(Rect.MaxLon), DMSToDegrees(Rect.MaxLat)},
                                   {}, 0, 0, {}, {}};
  results().show(Datum_, std::move(*Result), *sheetPanel()->model());
}

void DatumPage::save() {
  TPageParameters Parameters;
  Parameters.Rect = rect();
  Parameters.IsThreeDegree = Ui_->ZoneMethod->currentIndex() == 0;
  Parameters.CentralMeridian = SpinValue(Ui_->CentralMeridian);
  Parameters.OmitX = Ui_->OmitX->value();
  Parameters.OmitY = Ui_->OmitY->value();
  const std::optional<FileChooser::TSaveChoice> Choice = files().chooseSave(kTextFilter, QStringLiteral("txt"));
  if (!Choice) return;
  guarded([&] {
    WriteParameterFile(LocalPath(Choice->FileName), Parameters);
    files().saved(Choice->FileName);
  });
}

void DatumPage::loadParameters() {
  const std::optional<QString> FileName = files().chooseOpen();
  if (!FileName) return;
  guarded([&] {
    const TPageParameters P = ReadParameterFile(LocalPath(*FileName));
    WriteDMS(Ui_->MinLonDeg, Ui_->MinLonMin, Ui_->MinLonSec, P.Rect.MinLon);
    WriteDMS(Ui_->MinLatDeg, Ui_->MinLatMin, Ui_->MinLatSec, P.Rect.MinLat);
    WriteDMS(Ui_->MaxLonDeg, Ui_->MaxLonMin, Ui_->MaxLonSec, P.Rect.MaxLon);
    WriteDMS(Ui_->MaxLatDeg, Ui_->MaxLatMin, Ui_->MaxLatSec, P.Rect.MaxLat);
    Ui_->ZoneMethod->setCurrentIndex(P.IsThreeDegree ? 0 : 1);
    Ui_->CentralMeridian->setValue(P.CentralMeridian);
    Ui_->OmitX->setValue(P.OmitX);
    Ui_->OmitY->setValue(P.OmitY);
  });
}

void DatumPage::takeSheetExtent() {
  const int Row = sheetPanel()->list()->currentRow();
  if (Row < 0) return;
  const TStandardMapUnion S = sheetPanel()->model()->object(static_cast<std::size_t>(Row)).GetStandardMapUnion();
  WriteDMS(Ui_->MinLonDeg, Ui_->MinLonMin, Ui_->MinLonSec, S.MinLon);
  WriteDMS(Ui_->MinLatDeg, Ui_->MinLatMin, Ui_->MinLatSec, S.MinLat);
  WriteDMS(Ui_->MaxLonDeg, Ui_->MaxLonMin, Ui_->MaxLonSec, S.MaxLon);
  WriteDMS(Ui_->MaxLatDeg, Ui_->MaxLatMin, Ui_->MaxLatSec, S.MaxLat);
}

}  // namespace varnolix
