// The inputs of every page survive from one run to the next: kept in a
// settings file when the window closes, restored in a new window. The tests
// use a settings file of their own, never the user's.
#include <QSettings>
#include <QTemporaryDir>

#include "TestMain.h"
#include "WindowFixture.h"

using namespace varnolix;

class TestSettings : public QObject {
  Q_OBJECT

 private slots:
  // A kept value that is no value of its field: the field keeps its default
  // and the window names it, never a plausible other value.
  void ValuesThatAreNoValuesKeepTheDefault() {
    QTemporaryDir Dir;
    QSettings Settings(Dir.filePath(QStringLiteral("varnolix.ini")), QSettings::IniFormat);
    Settings.setValue(QStringLiteral("TabSheet2/RzSpinEdit13"), QStringLiteral("nan"));
    Settings.setValue(QStringLiteral("TabSheet2/RzSpinEdit2"), 75);      // minutes
    Settings.setValue(QStringLiteral("TabSheet2/RzSpinEdit5"), 30);      // fine
    Settings.setValue(QStringLiteral("TabSheet2/RzNumericEdit1"), QStringLiteral("inf"));
    Settings.setValue(QStringLiteral("TabSheet2/RzNumericEdit2"), QStringLiteral("12a"));
    TWindow W;
    W.Form->keepInputsIn(&Settings);
    QCOMPARE(W.Spin(13)->value(), 0.0);
    QCOMPARE(W.Spin(2)->value(), 0.0);
    QCOMPARE(W.Spin(5)->value(), 30.0);
    QCOMPARE(W.Numeric(1)->value(), 0.0);
    QCOMPARE(W.Numeric(2)->value(), 0.0);
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    const QString& Note = W.Dialogs->Errors[0];
    for (const char* Part : {"所在带数（中央经度） 中央经度 度：“nan”", "左下角经纬度 经度 分：“75”", "省略坐标大数 X：“inf”",
                             "省略坐标大数 Y：“12a”"})
      QVERIFY2(Note.contains(QString::fromUtf8(Part)), qPrintable(Note));
    QVERIFY(!Note.contains(QStringLiteral("纬度 分")));
    W.Form->close();  // the defaults are kept from now on
  }

  void InputsAreRestoredInANewWindow() {
    QTemporaryDir Dir;
    QSettings Settings(Dir.filePath(QStringLiteral("varnolix.ini")), QSettings::IniFormat);
    {
      TWindow W;
      W.Form->keepInputsIn(&Settings);
      W.SetRect(true, {Dms(116, 28, 25.5), Dms(39, 54, 30), Dms(116, 30), Dms(40)});
      W.Combo(1)->setCurrentIndex(1);
      W.Combo(2)->setCurrentIndex(7);
      W.Spin(13)->setValue(117);
      W.Numeric(1)->setValue(0.5);
      W.Radio(2)->click();
      W.Spin(17)->setValue(150);  // page 1 keeps its own values
      W.Numeric(7)->setValue(20000);
      W.Spin(28)->setValue(2000);
      W.Radio(10)->click();
      W.Get<QLineEdit>(QStringLiteral("RzEdit1"))->setText(QStringLiteral("N[Y]-[X]"));
      W.Radio(8)->click();
      W.Dialogs->InputAnswers.push_back(QStringLiteral("J-50-5"));
      W.SetPage(3);
      W.Tool(20)->click();
      W.Spin(32)->setValue(116);
      W.Spin(35)->setValue(12.25);
      W.Spin(36)->setValue(39);
      W.Tool(23)->click();
      W.SetPage(4);
      W.Form->show();
      QVERIFY(QTest::qWaitForWindowExposed(W.Form.get()));
      W.Button(QStringLiteral("RzBitBtn3"))->click();  // 退出
    }
    TWindow R;
    R.Form->keepInputsIn(&Settings);
    QCOMPARE(R.Get<QTabWidget>(QStringLiteral("RzPageControl1"))->currentWidget()->objectName(),
             QStringLiteral("TabSheet5"));
    QCOMPARE(R.Button(QStringLiteral("RzBitBtn1"))->text(), QStringLiteral("查询图幅号(&G)"));
    QCOMPARE(R.Spin(3)->value(), 25.5);
    QCOMPARE(R.Spin(4)->value(), 39.0);
    QCOMPARE(R.Spin(7)->value(), 116.0);
    QCOMPARE(R.Spin(8)->value(), 30.0);
    QCOMPARE(R.Combo(1)->currentIndex(), 1);
    QCOMPARE(R.Combo(2)->currentIndex(), 7);
    QCOMPARE(R.Spin(13)->value(), 117.0);
    QCOMPARE(R.Numeric(1)->value(), 0.5);
    QVERIFY(R.Radio(2)->isChecked() && !R.Radio(1)->isChecked());
    QCOMPARE(R.Spin(17)->value(), 150.0);
    QCOMPARE(R.Spin(4)->value(), 39.0);
    QCOMPARE(R.Numeric(7)->value(), 20000.0);
    QCOMPARE(R.Spin(28)->value(), 2000.0);
    // The pattern typed after choosing "坐标" wins over the one the choice set.
    QVERIFY(R.Radio(10)->isChecked());
    QCOMPARE(R.Get<QLineEdit>(QStringLiteral("RzEdit1"))->text(), QStringLiteral("N[Y]-[X]"));
    QVERIFY(!R.Spin(30)->isEnabled());
    QVERIFY(R.Radio(8)->isChecked());
    QCOMPARE(R.Texts(4), QStringList({"J-50-5"}));
    QCOMPARE(R.List(4)->sheetModel()->at(0).Object.GetStandardMapUnion().MinLon, Dms(116));
    QCOMPARE(R.List(6)->sheetModel()->count(), 1u);
    const TStandardMapUnion P = R.List(6)->sheetModel()->at(0).Object.GetStandardMapUnion();
    QCOMPARE(P.MinLon, Dms(116, 0, 12.25));
    QCOMPARE(P.MinLat, Dms(39));
    // Results are not inputs: they are computed afresh.
    QVERIFY(R.Form->results().standard(TDatum::Beijing1954).empty());
    QCOMPARE(R.List(1)->sheetModel()->count(), 0u);
  }

  void NoSettingsNoChange() {
    QTemporaryDir Dir;
    QSettings Settings(Dir.filePath(QStringLiteral("empty.ini")), QSettings::IniFormat);
    TWindow W;
    W.Form->keepInputsIn(&Settings);
    QCOMPARE(W.Get<QTabWidget>(QStringLiteral("RzPageControl1"))->currentIndex(), 0);
    QCOMPARE(W.Combo(2)->currentIndex(), 6);
    QVERIFY(W.Radio(1)->isChecked());
    QCOMPARE(W.Get<QLineEdit>(QStringLiteral("RzEdit1"))->text(), QStringLiteral("[ROW]+[COL]"));
  }
};

VARNOLIX_REGISTER_TEST(TestSettings);
#include "TestSettings.moc"
