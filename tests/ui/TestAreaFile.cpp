// The area file of a datum page: its sheets instead of the rectangle's, the
// path kept in the settings, and back to the rectangle.
#include <QAction>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTabWidget>

#include "TestMain.h"
#include "WindowFixture.h"
#include "core/area.h"
#include "ui/DatumPage.h"
#include "ui/Dialogs.h"
#include "ui/IndexMapPreviewDialog.h"
#include "ui/IndexMapSource.h"
#include "ui/ResultStore.h"
#include "ui/SheetInfoDialog.h"
#include "ui/SheetList.h"
#include "ui/SheetListPanel.h"

using namespace varnolix;

namespace {

QStringList NamesOf(const TStandardMapUnions& Rows) {
  QStringList Out;
  for (const auto& Row : Rows)
    for (const TStandardMapUnion& S : Row) Out << QString::fromStdString(S.Name);
  return Out;
}

// A GeoPackage of one CGCS2000 rectangle, 116.03..116.22 E, 39.61..39.74 N.
QString MakeArea(const QTemporaryDir& Dir) {
  const QString Csv = Dir.filePath(QStringLiteral("a.csv")), Gpkg = Dir.filePath(QStringLiteral("a.gpkg"));
  QFile F(Csv);
  if (!F.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(Csv));
  F.write("id,WKT\n1,\"POLYGON ((116.03 39.61,116.22 39.61,116.22 39.74,116.03 39.74,116.03 39.61))\"\n");
  F.close();
  QProcess P;
  P.start(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("GPKG"), QStringLiteral("-a_srs"),
                                      QStringLiteral("EPSG:4490"), Gpkg, Csv});
  if (!P.waitForFinished(60000) || P.exitCode() != 0) qFatal("ogr2ogr failed");
  return Gpkg;
}

}  // namespace

class TestAreaFile : public QObject {
  Q_OBJECT

 private slots:
  void GeneratesTheSheetsOfTheAreaAndClearsBackToTheRectangle() {
    QTemporaryDir Dir;
    const QString Area = MakeArea(Dir);
    TWindow W;
    W.SetCgcs2000Page();
    auto* Page = W.Get<DatumPage>(QStringLiteral("TabSheet7"));
    auto* Load = Page->findChild<QPushButton*>(QStringLiteral("AreaFileButton"));
    auto* Clear = Page->findChild<QPushButton*>(QStringLiteral("ClearAreaButton"));
    QVERIFY(Load && Clear);
    QCOMPARE(Load->accessibleName(), QStringLiteral("范围文件"));
    QVERIFY(!Clear->isEnabled());
    // A file that does not read: an error, and the page stays on its rectangle.
    W.Dialogs->OpenAnswers.push_back(Dir.filePath(QStringLiteral("none.shp")));
    Load->click();
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    QVERIFY(!Page->hasArea());
    W.Dialogs->Errors.clear();

    W.Dialogs->OpenAnswers.push_back(Area);
    Load->click();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QVERIFY(Page->hasArea());
    QVERIFY(Clear->isEnabled());
    QCOMPARE(QSettings().value(QStringLiteral("AreaFile/TabSheet7")).toString(), Area);
    W.Generate();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    // The sheets of 1:1万 (the page's default) that the command-line tool lists
    // for the same file: 4 columns by 4 rows.
    TAreaShape Shape;
    Shape.Polygons.push_back({{{116.03, 39.61}, {116.22, 39.61}, {116.22, 39.74}, {116.03, 39.74}}});
    const TAreaCoverage Cov(Shape, 6, true, {true, TDatum::Cgcs2000, 0});
    QStringList Expected;
    Cov.ForEach([&](const TCoveredSheet& S) { Expected << QString::fromStdString(Cov.Grid().SheetAt(S.Index).Name); });
    QCOMPARE(NamesOf(W.Form->results().standard(TDatum::Cgcs2000)), Expected);

    // The list marks each sheet inner or boundary; the information shows its areas.
    SheetListPanel* Panel = Page->sheetPanel();
    SheetListModel* Model = Panel->list()->sheetModel();
    const std::vector<TCoveredSheet> Covered = Cov.Sheets();
    QCOMPARE(Model->count(), Covered.size());
    int Inner = -1;
    for (std::size_t i = 0; i < Covered.size(); ++i) {
      const QString Shown = Model->data(Model->index(static_cast<int>(i))).toString();
      const bool IsInner = Covered[i].Place == TSheetPlace::Inner;
      QCOMPARE(Shown, Expected[static_cast<int>(i)] + (IsInner ? QStringLiteral("　内") : QStringLiteral("　边界")));
      // The number alone stays what the list finds and exports.
      QCOMPARE(QString::fromStdString(Model->text(i)), Expected[static_cast<int>(i)]);
      if (IsInner && Inner < 0) Inner = static_cast<int>(i);
    }
    QVERIFY(Inner >= 0);  // the rectangle holds whole sheets
    Panel->list()->setCurrentRow(Inner);
    Panel->showInformation();
    QCOMPARE(W.Dialogs->AreaInfos.size(), 1u);
    QVERIFY(W.Dialogs->AreaInfos[0].Inner);
    QCOMPARE(W.Dialogs->AreaInfos[0].SheetArea, Covered[static_cast<std::size_t>(Inner)].SheetArea);
    QCOMPARE(W.Dialogs->AreaInfos[0].PartArea, Covered[static_cast<std::size_t>(Inner)].SheetArea);
    Panel->list()->setCurrentRow(0);
    Panel->showInformation();
    QCOMPARE(W.Dialogs->AreaInfos.size(), 2u);
    QVERIFY(!W.Dialogs->AreaInfos[1].Inner);
    QCOMPARE(W.Dialogs->AreaInfos[1].PartArea, Covered[0].PartArea);
    QVERIFY(W.Dialogs->AreaInfos[1].PartArea < W.Dialogs->AreaInfos[1].SheetArea);

    // The window's exports carry the marks and areas (read back by ogrinfo),
    // and 预览 draws the area's boundary.
    W.SetTab(2);
    const QString Gpkg = Dir.filePath(QStringLiteral("out.gpkg"));
    W.Dialogs->SaveAnswers.push_back(TDialogs::TSaveAnswer{Gpkg, 0});
    W.Get<QAction>(QStringLiteral("GeoPackage1"))->trigger();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QProcess OgrInfo;
    OgrInfo.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-q"), Gpkg});
    QVERIFY(OgrInfo.waitForFinished(60000));
    const QString Read = QString::fromUtf8(OgrInfo.readAllStandardOutput());
    QCOMPARE(Read.count(QStringLiteral("位置 (String) = 内图幅")), 4);
    QCOMPARE(Read.count(QStringLiteral("位置 (String) = 边界图幅")), static_cast<int>(Covered.size()) - 4);
    QVERIFY(Read.contains(QStringLiteral("范围内面积 (Real) = ")));
    const TIndexMapFrame Frame = IndexMapFrameOf(W.Form->results(), TResultSource::Standard(TDatum::Cgcs2000));
    QCOMPARE(Frame.Outlines().size(), 1u);
    QCOMPARE(Frame.Outlines()[0].size(), 5u);  // the closed rectangle of the file
    QVERIFY(!Frame.Area());
    // 预览 draws it in red: the middle of its first edge, on the picture.
    IndexMapPreviewDialog Preview(*W.Dialogs, W.Form->results(), TResultSource::Standard(TDatum::Cgcs2000), Frame);
    const QImage& Picture = Preview.picture();
    if (!qEnvironmentVariableIsEmpty("VARNOLIX_PREVIEW_DUMP")) Picture.save(qEnvironmentVariable("VARNOLIX_PREVIEW_DUMP"));
    const double K = IndexMapPreviewDialog::kShownPxPerMm;
    const TPagePoint A = Frame.Outlines()[0][0], B = Frame.Outlines()[0][1];
    bool Red = false;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const QColor C = Picture.pixelColor(static_cast<int>((A.X + B.X) / 2 * K) + dx,
                                            static_cast<int>((A.Y + B.Y) / 2 * K) + dy);
        Red = Red || C.red() - C.blue() > 40;
      }
    QVERIFY(Red);

    // The information dialog's own tab of areas.
    SheetInfoDialog Info;
    Info.showArea(W.Dialogs->AreaInfos[1]);
    auto* Place = Info.findChild<QLineEdit*>(QStringLiteral("AreaPlace"));
    auto* Part = Info.findChild<QLineEdit*>(QStringLiteral("PartAreaField"));
    QVERIFY(Place && Part && Info.findChild<QLineEdit*>(QStringLiteral("SheetAreaField")));
    QCOMPARE(Place->text(), QStringLiteral("边界图幅"));
    QCOMPARE(Part->text(), QString::number(Covered[0].PartArea, 'f', 3) + QStringLiteral(" m²"));

    // Back to the rectangle: the setting goes, generate takes the fields.
    Clear->click();
    QVERIFY(!Page->hasArea());
    QVERIFY(!QSettings().contains(QStringLiteral("AreaFile/TabSheet7")));
  }

  // The plane MIF of an area's sheets is the tool's, byte for byte, also for
  // a diagonal line, whose sheets reach beyond the corner sheets the bounds
  // start from.
  void APlaneMifOfAnAreaIsTheTools() {
    QTemporaryDir Dir;
    const QString Csv = Dir.filePath(QStringLiteral("line.csv")), Gpkg = Dir.filePath(QStringLiteral("line.gpkg"));
    QFile F(Csv);
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write("id,WKT\n1,\"LINESTRING (116.01 39.01,116.6 39.3)\"\n");
    F.close();
    QProcess Ogr;
    Ogr.start(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("GPKG"), QStringLiteral("-a_srs"),
                                          QStringLiteral("EPSG:4490"), Gpkg, Csv});
    QVERIFY(Ogr.waitForFinished(60000) && Ogr.exitCode() == 0);
    TWindow W;
    W.SetCgcs2000Page();
    auto* Page = W.Get<DatumPage>(QStringLiteral("TabSheet7"));
    Page->findChild<SpinField*>(QStringLiteral("CentralMeridian"))->setValue(117);
    W.Dialogs->OpenAnswers.push_back(Gpkg);
    Page->findChild<QPushButton*>(QStringLiteral("AreaFileButton"))->click();
    W.Generate();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    const QString Mine = Dir.filePath(QStringLiteral("mine.mif")), Tool = Dir.filePath(QStringLiteral("tool.mif"));
    W.Dialogs->SaveAnswers.push_back(TDialogs::TSaveAnswer{Mine, 0});
    W.Get<QAction>(QStringLiteral("N2"))->trigger();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QProcess Cli;
    Cli.start(QStringLiteral(VARNOLIX_CLI),
              {QStringLiteral("sheets"), QStringLiteral("--area"), Gpkg, QStringLiteral("--datum"),
               QStringLiteral("cgcs2000"), QStringLiteral("--central-meridian"), QStringLiteral("117"),
               QStringLiteral("--format"), QStringLiteral("mif-plane"), QStringLiteral("-o"), Tool});
    QVERIFY(Cli.waitForFinished(60000));
    QVERIFY2(Cli.exitCode() == 0, Cli.readAllStandardError().constData());
    for (const QString& Ext : {QStringLiteral(".mif"), QStringLiteral(".mid")}) {
      QFile A(QString(Mine).replace(QStringLiteral(".mif"), Ext)), B(QString(Tool).replace(QStringLiteral(".mif"), Ext));
      QVERIFY(A.open(QIODevice::ReadOnly) && B.open(QIODevice::ReadOnly));
      const QByteArray a = A.readAll(), b = B.readAll();
      QVERIFY(!a.isEmpty());
      if (a != b) QCOMPARE(a.left(300), b.left(300));
      QVERIFY2(a == b, qPrintable(Ext));
    }
  }

  void AFileWithoutSystemIsReadInTheSystemTheUserGives() {
    QTemporaryDir Dir;
    const QString Csv = Dir.filePath(QStringLiteral("nosrs.csv"));
    QFile F(Csv);
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write("id,WKT\n1,\"POLYGON ((116.03 39.61,116.22 39.61,116.22 39.74,116.03 39.74,116.03 39.61))\"\n");
    F.close();
    TWindow W;
    W.SetCgcs2000Page();
    auto* Page = W.Get<DatumPage>(QStringLiteral("TabSheet7"));
    auto* Load = Page->findChild<QPushButton*>(QStringLiteral("AreaFileButton"));
    // Cancelled, then an answer that is no system: nothing read, said why.
    W.Dialogs->OpenAnswers.push_back(Csv);
    W.Dialogs->InputAnswers.push_back(std::nullopt);
    Load->click();
    QVERIFY(!Page->hasArea());
    QCOMPARE(W.Dialogs->Errors, QStringList());
    W.Dialogs->OpenAnswers.push_back(Csv);
    W.Dialogs->InputAnswers.push_back(QStringLiteral("abc"));
    Load->click();
    QVERIFY(!Page->hasArea());
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    QVERIFY(W.Dialogs->Errors[0].contains(QStringLiteral("EPSG")));
    W.Dialogs->Errors.clear();
    // An EPSG code: read, and kept with the path for the next start.
    W.Dialogs->OpenAnswers.push_back(Csv);
    W.Dialogs->InputAnswers.push_back(QStringLiteral("EPSG:4490"));
    Load->click();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QVERIFY(Page->hasArea());
    QCOMPARE(W.Dialogs->Inputs.size(), 3u);
    QVERIFY(W.Dialogs->Inputs[0].Prompt.contains(QStringLiteral("plane")));
    QCOMPARE(QSettings().value(QStringLiteral("AreaCrs/TabSheet7")).toString(), QStringLiteral("EPSG:4490"));
    W.Generate();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QCOMPARE(W.Form->results().standardSheets(TDatum::Cgcs2000).Count(), 16u);
    Page->findChild<QPushButton*>(QStringLiteral("ClearAreaButton"))->click();
    QVERIFY(!QSettings().contains(QStringLiteral("AreaCrs/TabSheet7")));
  }
};

VARNOLIX_REGISTER_TEST(TestAreaFile);
#include "TestAreaFile.moc"
