// Pictures of every page and dialog, written only when VARNOLIX_SCREENSHOTS
// names a folder (for the documentation; nothing is compared).
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTabWidget>

#include "TestMain.h"
#include "WhenModal.h"
#include "WindowFixture.h"
#include "ui/FileChooser.h"
#include "ui/Translations.h"
#include "ui/TextInputDialog.h"
#include "ui/SheetInfoDialog.h"

using namespace varnolix;

class TestScreenshots : public QObject {
  Q_OBJECT

 private slots:
  void Pages() {
    const QString Dir = qEnvironmentVariable("VARNOLIX_SCREENSHOTS");
    if (Dir.isEmpty()) QSKIP("VARNOLIX_SCREENSHOTS not set");
    QDir().mkpath(Dir);
    TWindow W;
    // Some content, so that the lists show their stripes.
    W.SetRect(true, {Dms(116, 0, 0), Dms(39, 50, 0), Dms(116, 20, 0), Dms(40, 0, 0)});
    W.Generate();
    W.List(1)->sheetModel()->setChecked(2, true);
    W.List(1)->setCurrentRow(1);
    TWindow::Fill(W.List(4), {"J-50-5", "J50E001010"});
    W.SetPage(3);
    W.Generate();
    W.SetPage(4);
    W.SetAngle(32, 33, 35, 116, 28, 25);
    W.SetAngle(36, 37, 38, 39, 54, 30);
    W.Tool(23)->click();
    W.Generate();
    W.GenerateGrid(2000, 1000, 500, 500);
    W.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(W.Form.get()));
    // The names the README and the user guide show.
    const QStringList Names = {"page0-beijing54", "page1-xian80", "page2-independent",
                               "page3-conversion", "page4-point-query", "page5-about"};
    for (int P = 0; P < 6; ++P) {
      W.SetPage(P);
      QTest::qWait(50);
      QVERIFY(W.Form->grab().save(Dir + u'/' + Names[P] + QStringLiteral(".png")));
    }
    // The urban sheets of the independent page: 40 x 50 cm at 1:500,
    // numbered serially within a survey.
    W.SetPage(2);
    W.Get<QRadioButton>(QStringLiteral("SquareSheets"))->click();
    W.Get<QComboBox>(QStringLiteral("SquareScale"))->setCurrentIndex(3);
    W.Get<QComboBox>(QStringLiteral("SheetShape"))->setCurrentIndex(1);
    W.Get<QComboBox>(QStringLiteral("SheetNumbering"))->setCurrentIndex(1);
    W.Get<QLineEdit>(QStringLiteral("SurveyCode"))->setText(QStringLiteral("测A"));
    W.Numeric(5)->setValue(617000);
    W.Numeric(6)->setValue(3597000);
    W.Numeric(7)->setValue(617700);
    W.Numeric(8)->setValue(3597600);
    W.Generate();
    QTest::qWait(50);
    QVERIFY(W.Form->grab().save(Dir + QStringLiteral("/page2-urban.png")));
    // The CGCS2000 page with a result of its own.
    W.SetCgcs2000Page();
    W.Get<SpinField>(QStringLiteral("MinLonDeg"))->setValue(118);
    W.Get<SpinField>(QStringLiteral("MinLatDeg"))->setValue(32);
    W.Get<SpinField>(QStringLiteral("MinLatMin"))->setValue(30);
    W.Get<SpinField>(QStringLiteral("MaxLonDeg"))->setValue(118);
    W.Get<SpinField>(QStringLiteral("MaxLonMin"))->setValue(5);
    W.Get<SpinField>(QStringLiteral("MaxLatDeg"))->setValue(32);
    W.Get<SpinField>(QStringLiteral("MaxLatMin"))->setValue(35);
    W.Get<SpinField>(QStringLiteral("CentralMeridian"))->setValue(117);
    W.Generate();
    QTest::qWait(50);
    QVERIFY(W.Form->grab().save(Dir + QStringLiteral("/page-cgcs2000.png")));
    SheetInfoDialog Info(W.Form.get());
    Info.showStandard(W.List(1)->sheetModel()->at(0).Object.GetStandardMapUnion());
    Info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Info));
    QVERIFY(Info.grab().save(Dir + QStringLiteral("/information-lonlat.png")));
    Info.findChild<QTabWidget*>()->setCurrentIndex(1);
    QVERIFY(Info.grab().save(Dir + QStringLiteral("/information-corners.png")));
    Info.hide();
    TextInputDialog Input(W.Form.get());
    Input.setup(QStringLiteral("查找"), QStringLiteral("请输入要查找的数据"), QStringLiteral("J50G003040"));
    Input.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Input));
    QVERIFY(Input.grab().save(Dir + QStringLiteral("/input-string.png")));
    Input.hide();

    // A field whose text is no value: the red frame and the reason under it.
    W.SetPage(0);
    QLineEdit* Minutes = W.Spin(2)->findChild<QLineEdit*>();
    W.Spin(2)->setFocus();
    Minutes->selectAll();
    QTest::keyClicks(Minutes, QStringLiteral("61"));
    QTest::qWait(50);
    QVERIFY(W.Form->grab().save(Dir + QStringLiteral("/invalid-field.png")));
    W.Spin(2)->setValue(0);

    // The question before an export replaces a MIF/MID pair, in the real
    // message box with the toolkit's Chinese texts, as the program shows it.
    QTranslator* Chinese = InstallToolkitTranslations(*qApp);
    TWidgetDialogs Real(W.Form.get());
    WhenModal([&Dir](QWidget* Box) {
      QTest::qWait(50);
      Box->grab().save(Dir + QStringLiteral("/overwrite-question.png"));
      Box->close();
    });
    Real.Question(ReplaceQuestion({QStringLiteral("/home/surveyor/maps/beijing.mif"),
                                   QStringLiteral("/home/surveyor/maps/beijing.mid")}));
    // The window's own save dialog, every text Chinese.
    QTemporaryDir Files;
    for (const char* Name : {"beijing.mif", "beijing.mid", "sheets.xls"}) {
      QFile F(Files.filePath(QString::fromLatin1(Name)));
      QVERIFY(F.open(QIODevice::WriteOnly) && F.write(QByteArray(2500, 'x')) == 2500);
    }
    WhenModal([&Dir](QWidget* Dialog) {
      QTest::qWait(300);  // the folder's rows
      Dialog->grab().save(Dir + QStringLiteral("/file-dialog.png"));
      Dialog->close();
    });
    Real.SaveFile(QStringLiteral("MapInfo 交换格式（*.mif）|*.mif"), QStringLiteral("mif"),
                  Files.filePath(QStringLiteral("beijing.mif")));
    if (Chinese) {
      QCoreApplication::removeTranslator(Chinese);
      delete Chinese;
    }
    QVERIFY(QFile::exists(Dir + QStringLiteral("/overwrite-question.png")));
    QVERIFY(QFile::exists(Dir + QStringLiteral("/file-dialog.png")));

    // The status line under a list, broken between words: one sheet deleted,
    // so that an export writes what the list no longer shows.
    W.SetPage(0);
    W.List(1)->sheetModel()->setChecked(0, true);
    W.Dialogs->QuestionAnswers = {true};
    W.Tool(1)->click();
    QTest::qWait(50);
    QVERIFY(W.Get<QWidget>(QStringLiteral("RzCheckList1"))->parentWidget()->grab().save(
        Dir + QStringLiteral("/status-line.png")));
  }
};

VARNOLIX_REGISTER_TEST(TestScreenshots);
#include "TestScreenshots.moc"
