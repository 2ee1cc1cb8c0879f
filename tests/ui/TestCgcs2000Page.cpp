// The CGCS2000 page, one more instance of the datum page, and the choice of
// CGCS2000 on the conversion and point pages; the scale lists that offer the
// large scales of the new standard.
#include <QAction>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTabWidget>
#include <cmath>

#include "TestMain.h"
#include "WindowFixture.h"
#include "ui/DatumPage.h"

using namespace varnolix;

namespace {

// The controls of a datum page in one order, by their names on page 0 and on
// the CGCS2000 page.
const QStringList kPage0Names = {
    "RzSpinEdit1",  "RzSpinEdit2",     "RzSpinEdit3",      "RzSpinEdit4",       "RzSpinEdit5",
    "RzSpinEdit6",  "RzSpinEdit7",     "RzSpinEdit8",      "RzSpinEdit9",       "RzSpinEdit10",
    "RzSpinEdit11", "RzSpinEdit12",    "RzSpinEdit13",     "RzComboBox1",       "RzComboBox2",
    "RzNumericEdit1", "RzNumericEdit2", "RzRadioButton1",  "RzRadioButton2",    "RzToolbarButton12",
    "RzToolbarButton5", "RzToolbarButton4", "RzToolbarButton10", "RzToolbarButton1", "RzCheckList1"};
const QStringList kCgcsNames = {
    "MinLonDeg",  "MinLonMin",   "MinLonSec",  "MinLatDeg", "MinLatMin",   "MinLatSec",       "MaxLonDeg",
    "MaxLonMin",  "MaxLonSec",   "MaxLatDeg",  "MaxLatMin", "MaxLatSec",   "CentralMeridian", "ZoneMethod",
    "Scale",      "OmitX",       "OmitY",      "NewStandard", "OldStandard", "OpenButton",    "InfoButton",
    "TakeExtentButton", "FindButton", "DeleteButton", "SheetList"};

QWidget* Page(const TWindow& W, const char* Name) { return W.Get<QWidget>(QString::fromLatin1(Name)); }

template <class T>
T* On(const TWindow& W, const char* PageName, const QString& Name) {
  T* C = Page(W, PageName)->findChild<T*>(Name);
  if (!C) qFatal("no control %s on %s", qPrintable(Name), PageName);
  return C;
}

SpinField* Cgcs(const TWindow& W, int Field) { return On<SpinField>(W, "TabSheet7", kCgcsNames[Field]); }

// The rectangle of page 0's field order on the CGCS2000 page.
void SetCgcsRect(const TWindow& W, const TGeoRect& R) {
  const TDMS* A[] = {&R.MinLon, &R.MinLat, &R.MaxLon, &R.MaxLat};
  for (int i = 0; i < 4; ++i) {
    Cgcs(W, 3 * i)->setValue(A[i]->Deg);
    Cgcs(W, 3 * i + 1)->setValue(A[i]->Min);
    Cgcs(W, 3 * i + 2)->setValue(A[i]->Sec);
  }
}

QStringList Items(const QComboBox* C) {
  QStringList Out;
  for (int i = 0; i < C->count(); ++i) Out << C->itemText(i);
  return Out;
}

QStringList NamesOf(const TStandardMapUnions& Rows) {
  QStringList Out;
  for (const auto& Row : Rows)
    for (const TStandardMapUnion& S : Row) Out << QString::fromStdString(S.Name);
  return Out;
}

QByteArray ReadBytes(const QString& Path) {
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// Cell A1 of the first worksheet of an .xlsx, read by openpyxl.
QString WorkbookTitle(const QString& Path) {
  QProcess P;
  P.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import openpyxl,sys; print(openpyxl.load_workbook(sys.argv[1]).worksheets[0]['A1'].value)"),
           Path});
  if (!P.waitForFinished(60000) || P.exitCode() != 0) return QStringLiteral("error: ") + P.readAllStandardError();
  return QString::fromUtf8(P.readAllStandardOutput()).trimmed();
}

const QStringList kShared = {"1:100万", "1:50万", "1:25万", "1:10万", "1:5万", "1:2.5万", "1:1万", "1:5000"};
const QStringList kAll = kShared + QStringList{"1:2000", "1:1000", "1:500"};

// A 1:10万 sheet whose south-west corner is 117° E, 30° N.
const TGeoRect kRect{Dms(117, 0, 10), Dms(30, 0, 10), Dms(117, 0, 20), Dms(30, 0, 20)};

}  // namespace

class TestCgcs2000Page : public QObject {
  Q_OBJECT

 private slots:
  void IsTheThirdDatumPageWithTheLayoutAndDefaultsOfTheOthers() {
    TWindow W;
    auto* Tabs = W.Get<QTabWidget>(QStringLiteral("RzPageControl1"));
    auto* P = qobject_cast<DatumPage*>(Tabs->widget(2));
    QVERIFY(P);
    QCOMPARE(P->objectName(), QStringLiteral("TabSheet7"));
    QCOMPARE(P->datum(), TDatum::Cgcs2000);
    QCOMPARE(Tabs->tabText(2), QStringLiteral("2000坐标系"));
    for (int i = 0; i < kCgcsNames.size(); ++i) {
      const QWidget* Old = On<QWidget>(W, "TabSheet2", kPage0Names[i]);
      const QWidget* New = On<QWidget>(W, "TabSheet7", kCgcsNames[i]);
      const QByteArray Name = kCgcsNames[i].toUtf8();
      QVERIFY2(Old->geometry() == New->geometry(), Name);
      QVERIFY2(Old->accessibleName() == New->accessibleName(), Name);
      QVERIFY2(Old->toolTip() == New->toolTip(), Name);
      if (auto* S = qobject_cast<const SpinField*>(Old)) {
        auto* T = qobject_cast<const SpinField*>(New);
        QVERIFY2(S->value() == T->value() && S->decimals() == T->decimals() && S->singleStep() == T->singleStep(),
                 Name);
        // The latitude degrees reach 90 as on page 0 (not 180 as on page 1).
        QVERIFY2(S->maximum() == T->maximum() && S->minimum() == T->minimum(), Name);
      } else if (auto* C = qobject_cast<const QComboBox*>(Old)) {
        auto* D = qobject_cast<const QComboBox*>(New);
        QVERIFY2(Items(C) == Items(D) && C->currentIndex() == D->currentIndex(), Name);
      } else if (auto* R = qobject_cast<const QAbstractButton*>(Old)) {
        QVERIFY2(R->text() == qobject_cast<const QAbstractButton*>(New)->text(), Name);
        QVERIFY2(R->isChecked() == qobject_cast<const QAbstractButton*>(New)->isChecked(), Name);
      }
    }
    // Both omitted amounts take decimals, as on every page.
    QVERIFY(!On<NumericField>(W, "TabSheet7", QStringLiteral("OmitX"))->integersOnly());
    QVERIFY(!On<NumericField>(W, "TabSheet7", QStringLiteral("OmitY"))->integersOnly());
    // The command bar of a datum page, and the coordinate tool menu on both
    // longitude-degree fields.
    W.SetCgcs2000Page();
    QCOMPARE(W.Button(QStringLiteral("RzBitBtn1"))->text(), QStringLiteral("生成图幅号(&G)"));
    QVERIFY(W.Button(QStringLiteral("RzBitBtn2"))->isEnabled());
    QVERIFY(W.Button(QStringLiteral("RzMenuButton1"))->isEnabled());
    QVERIFY(W.Get<QAction>(QStringLiteral("N1"))->isEnabled());
  }

  void GeneratesCgcs2000SheetsIntoItsOwnResult() {
    TWindow W;
    W.SetRect(true, kRect);
    W.Combo(2)->setCurrentIndex(3);
    W.Spin(13)->setValue(117);
    W.Generate();
    const TStandardMapUnions Beijing = W.Form->results().standard(TDatum::Beijing1954);

    W.SetCgcs2000Page();
    SetCgcsRect(W, kRect);
    On<QComboBox>(W, "TabSheet7", QStringLiteral("Scale"))->setCurrentIndex(3);
    Cgcs(W, 12)->setValue(117);
    W.Generate();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    const TStandardMapUnions& R = W.Form->results().standard(TDatum::Cgcs2000);
    QCOMPARE(NamesOf(R), QStringList({"H50D006007"}));
    QCOMPARE(W.Texts(On<SheetListView>(W, "TabSheet7", QStringLiteral("SheetList"))), NamesOf(R));
    // 30° N on the central meridian 117°: northing 3320113.3978 m, easting
    // 500000 m after the zone prefix 39 of 3° zones.
    const TStandardMapUnion& S = R[0][0];
    QVERIFY2(std::abs(S.LowerLeft.X - 39500000.0) < 1e-4, qPrintable(QString::number(S.LowerLeft.X, 'f', 5)));
    QVERIFY2(std::abs(S.LowerLeft.Y - 3320113.3978) < 1e-4, qPrintable(QString::number(S.LowerLeft.Y, 'f', 5)));
    // The same sheet on Beijing 1954 lies elsewhere in the plane; that result
    // and its list stay as they were.
    QVERIFY(std::abs(Beijing[0][0].LowerLeft.Y - S.LowerLeft.Y) > 1);
    QCOMPARE(NamesOf(W.Form->results().standard(TDatum::Beijing1954)), NamesOf(Beijing));
    QCOMPARE(W.Form->results().standard(TDatum::Beijing1954)[0][0].LowerLeft.Y, Beijing[0][0].LowerLeft.Y);
    QCOMPARE(W.Texts(1), NamesOf(Beijing));
    QVERIFY(W.Form->results().standard(TDatum::Xian1980).empty());
  }

  void SavesTheEightLinesOfADatumPageAndLoadsThem() {
    QTemporaryDir Dir;
    TWindow W;
    const TGeoRect Rect{Dms(115, 30), Dms(39, 20), Dms(116), Dms(40, 0, 15.125)};
    W.SetRect(true, Rect);
    W.Combo(1)->setCurrentIndex(1);
    W.Spin(13)->setValue(117);
    W.Numeric(1)->setValue(-1234);
    W.Numeric(2)->setValue(38000000);
    W.Dialogs->SaveAnswers.push_back(TDialogs::TSaveAnswer{Dir.filePath(QStringLiteral("p0.txt")), 0});
    W.Button(QStringLiteral("RzBitBtn2"))->click();

    W.SetCgcs2000Page();
    SetCgcsRect(W, Rect);
    On<QComboBox>(W, "TabSheet7", QStringLiteral("ZoneMethod"))->setCurrentIndex(1);
    Cgcs(W, 12)->setValue(117);
    On<NumericField>(W, "TabSheet7", QStringLiteral("OmitX"))->setValue(-1234);
    On<NumericField>(W, "TabSheet7", QStringLiteral("OmitY"))->setValue(38000000);
    W.Dialogs->SaveAnswers.push_back(TDialogs::TSaveAnswer{Dir.filePath(QStringLiteral("p7.txt")), 0});
    W.Button(QStringLiteral("RzBitBtn2"))->click();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    const QByteArray Saved = ReadBytes(Dir.filePath(QStringLiteral("p7.txt")));
    QCOMPARE(Saved.count('\n'), 8);
    QCOMPARE(Saved, ReadBytes(Dir.filePath(QStringLiteral("p0.txt"))));

    // Loaded into a fresh window's CGCS2000 page it gives the fields that page
    // 0 gives from the same file; page 1 stays as it was.
    TWindow R;
    R.Dialogs->OpenAnswers.push_back(Dir.filePath(QStringLiteral("p7.txt")));
    R.Tool(12)->click();
    R.SetCgcs2000Page();
    R.Dialogs->OpenAnswers.push_back(Dir.filePath(QStringLiteral("p7.txt")));
    On<QAbstractButton>(R, "TabSheet7", QStringLiteral("OpenButton"))->click();
    QCOMPARE(R.Dialogs->Errors, QStringList());
    for (int i = 0; i < 13; ++i)
      QVERIFY2(Cgcs(R, i)->value() == R.Spin(i + 1)->value(), qPrintable(kCgcsNames[i]));
    QCOMPARE(Cgcs(R, 0)->value(), 115.0);
    QCOMPARE(Cgcs(R, 1)->value(), 30.0);
    QCOMPARE(Cgcs(R, 12)->value(), 117.0);
    QCOMPARE(On<QComboBox>(R, "TabSheet7", QStringLiteral("ZoneMethod"))->currentIndex(), 1);
    QCOMPARE(On<NumericField>(R, "TabSheet7", QStringLiteral("OmitX"))->value(), -1234.0);
    QCOMPARE(On<NumericField>(R, "TabSheet7", QStringLiteral("OmitY"))->value(), 38000000.0);
    QCOMPARE(R.Spin(14)->value(), 0.0);
  }

  void DatumButtonsChooseTheStoredResult() {
    struct Case {
      int Page;   // 3 conversion, 4 point query
      int Radio;  // its datum button
      TDatum Datum;
    };
    const std::vector<Case> Cases = {
        {3, 7, TDatum::Beijing1954}, {3, 8, TDatum::Xian1980}, {3, 15, TDatum::Cgcs2000},
        {4, 13, TDatum::Beijing1954}, {4, 14, TDatum::Xian1980}, {4, 16, TDatum::Cgcs2000},
    };
    QTemporaryDir Dir;
    for (const Case& C : Cases) {
      TWindow W;
      W.SetPage(C.Page);
      if (C.Page == 3) {
        W.Dialogs->InputAnswers.push_back(QStringLiteral("J-50-5"));
        W.Tool(20)->click();
        W.Spin(34)->setValue(117);
      } else {
        W.SetAngle(32, 33, 35, 116, 28, 25);
        W.SetAngle(36, 37, 38, 39, 54, 30);
        W.Tool(23)->click();
        W.Spin(39)->setValue(117);
      }
      W.Radio(C.Radio)->click();
      W.Generate();
      const QByteArray Tag = QByteArray::number(C.Radio);
      QVERIFY2(W.Dialogs->Errors.isEmpty(), Tag);
      for (const TDatum D : {TDatum::Beijing1954, TDatum::Xian1980, TDatum::Cgcs2000})
        QVERIFY2(W.Form->results().standard(D).empty() == (D != C.Datum), Tag);
      // The export writes that result under its datum's title.
      const QString File = Dir.filePath(QStringLiteral("r%1.xlsx").arg(C.Radio));
      W.Dialogs->SaveAnswers.push_back(TDialogs::TSaveAnswer{File, 1});
      W.Get<QAction>(QStringLiteral("Excel1"))->trigger();
      QCOMPARE(WorkbookTitle(File), QString::fromUtf8(DatumInfo(C.Datum).WorkbookTitle.data()));
    }
    QCOMPARE(QString::fromUtf8(DatumInfo(TDatum::Cgcs2000).WorkbookTitle.data()),
             QStringLiteral("图幅表（2000国家大地坐标系）"));
  }

  void ExportFromTheCgcs2000PageWritesItsResult() {
    QTemporaryDir Dir;
    TWindow W;
    W.SetCgcs2000Page();
    SetCgcsRect(W, kRect);
    Cgcs(W, 12)->setValue(117);
    W.Generate();
    W.SetPage(0);
    W.SetRect(true, kRect);
    W.Generate();
    W.SetCgcs2000Page();
    const QString File = Dir.filePath(QStringLiteral("t.xlsx"));
    W.Dialogs->SaveAnswers.push_back(TDialogs::TSaveAnswer{File, 1});
    W.Get<QAction>(QStringLiteral("Excel1"))->trigger();
    QCOMPARE(WorkbookTitle(File), QStringLiteral("图幅表（2000国家大地坐标系）"));
    const QString Mif = Dir.filePath(QStringLiteral("t.mif"));
    W.Dialogs->SaveAnswers.push_back(TDialogs::TSaveAnswer{Mif, 0});
    W.Get<QAction>(QStringLiteral("N2"))->trigger();
    const QByteArray Mid = ReadBytes(Dir.filePath(QStringLiteral("t.mid")));
    const QString First = QString::fromStdString(W.Form->results().standard(TDatum::Cgcs2000)[0][0].Name);
    QVERIFY(Mid.startsWith(('"' + First + '"').toUtf8()));
    QCOMPARE(W.Dialogs->Errors, QStringList());
  }

  void ScaleListsOfferTheLargeScalesWithTheNewStandard() {
    struct Case {
      const char* Page;
      QString Scale, NewButton, OldButton;
    };
    const std::vector<Case> Cases = {
        {"TabSheet2", "RzComboBox2", "RzRadioButton1", "RzRadioButton2"},
        {"TabSheet3", "RzComboBox4", "RzRadioButton3", "RzRadioButton4"},
        {"TabSheet7", "Scale", "NewStandard", "OldStandard"},
        // the conversion's target standard: old numbers become new ones
        {"TabSheet1", "RzComboBox5", "RzRadioButton5", "RzRadioButton6"},
    };
    for (const Case& C : Cases) {
      TWindow W;
      auto* Scale = On<QComboBox>(W, C.Page, C.Scale);
      auto* New = On<QRadioButton>(W, C.Page, C.NewButton);
      auto* Old = On<QRadioButton>(W, C.Page, C.OldButton);
      QCOMPARE(Items(Scale), kAll);
      Old->click();
      QCOMPARE(Items(Scale), kShared);
      QCOMPARE(Scale->currentIndex(), 6);
      New->click();
      QCOMPARE(Items(Scale), kAll);
      Scale->setCurrentIndex(10);
      // Old standard with 1:500 chosen: the choice stays in sight until
      // another scale is picked.
      Old->click();
      QCOMPARE(Scale->currentText(), QStringLiteral("1:500"));
      QCOMPARE(Items(Scale), kAll);
      Scale->setCurrentIndex(7);
      QCOMPARE(Items(Scale), kShared);
      QCOMPARE(Scale->currentText(), QStringLiteral("1:5000"));
    }
  }

  void OldStandardWithALargeScaleGeneratesNothing() {
    struct Case {
      const char* Page;
      QString Scale, OldButton;
      TDatum Datum;
    };
    const std::vector<Case> Cases = {
        {"TabSheet2", "RzComboBox2", "RzRadioButton2", TDatum::Beijing1954},
        {"TabSheet3", "RzComboBox4", "RzRadioButton4", TDatum::Xian1980},
        {"TabSheet7", "Scale", "OldStandard", TDatum::Cgcs2000},
        {"TabSheet1", "RzComboBox5", "RzRadioButton6", TDatum::Beijing1954},
    };
    for (const Case& C : Cases) {
      for (const int Large : {8, 9, 10}) {
        TWindow W;
        W.Get<QTabWidget>(QStringLiteral("RzPageControl1"))->setCurrentWidget(Page(W, C.Page));
        SheetListView* List = Page(W, C.Page)->findChildren<SheetListView*>().back();
        // An earlier result that must survive.
        TWindow::Fill(List, {"J-50-5"});
        auto* Scale = On<QComboBox>(W, C.Page, C.Scale);
        Scale->setCurrentIndex(Large);
        // A new number to convert turns the direction to the old standard.
        if (QByteArray(C.Page) == "TabSheet1") {
          W.Dialogs->InputAnswers.push_back(QStringLiteral("J50D001001"));
          W.Tool(20)->click();
        }
        On<QRadioButton>(W, C.Page, C.OldButton)->click();
        W.Generate();
        const QByteArray Tag = QByteArray(C.Page) + ' ' + QByteArray::number(Large);
        QVERIFY2(W.Dialogs->Errors.size() == 1, Tag);
        QCOMPARE(Scale->currentIndex(), Large);
        QVERIFY2(W.Dialogs->Errors[0].startsWith(QStringLiteral("旧图幅号标准没有 ") + Scale->currentText()),
                 qPrintable(W.Dialogs->Errors[0]));
        QVERIFY2(W.Texts(List) == QStringList({"J-50-5"}), Tag);
        QVERIFY2(W.Form->results().standard(C.Datum).empty(), Tag);
      }
    }
  }
};

VARNOLIX_REGISTER_TEST(TestCgcs2000Page);
#include "TestCgcs2000Page.moc"
