// The naming choices of the urban sheets (正方形分幅) on the independent grid
// page: shape, numbering and survey code, which make the sheets that
// `varnolix-cli grid --sheet-size` makes for the same choices, and refuse what
// it refuses with its words; driven by clicks and by key events.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "TestMain.h"
#include "WindowFixture.h"

using namespace varnolix;

namespace {

QComboBox* Combo(const TWindow& W, const char* Name) { return W.Get<QComboBox>(QString::fromLatin1(Name)); }
QLineEdit* SurveyCode(const TWindow& W) { return W.Get<QLineEdit>(QStringLiteral("SurveyCode")); }

// What the command-line tool says for the same choices: the sheet names, or
// its message when it refuses.
struct TCliAnswer {
  bool Ok = false;
  QStringList Names;
  QString Message;
};

TCliAnswer RunGrid(const QStringList& Args) {
  QProcess P;
  P.start(QStringLiteral(VARNOLIX_CLI), QStringList{QStringLiteral("grid")} + Args);
  if (!P.waitForFinished(30000)) return {};
  TCliAnswer A;
  A.Ok = P.exitStatus() == QProcess::NormalExit && P.exitCode() == 0;
  const QStringList Lines = QString::fromUtf8(P.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  for (qsizetype i = 1; i < Lines.size(); ++i) A.Names << Lines[i].section(u',', 0, 0);
  A.Message = QString::fromUtf8(P.readAllStandardError()).trimmed();
  A.Message.remove(QStringLiteral("varnolix-cli: "));
  return A;
}

void ShowActive(TWindow& W) {
  W.Form->show();
  W.Form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(W.Form.get()));
}

}  // namespace

class TestUrbanNaming : public QObject {
  Q_OBJECT

 private slots:
  // The shape, the numbering and the code take the pattern's place in
  // "编号格式" while urban sheets are chosen; the code only for serial numbers.
  void ChoicesTakeThePlaceOfThePattern() {
    TWindow W;
    W.SetPage(2);
    ShowActive(W);
    auto* Pattern = W.Get<QLineEdit>(QStringLiteral("RzEdit1"));
    const auto Shown = [&](const char* Name) { return W.Get<QWidget>(QString::fromLatin1(Name))->isVisible(); };
    QVERIFY(Pattern->isVisible());
    for (const char* N : {"SheetShape", "SheetNumbering", "SurveyCode"}) QVERIFY2(!Shown(N), N);
    QCOMPARE(Combo(W, "SheetShape")->parentWidget(), Pattern->parentWidget());

    W.SquareSheets()->click();
    QVERIFY(!Pattern->isVisible());
    for (const char* N : {"SheetShape", "SheetNumbering", "SurveyCode"}) QVERIFY2(Shown(N), N);
    QStringList Items;
    for (int i = 0; i < Combo(W, "SheetNumbering")->count(); ++i) Items << Combo(W, "SheetNumbering")->itemText(i);
    QCOMPARE(Items, QStringList({"西南角坐标", "流水编号", "行列编号", "1:5000 图号"}));
    QCOMPARE(Combo(W, "SheetNumbering")->accessibleName(), QStringLiteral("编号格式 编号方法"));
    QCOMPARE(SurveyCode(W)->accessibleName(), QStringLiteral("编号格式 测区代号"));
    QVERIFY(!SurveyCode(W)->isEnabled());
    Combo(W, "SheetNumbering")->setCurrentIndex(1);
    QVERIFY(SurveyCode(W)->isEnabled());
    Combo(W, "SheetNumbering")->setCurrentIndex(2);
    QVERIFY(!SurveyCode(W)->isEnabled());

    // The steps show the sheet: 40 cm north-south by 50 cm east-west.
    const struct {
      int Scale, Shape;
      double X, Y;
    } Sizes[] = {{1, 0, 1000, 1000}, {1, 1, 1000, 800}, {2, 1, 500, 400}, {3, 1, 250, 200}, {3, 0, 250, 250}};
    for (const auto& S : Sizes) {
      W.Get<QComboBox>(QStringLiteral("SquareScale"))->setCurrentIndex(S.Scale);
      Combo(W, "SheetShape")->setCurrentIndex(S.Shape);
      QCOMPARE(W.Spin(28)->value(), S.X);
      QCOMPARE(W.Spin(29)->value(), S.Y);
    }

    W.Radio(10)->click();
    QVERIFY(Pattern->isVisible() && Pattern->isEnabled());
    for (const char* N : {"SheetShape", "SheetNumbering", "SurveyCode"}) QVERIFY2(!Shown(N), N);
  }

  // Every choice makes the sheets the command line makes, in the same order;
  // a choice it refuses is refused with its message, and the list stays.
  void MakesWhatTheCommandLineMakes() {
    struct Case {
      int Scale;  // 1:5000, 1:2000, 1:1000, 1:500
      int Shape;  // 正方形, 矩形 40×50
      int Numbering;
      QString Code;
      bool Keep;
      double MinX, MinY, MaxX, MaxY;
      QStringList Args;  // the same choices for grid --sheet-size
    };
    const std::vector<Case> Cases = {
        {1, 0, 0, "", false, 617400, 3597900, 618600, 3598100, {"--sheet-size", "1:2000"}},
        {1, 1, 1, "测A", false, 617000, 3597000, 618500, 3598500,
         {"--sheet-size", "1:2000", "--sheet-shape", "40x50", "--numbering", "serial", "--survey-code", "测A"}},
        {1, 1, 1, "", false, 617000, 3597000, 618500, 3598500,
         {"--sheet-size", "1:2000", "--sheet-shape", "40x50", "--numbering", "serial"}},
        {2, 1, 2, "", false, 617000, 3597000, 618200, 3598300,
         {"--sheet-size", "1:1000", "--sheet-shape", "40x50", "--numbering", "row-column"}},
        {3, 0, 3, "", false, 617000, 3597000, 617600, 3597600, {"--sheet-size", "1:500", "--numbering", "base-5000"}},
        {3, 0, 0, "", true, 39617480, 3598010, 39617520, 3598020, {"--sheet-size", "1:500", "--zone-prefix", "keep"}},
        // Refused: no rectangles at 1:5000; rectangles have no 1:5000 quarters;
        // a code that would break the CSV field.
        {0, 1, 0, "", false, 617000, 3597000, 618000, 3598000, {"--sheet-size", "1:5000", "--sheet-shape", "40x50"}},
        {2, 1, 3, "", false, 617000, 3597000, 618000, 3598000,
         {"--sheet-size", "1:1000", "--sheet-shape", "40x50", "--numbering", "base-5000"}},
        {1, 0, 1, "A,1", false, 617000, 3597000, 618000, 3598000,
         {"--sheet-size", "1:2000", "--numbering", "serial", "--survey-code", "A,1"}},
    };
    for (const Case& C : Cases) {
      const QByteArray Tag = C.Args.join(u' ').toUtf8();
      const auto RangeText = [](double V) { return QString::number(V, 'f', 0); };
      const TCliAnswer Cli = RunGrid(QStringList{QStringLiteral("--range"), QStringList{RangeText(C.MinX), RangeText(C.MinY),
                                                                                        RangeText(C.MaxX), RangeText(C.MaxY)}
                                                                              .join(u',')} +
                                     C.Args);
      TWindow W;
      W.SetPage(2);
      // Something in the list that a refusal must leave alone.
      W.GenerateGrid(1000, 800, 500, 400);
      const QStringList Before = W.Texts(3);
      W.SquareSheets()->click();
      W.Get<QComboBox>(QStringLiteral("SquareScale"))->setCurrentIndex(C.Scale);
      Combo(W, "SheetShape")->setCurrentIndex(C.Shape);
      Combo(W, "SheetNumbering")->setCurrentIndex(C.Numbering);
      SurveyCode(W)->setText(C.Code);
      W.Get<QCheckBox>(QStringLiteral("KeepZonePrefix"))->setChecked(C.Keep);
      W.SetPlaneRange(C.MinX, C.MinY, C.MaxX, C.MaxY);
      W.Generate();
      if (Cli.Ok) {
        QVERIFY2(W.Dialogs->Errors.isEmpty(), Tag + " " + W.Dialogs->Errors.value(0).toUtf8());
        QVERIFY2(Cli.Names.size() > 1, Tag);
        QCOMPARE(W.Texts(3), Cli.Names);
      } else {
        QVERIFY2(!Cli.Message.isEmpty(), Tag);
        QCOMPARE(W.Dialogs->Errors, QStringList{Cli.Message});
        QCOMPARE(W.Texts(3), Before);
      }
    }
  }

  // The same from the keyboard alone: the radio by Space, the lists by the
  // arrow keys, the fields in Tab order, the code typed, Alt+G to generate.
  void ChosenAndGeneratedByKeys() {
    TWindow W;
    W.SetPage(2);
    ShowActive(W);
    W.SetPlaneRange(617000, 3597000, 617400, 3597300);
    W.SquareSheets()->setFocus();
    QTRY_VERIFY(W.SquareSheets()->hasFocus());
    QTest::keyClick(W.SquareSheets(), Qt::Key_Space);
    QVERIFY(W.SquareSheets()->isChecked());
    QComboBox* Scale = W.Get<QComboBox>(QStringLiteral("SquareScale"));
    QTest::keyClick(W.SquareSheets(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Scale));
    QTest::keyClick(Scale, Qt::Key_End);
    QCOMPARE(Scale->currentText(), QStringLiteral("1:500"));

    Combo(W, "SheetShape")->setFocus();
    QTRY_VERIFY(Combo(W, "SheetShape")->hasFocus());
    QTest::keyClick(Combo(W, "SheetShape"), Qt::Key_Down);
    QCOMPARE(Combo(W, "SheetShape")->currentText(), QStringLiteral("矩形 40×50"));
    QTest::keyClick(Combo(W, "SheetShape"), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Combo(W, "SheetNumbering")));
    QTest::keyClick(Combo(W, "SheetNumbering"), Qt::Key_Down);
    QCOMPARE(Combo(W, "SheetNumbering")->currentText(), QStringLiteral("流水编号"));
    QTest::keyClick(Combo(W, "SheetNumbering"), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(SurveyCode(W)));
    QTest::keyClicks(SurveyCode(W), QStringLiteral("XA"));
    // The mnemonic clicks its button a moment later, as a click it shows.
    QTest::keyClick(W.Form.get(), Qt::Key_G, Qt::AltModifier);
    QTRY_COMPARE(W.Texts(3).size(), 4);
    QVERIFY2(W.Dialogs->Errors.isEmpty(), qPrintable(W.Dialogs->Errors.value(0)));
    const TCliAnswer Cli = RunGrid({"--range", "617000,3597000,617400,3597300", "--sheet-size", "1:500", "--sheet-shape",
                                    "40x50", "--numbering", "serial", "--survey-code", "XA"});
    QVERIFY(Cli.Ok);
    QCOMPARE(W.Texts(3), Cli.Names);
    QCOMPARE(W.Texts(3), QStringList({"XA-3", "XA-4", "XA-1", "XA-2"}));

    // A comma typed into the code: refused as the command line refuses it,
    // and the sheets stay.
    SurveyCode(W)->setFocus();
    QTRY_VERIFY(SurveyCode(W)->hasFocus());
    QTest::keyClick(SurveyCode(W), Qt::Key_End);
    QTest::keyClicks(SurveyCode(W), QStringLiteral(",1"));
    QTest::keyClick(W.Form.get(), Qt::Key_G, Qt::AltModifier);
    const TCliAnswer Refused = RunGrid({"--range", "617000,3597000,617400,3597300", "--sheet-size", "1:500",
                                        "--sheet-shape", "40x50", "--numbering", "serial", "--survey-code", "XA,1"});
    QVERIFY(!Refused.Ok);
    QTRY_COMPARE(W.Dialogs->Errors, QStringList{Refused.Message});
    QCOMPARE(W.Texts(3), QStringList({"XA-3", "XA-4", "XA-1", "XA-2"}));
  }

  void TheChoicesAreKeptFromOneRunToTheNext() {
    QTemporaryDir Dir;
    QSettings Settings(Dir.filePath(QStringLiteral("varnolix.ini")), QSettings::IniFormat);
    {
      TWindow W;
      W.Form->keepInputsIn(&Settings);
      W.SquareSheets()->click();
      W.Get<QComboBox>(QStringLiteral("SquareScale"))->setCurrentIndex(2);
      Combo(W, "SheetShape")->setCurrentIndex(1);
      Combo(W, "SheetNumbering")->setCurrentIndex(1);
      SurveyCode(W)->setText(QStringLiteral("测B"));
      W.Form->close();
    }
    TWindow R;
    R.Form->keepInputsIn(&Settings);
    QVERIFY(R.SquareSheets()->isChecked());
    QCOMPARE(Combo(R, "SheetShape")->currentIndex(), 1);
    QCOMPARE(Combo(R, "SheetNumbering")->currentIndex(), 1);
    QCOMPARE(SurveyCode(R)->text(), QStringLiteral("测B"));
    QVERIFY(SurveyCode(R)->isEnabled());
    QCOMPARE(R.Spin(28)->value(), 500.0);
    QCOMPARE(R.Spin(29)->value(), 400.0);
  }
};

VARNOLIX_REGISTER_TEST(TestUrbanNaming);
#include "TestUrbanNaming.moc"
