// The GIS, CAD and index-map entries of the export menu, each file read back
// by a reader we did not write (GDAL's ogrinfo, ezdxf, Python's XML parser);
// the 预览 picture; the 接图表 of the sheet information.
#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "TestMain.h"
#include "WindowFixture.h"
#include "core/angles.h"
#include "ui/IndexMapPreviewDialog.h"
#include "ui/IndexMapSource.h"
#include "ui/NeighbourTableDialog.h"
#include "ui/SheetInfoDialog.h"

using namespace varnolix;

namespace {

struct TRun {
  int Status = -1;
  QString Out;
};

TRun Run(const QString& Program, const QStringList& Args) {
  QProcess P;
  P.setProcessChannelMode(QProcess::MergedChannels);
  P.start(Program, Args);
  TRun R;
  if (!P.waitForFinished(60000)) return R;
  R.Out = QString::fromUtf8(P.readAll());
  R.Status = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
  return R;
}

// ezdxf: version, audit, the closed polylines of four vertices and the texts.
constexpr const char* kReadDxf = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
msp = doc.modelspace()
polys = [p for p in msp.query('POLYLINE') if p.is_closed and len(p.vertices) == 4]
texts = [t.dxf.text for t in msp.query('TEXT')]
print(doc.dxfversion, len(auditor.errors), len(polys), '|'.join(texts))
)PY";

// The SVG's sheets (polygons of the group "sheets") and their labels.
constexpr const char* kReadSvg = R"PY(
import sys, xml.etree.ElementTree as ET
svg = '{http://www.w3.org/2000/svg}'
root = ET.parse(sys.argv[1]).getroot()
g = [x for x in root.iter(svg + 'g') if x.get('id') == 'sheets'][0]
polys = list(g.iter(svg + 'polygon'))
texts = [t.text for t in g.iter(svg + 'text')]
print(len(polys), '|'.join(texts))
)PY";

QStringList NamesOf(const TStandardMapUnions& Rows) {
  QStringList Out;
  for (const auto& Row : Rows)
    for (const TStandardMapUnion& S : Row) Out << QString::fromStdString(S.Name);
  return Out;
}
QStringList NamesOf(const TCustomMapUnions& Rows) {
  QStringList Out;
  for (const auto& Row : Rows)
    for (const TCustomMapUnion& S : Row) Out << QString::fromStdString(S.Name);
  return Out;
}

// 8 sheets of 1:1万 over 116°–116°7′30″ E, 39°50′–40° N.
const TGeoRect kRect{Dms(116), Dms(39, 50), Dms(116, 7, 30), Dms(40)};

void GenerateOn(TWindow& W, int Tab) {
  W.SetTab(Tab);
  QWidget* Page = W.Get<QTabWidget>(QStringLiteral("RzPageControl1"))->widget(Tab);
  const QList<SpinField*> F = Page->findChildren<SpinField*>();
  // The datum pages' first twelve spin fields are the rectangle in form order.
  const TDMS* A[] = {&kRect.MinLon, &kRect.MinLat, &kRect.MaxLon, &kRect.MaxLat};
  for (int i = 0; i < 4; ++i) {
    F[3 * i]->setValue(A[i]->Deg);
    F[3 * i + 1]->setValue(A[i]->Min);
    F[3 * i + 2]->setValue(A[i]->Sec);
  }
  W.Generate();
}

TDialogs::TSaveAnswer Saved(const QString& Path) { return TDialogs::TSaveAnswer{Path, 0}; }

// A pixel near Around of Colour's hue: a 1-pixel antialiased line blends
// with the white page, so the hue is compared, not the shade.
bool HasColourNear(const QImage& Image, QPointF Around, QColor Colour) {
  const bool Blue = Colour.blue() > Colour.red();
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const QColor C = Image.pixelColor(static_cast<int>(Around.x()) + dx, static_cast<int>(Around.y()) + dy);
      if (Blue ? C.blue() - C.red() > 40 : C.red() - C.blue() > 40) return true;
    }
  return false;
}

}  // namespace

class TestGisExports : public QObject {
  Q_OBJECT

 private slots:
  void EveryFormatIsReadBack() {
    QTemporaryDir Dir;
    TWindow W;
    GenerateOn(W, 0);  // Beijing 1954
    GenerateOn(W, 1);  // Xi'an 1980
    GenerateOn(W, 2);  // CGCS2000
    W.GenerateGrid(1000, 800, 500, 400);
    QCOMPARE(W.Dialogs->Errors, QStringList());

    struct Case {
      int Tab;
      QString Action, File;
      QString Crs;  // what ogrinfo names the system by, "" for none
    };
    const std::vector<Case> Cases = {
        {0, "Shapefile1", "bj.shp", "Beijing 1954"},
        {1, "GeoPackage1", "xa.gpkg", "Xian 1980"},
        {2, "FlatGeobuf1", "cgcs.fgb", "China Geodetic Coordinate System 2000"},
        {2, "Shapefile1", "cgcs.shp", "China Geodetic Coordinate System 2000"},
        {2, "Kml1", "cgcs.kml", "WGS 84"},
        {3, "GeoPackage1", "grid.gpkg", ""},
        {3, "Shapefile1", "grid.shp", ""},
        // The entry the format table added: MapInfo TAB.
        {0, "Tab1", "bj.tab", "Beijing 1954"},
        {3, "Tab1", "grid.tab", ""},
    };
    for (const Case& C : Cases) {
      W.SetTab(C.Tab);
      const QString Path = Dir.filePath(C.File);
      W.Dialogs->SaveAnswers.push_back(Saved(Path));
      W.Get<QAction>(C.Action)->trigger();
      QVERIFY2(W.Dialogs->Errors.isEmpty(), qPrintable(W.Dialogs->Errors.join(u'\n')));
      const TDatum Datum = C.Tab == 0 ? TDatum::Beijing1954 : C.Tab == 1 ? TDatum::Xian1980 : TDatum::Cgcs2000;
      const QStringList Names =
          C.Tab == 3 ? NamesOf(W.Form->results().custom()) : NamesOf(W.Form->results().standard(Datum));
      const TRun R = Run(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), Path});
      QVERIFY2(R.Status == 0, qPrintable(R.Out));
      QVERIFY2(R.Out.contains(QStringLiteral("Feature Count: %1").arg(Names.size())), qPrintable(C.File));
      // The first sheet's number, Chinese field names and values intact.
      // The dBASE and MapInfo tables carry ASCII field names.
      const bool Shp = C.File.endsWith(QStringLiteral(".shp")) || C.File.endsWith(QStringLiteral(".tab"));
      const QString NumberField = Shp ? QStringLiteral("NUMBER") : C.File.endsWith(QStringLiteral(".kml")) ? QStringLiteral("Name") : QStringLiteral("图幅号");
      QVERIFY2(R.Out.contains(QStringLiteral("  %1 (String) = %2").arg(NumberField, Names[0])), qPrintable(R.Out.left(3000)));
      if (C.Tab != 3 && !C.File.endsWith(QStringLiteral(".kml"))) {
        QVERIFY2(R.Out.contains(QStringLiteral("%1 (String) = 新").arg(Shp ? QStringLiteral("STANDARD") : QStringLiteral("标准"))),
                 qPrintable(R.Out.left(3000)));
        QVERIFY2(R.Out.contains(QStringLiteral("%1 (String) = 1:10000").arg(Shp ? QStringLiteral("SCALE") : QStringLiteral("比例尺"))),
                 qPrintable(R.Out.left(3000)));
      }
      if (C.Crs.isEmpty()) {
        QVERIFY2(!R.Out.contains(QStringLiteral("GEOGCRS")) && !R.Out.contains(QStringLiteral("PROJCRS")), qPrintable(C.File));
      } else {
        QVERIFY2(R.Out.contains(QStringLiteral("\"%1\"").arg(C.Crs)), qPrintable(R.Out.left(3000)));
      }
    }
    QVERIFY(QFile::exists(Dir.filePath(QStringLiteral("bj.cpg"))));
    QVERIFY(!QFile::exists(Dir.filePath(QStringLiteral("grid.prj"))));
  }

  void FramesOfTheStoredResult() {
    QTemporaryDir Dir;
    TWindow W;
    GenerateOn(W, 2);  // CGCS2000: 8 sheets of 1:1万
    W.GenerateGrid(1000, 800, 500, 400);  // 1:1000 sheets of 40 x 50 cm
    const QStringList Cgcs = NamesOf(W.Form->results().standard(TDatum::Cgcs2000));
    const QString Names = Dir.filePath(QStringLiteral("names.txt"));
    {
      QFile F(Names);
      QVERIFY(F.open(QIODevice::WriteOnly));
      F.write(QStringLiteral("\uFEFF%1,甲村\n").arg(Cgcs[0]).toUtf8());
    }
    // The reader prints the audit, the inner frames and whether the texts hold
    // the first number, its name and the notes given.
    constexpr const char* kReadFrames = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
texts = set(t.dxf.text for t in msp.query('TEXT'))
print(len(doc.audit().errors), len(msp.query('POLYLINE[layer=="内图廓"]')), ' '.join(w for w in sys.argv[2:] if w in texts))
)PY";
    struct Case {
      int Tab;
      QString File;
      std::optional<QString> NamesFile;
      int Frames;
      QStringList Found;
    };
    const std::vector<Case> Cases = {
        {2, "cgcs.dxf", Names, 8, {Cgcs[0], "甲村", "附注甲", "附注乙"}},
        {3, "grid.dxf", std::nullopt, 4, {"附注甲", "附注乙"}},
    };
    for (const Case& C : Cases) {
      W.SetTab(C.Tab);
      const QString Path = Dir.filePath(C.File);
      W.Dialogs->Inputs.clear();
      W.Dialogs->InputAnswers.push_back(QStringLiteral("附注甲|附注乙"));
      W.Dialogs->OpenAnswers.push_back(C.NamesFile);
      W.Dialogs->SaveAnswers.push_back(Saved(Path));
      W.Get<QAction>(QStringLiteral("Frames1"))->trigger();
      QVERIFY2(W.Dialogs->Errors.isEmpty(), qPrintable(W.Dialogs->Errors.join(u'\n')));
      QCOMPARE(W.Dialogs->Inputs.size(), std::size_t{1});
      QStringList Args{QStringLiteral("-c"), QString::fromUtf8(kReadFrames), Path};
      Args << Cgcs[0] << QStringLiteral("甲村") << QStringLiteral("附注甲") << QStringLiteral("附注乙");
      const TRun R = Run(QStringLiteral("/usr/bin/python3"), Args);
      QVERIFY2(R.Status == 0, qPrintable(R.Out));
      QCOMPARE(R.Out.trimmed(), QStringLiteral("0 %1 %2").arg(C.Frames).arg(C.Found.join(u' ')));
    }
    // Sheets of no urban size have no scale: refused, nothing asked or written.
    W.GenerateGrid(900, 900, 300, 300);
    W.SetTab(3);
    W.Dialogs->Inputs.clear();
    W.Get<QAction>(QStringLiteral("Frames1"))->trigger();
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    QVERIFY2(W.Dialogs->Errors[0].contains(QStringLiteral("没有比例尺")), qPrintable(W.Dialogs->Errors[0]));
    QCOMPARE(W.Dialogs->Inputs.size(), std::size_t{0});
  }

  // Sheets at a zone's edge: the frame export asks once whether to draw the
  // neighbouring zone's grid, and draws it on those sheets when told to.
  void FramesOfSheetsAtTheZoneEdgeOfferTheNeighbourZoneGrid() {
    QTemporaryDir Dir;
    TWindow W;
    W.SetTab(2);  // CGCS2000, 3° zones
    QWidget* Page = W.Get<QTabWidget>(QStringLiteral("RzPageControl1"))->widget(2);
    QCOMPARE(Page->findChild<QComboBox*>(QStringLiteral("ZoneMethod"))->currentIndex(), 0);
    // 118°22′30″ to 118°30′: four 1:1万 sheets against the edge at 118°30′.
    const TGeoRect Edge{Dms(118, 22, 30), Dms(39, 55), Dms(118, 30), Dms(40)};
    const QList<SpinField*> F = Page->findChildren<SpinField*>();
    const TDMS* A[] = {&Edge.MinLon, &Edge.MinLat, &Edge.MaxLon, &Edge.MaxLat};
    for (int i = 0; i < 4; ++i) {
      F[3 * i]->setValue(A[i]->Deg);
      F[3 * i + 1]->setValue(A[i]->Min);
      F[3 * i + 2]->setValue(A[i]->Sec);
    }
    W.Generate();
    QCOMPARE(NamesOf(W.Form->results().standard(TDatum::Cgcs2000)).size(), 4);
    constexpr const char* kCount = R"PY(
import sys, ezdxf
msp = ezdxf.readfile(sys.argv[1]).modelspace()
print(len(msp.query('POLYLINE[layer=="邻带方里网"]')) > 0, [t.dxf.text for t in msp.query('TEXT') if '中央经线' in t.dxf.text])
)PY";
    for (const bool Yes : {true, false}) {
      const QString Path = Dir.filePath(Yes ? QStringLiteral("with.dxf") : QStringLiteral("without.dxf"));
      W.Dialogs->Questions.clear();
      W.Dialogs->InputAnswers.push_back(QStringLiteral("附注"));
      W.Dialogs->OpenAnswers.push_back(std::nullopt);
      W.Dialogs->QuestionAnswers.push_back(Yes);
      W.Dialogs->SaveAnswers.push_back(Saved(Path));
      W.Get<QAction>(QStringLiteral("Frames1"))->trigger();
      QVERIFY2(W.Dialogs->Errors.isEmpty(), qPrintable(W.Dialogs->Errors.join(u'\n')));
      QCOMPARE(W.Dialogs->Questions,
               QStringList{QStringLiteral("有 4 幅图靠近投影带边缘，要在内外图廓间画出邻带方里网吗？")});
      const TRun R = Run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kCount), Path});
      QVERIFY2(R.Status == 0, qPrintable(R.Out));
      QCOMPARE(R.Out.trimmed(), Yes ? QStringLiteral("True ['邻带方里网：中央经线 120°', '邻带方里网：中央经线 120°', "
                                                     "'邻带方里网：中央经线 120°', '邻带方里网：中央经线 120°']")
                                    : QStringLiteral("False []"));
    }
  }

  void DxfAndSvgAreReadBack() {
    QTemporaryDir Dir;
    TWindow W;
    GenerateOn(W, 2);
    W.GenerateGrid(1000, 800, 500, 400);
    const QStringList Cgcs = NamesOf(W.Form->results().standard(TDatum::Cgcs2000));
    const QStringList Grid = NamesOf(W.Form->results().custom());
    struct Case {
      int Tab;
      QString Action, File;
      QStringList Names;
    };
    const std::vector<Case> Cases = {
        {2, "DxfDegrees1", "cgcs-deg.dxf", Cgcs}, {2, "DxfPlane1", "cgcs-plane.dxf", Cgcs},
        {3, "DxfPlane1", "grid.dxf", Grid},       {2, "Svg1", "cgcs.svg", Cgcs},
        {3, "Svg1", "grid.svg", Grid},
    };
    for (const Case& C : Cases) {
      W.SetTab(C.Tab);
      const QString Path = Dir.filePath(C.File);
      W.Dialogs->SaveAnswers.push_back(Saved(Path));
      W.Get<QAction>(C.Action)->trigger();
      QVERIFY2(W.Dialogs->Errors.isEmpty(), qPrintable(W.Dialogs->Errors.join(u'\n')));
      const bool Dxf = C.File.endsWith(QStringLiteral(".dxf"));
      const TRun R = Run(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-c"), QString::fromUtf8(Dxf ? kReadDxf : kReadSvg), Path});
      QVERIFY2(R.Status == 0, qPrintable(R.Out));
      const QString Want = Dxf ? QStringLiteral("AC1009 0 %1 %2").arg(C.Names.size()).arg(C.Names.join(u'|'))
                               : QStringLiteral("%1 %2").arg(C.Names.size()).arg(C.Names.join(u'|'));
      QCOMPARE(R.Out.trimmed(), Want);
    }
    // The plane drawing holds the projected corners, the degrees one the
    // extent in degrees.
    const TRun Plane = Run(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-so"), Dir.filePath(QStringLiteral("cgcs-plane.dxf"))});
    QVERIFY2(Plane.Out.contains(QStringLiteral("Extent: (414398.1")), qPrintable(Plane.Out));
    const TRun Deg = Run(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-so"), Dir.filePath(QStringLiteral("cgcs-deg.dxf"))});
    QVERIFY2(Deg.Out.contains(QStringLiteral("Extent: (116.0")), qPrintable(Deg.Out));
  }

  void RefusalsAskForNoFile() {
    TWindow W;
    GenerateOn(W, 0);
    W.GenerateGrid(1000, 800, 500, 400);
    // KML of an old datum: the entry is off and says why; the command
    // itself refuses with the reason, and asks for no file.
    W.SetTab(0);
    auto* Kml = W.Get<QAction>(QStringLiteral("Kml1"));
    QVERIFY(!Kml->isEnabled());
    QVERIFY(Kml->toolTip().contains(QStringLiteral("WGS 84")));
    QVERIFY(Kml->menu() == nullptr && W.Get<QMenu>(QStringLiteral("PopupMenu1"))->toolTipsVisible());
    W.SetTab(2);
    QVERIFY(W.Get<QAction>(QStringLiteral("Kml1"))->isEnabled());
    W.SetTab(0);
    QMetaObject::invokeMethod(W.Form.get(), "exportAs", Q_ARG(QString, QStringLiteral("kml")));
    QCOMPARE(W.Dialogs->SaveRequests.size(), 0u);
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    QVERIFY(W.Dialogs->Errors[0].contains(QStringLiteral("WGS 84")));
    QVERIFY(W.Dialogs->Errors[0].contains(QStringLiteral("北京54坐标系")));
    // The independent grid has no degrees: those entries are off on its page
    // and do nothing when triggered.
    W.SetTab(3);
    for (const char* A : {"Kml1", "DxfDegrees1"}) {
      QVERIFY(!W.Get<QAction>(QString::fromLatin1(A))->isEnabled());
      W.Get<QAction>(QString::fromLatin1(A))->trigger();
    }
    for (const char* A : {"Shapefile1", "GeoPackage1", "FlatGeobuf1", "DxfPlane1", "Svg1", "Preview1"})
      QVERIFY(W.Get<QAction>(QString::fromLatin1(A))->isEnabled());
    QCOMPARE(W.Dialogs->SaveRequests.size(), 0u);
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    // A picture of no sheets: the reason, and neither file dialog nor preview.
    W.SetTab(1);
    W.Get<QAction>(QStringLiteral("Svg1"))->trigger();
    W.Get<QAction>(QStringLiteral("Preview1"))->trigger();
    QCOMPARE(W.Dialogs->SaveRequests.size(), 0u);
    QCOMPARE(W.Dialogs->IndexMaps.size(), 0u);
    QCOMPARE(W.Dialogs->Errors.size(), 3);
    QCOMPARE(W.Dialogs->Errors[2], QStringLiteral("结果中没有图幅，无法绘制索引图"));
  }

  void PreviewDrawsTheLayoutAndSavesIt() {
    QTemporaryDir Dir;
    TWindow W;
    GenerateOn(W, 2);
    W.Get<QAction>(QStringLiteral("Preview1"))->trigger();
    QCOMPARE(W.Dialogs->IndexMaps.size(), 1u);
    QVERIFY(W.Dialogs->IndexMaps[0] == TResultSource::Standard(TDatum::Cgcs2000));

    const TResultSource Source = TResultSource::Standard(TDatum::Cgcs2000);
    const TIndexMapFrame Frame = IndexMapFrameOf(W.Form->results(), Source);
    IndexMapPreviewDialog D(*W.Dialogs, W.Form->results(), Source, Frame);
    const QImage& P = D.picture();
    if (!qEnvironmentVariableIsEmpty("VARNOLIX_PREVIEW_DUMP")) P.save(qEnvironmentVariable("VARNOLIX_PREVIEW_DUMP"));
    const double K = IndexMapPreviewDialog::kShownPxPerMm;
    QCOMPARE(P.width(), static_cast<int>(std::ceil(Frame.PageWidth() * K)));
    // Every sheet's outline in the sheets' blue at the places the layout
    // gives (the middle of each edge), where the frame and the requested
    // rectangle are not drawn over it.
    std::size_t Sheets = 0, Inner = 0;
    const TPageRect Plot = Frame.Plot();
    const auto OnFrame = [&](const TPagePoint& A, const TPagePoint& B) {
      const auto Near = [](double U, double V) { return std::abs(U - V) < 0.5; };
      return (Near(A.X, B.X) && (Near(A.X, Plot.Left) || Near(A.X, Plot.Right))) ||
             (Near(A.Y, B.Y) && (Near(A.Y, Plot.Top) || Near(A.Y, Plot.Bottom)));
    };
    PlaceIndexMapSheets(W.Form->results(), Source, Frame, [&](const TIndexMapSheet& S) {
      ++Sheets;
      for (int e = 0; e < 4; ++e) {
        const TPagePoint A = S.Outline[e], B = S.Outline[(e + 1) % 4];
        if (OnFrame(A, B)) continue;
        ++Inner;
        QVERIFY(HasColourNear(P, QPointF((A.X + B.X) / 2 * K, (A.Y + B.Y) / 2 * K), QColor(0x1f, 0x4e, 0x9c)));
      }
    });
    QCOMPARE(Sheets, 8u);
    QCOMPARE(Inner, 20u);  // 2 × 4 sheets: 10 inner edges, each drawn by both its sheets
    // The requested rectangle in red over them, the page corner white.
    QVERIFY(Frame.Area());
    const TPagePoint A0 = (*Frame.Area())[0], A1 = (*Frame.Area())[1];
    QVERIFY(HasColourNear(P, QPointF((A0.X + A1.X) / 2 * K, (A0.Y + A1.Y) / 2 * K), QColor(0xd0, 0x10, 0x10)));
    QCOMPARE(P.pixelColor(1, 1), QColor(Qt::white));

    // Saved as PNG at 300 dpi and as the export's SVG.
    const QString Png = Dir.filePath(QStringLiteral("map.png"));
    W.Dialogs->SaveAnswers.push_back(Saved(Png));
    D.savePng();
    QImage Read(Png);
    QVERIFY(!Read.isNull());
    QCOMPARE(Read.width(), static_cast<int>(std::ceil(Frame.PageWidth() * 300 / 25.4)));
    // The file says 300 dpi (its pHYs chunk: 11,811 dots per metre, unit
    // metre), read by a reader of our own making from the PNG chunks.
    const char* kReadDpi =
        "import struct,sys\n"
        "b=open(sys.argv[1],'rb').read(); i=8\n"
        "while i<len(b):\n"
        "  n,t=struct.unpack('>I4s',b[i:i+8])\n"
        "  if t==b'pHYs': x,y,u=struct.unpack('>IIB',b[i+8:i+17]); print(x,y,u)\n"
        "  i+=12+n\n";
    const TRun Dpi = Run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kReadDpi), Png});
    QCOMPARE(Dpi.Out.trimmed(), QStringLiteral("11811 11811 1"));
    const QString Svg = Dir.filePath(QStringLiteral("map.svg"));
    W.Dialogs->SaveAnswers.push_back(Saved(Svg));
    D.saveSvg();
    const TRun R = Run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kReadSvg), Svg});
    QCOMPARE(R.Out.trimmed(), QStringLiteral("8 ") + NamesOf(W.Form->results().standard(TDatum::Cgcs2000)).join(u'|'));
    // A target that cannot be written: the cause, and no file.
    W.Dialogs->SaveAnswers.push_back(Saved(Dir.filePath(QStringLiteral("no/such/dir/map.png"))));
    D.savePng();
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    QVERIFY(W.Dialogs->Errors[0].contains(QStringLiteral("map.png")));
  }

  void NeighbourTableOfTheInformationDialog() {
    struct Case {
      QString Number;
      QStringList Cells;  // north row first, west to east
      bool OffGrid;
    };
    const std::vector<Case> Cases = {
        // across the 1:1,000,000 sheets K-49, K-50 and J-49
        {"J-50-1",
         {"K-49-144", "K-50-133", "K-50-134", "J-49-12", "J-50-1", "J-50-2", "J-49-24", "J-50-13", "J-50-14"},
         false},
        {"J50H001001",
         {"K49H192192", "K50H192001", "K50H192002", "J49H001192", "J50H001001", "J50H001002", "J49H002192",
          "J50H002001", "J50H002002"},
         false},
        // the equator: nothing to the south
        {"A50", {"B49", "B50", "B51", "A49", "A50", "A51", "", "", ""}, true},
    };
    for (const Case& C : Cases) {
      SheetInfoDialog Info;
      TStandardMapUnion S;
      S.Name = C.Number.toStdString();
      Info.showStandard(S);
      QVERIFY(Info.neighboursButton()->isVisibleTo(&Info));
      QVERIFY(Info.neighboursButton()->isEnabled());
      QCOMPARE(Info.neighboursButton()->text(), QStringLiteral("接图表"));
      // The button opens the table as a modal dialog of its own.
      QStringList Seen;
      bool Note = false;
      QTimer::singleShot(0, [&] {
        auto* T = qobject_cast<NeighbourTableDialog*>(QApplication::activeModalWidget());
        if (!T) return;
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) Seen << T->table()->item(r, c)->text();
        Note = T->findChild<QLabel*>(QStringLiteral("OffGridNote"))->text().contains(QStringLiteral("超出"));
        T->accept();
      });
      Info.neighboursButton()->click();
      QCOMPARE(Seen, C.Cells);
      QCOMPARE(Note, C.OffGrid);
    }
    // Not for an independent-grid sheet; off for a text that is no number.
    SheetInfoDialog Info;
    Info.showCustom(TCustomMapUnion{"1+1", 0, 0, 500, 400});
    QVERIFY(!Info.neighboursButton()->isVisibleTo(&Info));
    TStandardMapUnion Bad;
    Bad.Name = "J-50-145";
    Info.showStandard(Bad);
    QVERIFY(Info.neighboursButton()->isVisibleTo(&Info));
    QVERIFY(!Info.neighboursButton()->isEnabled());
  }
};

VARNOLIX_REGISTER_TEST(TestGisExports);
#include "TestGisExports.moc"
