// The display formats of the numeric fields and the typing rules of the
// spin and numeric fields.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "TestMain.h"
#include "ui/FormatFloat.h"
#include "ui/Controls.h"

using namespace varnolix;

class TestControls : public QObject {
  Q_OBJECT

 private slots:
  void DisplayFormats() {
    struct Case {
      QString Format;
      double Value;
      QString Text;
    };
    const QString F0 = QStringLiteral(",0;(,0)");
    const QString F3 = QStringLiteral(",0.000;(,0.000)");
    const QString F5 = QStringLiteral(",0.00000;(,0.00000)");
    const QString Fxy = QStringLiteral(",0.00000;(,0.0000)");
    const std::vector<Case> Cases = {
        {F0, 0, "0"},
        {F0, 999, "999"},
        {F0, 1000, "1,000"},
        {F0, 1234567.4, "1,234,567"},
        {F0, 2.5, "3"},  // an exact half goes away from zero
        {F0, 999.5, "1,000"},
        {F0, -1234.5, "(1,235)"},
        {F0, -0.4, "0"},  // rounds to zero: no parentheses
        {F0, 123456789012.0, "123,456,789,012"},
        {F3, 25.5, "25.500"},
        {F3, 59.9995, "59.999"},  // 59.9995 is held as slightly less
        {F3, 59.99951, "60.000"},
        {F3, -0.25, "(0.250)"},
        {F5, 3456789, "3,456,789.00000"},
        {F5, -150, "(150.00000)"},
        {Fxy, 20539152.123456, "20,539,152.12346"},
        {Fxy, -12.34567, "(12.3457)"},  // four decimals for a negative value
        {QStringLiteral("0.00"), -1.5, "-1.50"},  // no negative section: a minus sign
        {F0, std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const Case& C : Cases) QCOMPARE(FormatFloat(C.Format, C.Value), C.Text);
  }

  void NumericFieldShowsItsFormatUnlessFocused() {
    QWidget Host;
    auto* Other = new QLineEdit(&Host);
    auto* N = new NumericField(&Host);
    N->move(0, 30);
    Host.show();
    QVERIFY(QTest::qWaitForWindowActive(&Host));

    N->setValue(-1234);
    QCOMPARE(N->text(), QStringLiteral("(1,234)"));
    N->setFocus();
    QTRY_VERIFY(N->hasFocus());
    QCOMPARE(N->text(), QStringLiteral("-1234"));
    N->selectAll();
    QTest::keyClicks(N, "56789");
    QCOMPARE(N->value(), 56789.0);
    Other->setFocus();
    QTRY_VERIFY(!N->hasFocus());
    QCOMPARE(N->text(), QStringLiteral("56,789"));
  }

  void NumericFieldTypingRules() {
    struct Case {
      bool WholeOnly;
      QString Typed;
      QString Kept;
      double Value;
    };
    const std::vector<Case> Cases = {
        {true, "12.5", "125", 125},      // the point is refused
        {false, "12.5", "12.5", 12.5},
        {true, "-42", "-42", -42},
        {true, "4-2", "42", 42},         // a sign only in front
        {true, "1,000", "1000", 1000},   // no separators typed
        {false, "-", "-", 0},            // a bare sign reads as 0
        {true, "abc", "", 0},
        {false, "1.2.3", "1.23", 1.23},
    };
    for (const Case& C : Cases) {
      QWidget Host;
      auto* N = new NumericField(&Host);
      N->setIntegersOnly(C.WholeOnly);
      Host.show();
      QVERIFY(QTest::qWaitForWindowActive(&Host));
      N->setFocus();
      QTRY_VERIFY(N->hasFocus());
      N->clear();
      QTest::keyClicks(N, C.Typed);
      QCOMPARE(N->text(), C.Kept);
      QCOMPARE(N->value(), C.Value);
    }
  }

  void WholeNumberFieldTruncatesAProgrammedValue() {
    NumericField N;
    N.setValue(12.9);
    QCOMPARE(N.value(), 12.0);
    N.setIntegersOnly(false);
    N.setValue(-12.9);
    QCOMPARE(N.value(), -12.9);
    QCOMPARE(N.DisplayText(), QStringLiteral("(13)"));
  }

  void SpinFieldRules() {
    SpinField Meridian;
    Meridian.setMaximum(180);
    Meridian.setDecimals(1);
    Meridian.setIntegersOnly(true);
    int Pos = 0;
    QString T = QStringLiteral("117.5");
    QCOMPARE(Meridian.validate(T, Pos), QValidator::Invalid);
    T = QStringLiteral("117.0");
    QCOMPARE(Meridian.validate(T, Pos), QValidator::Acceptable);
    T = QStringLiteral("181");
    QVERIFY(Meridian.validate(T, Pos) != QValidator::Acceptable);

    SpinField Seconds;
    Seconds.setMaximum(60);
    Seconds.setDecimals(3);
    T = QStringLiteral("25.125");
    QCOMPARE(Seconds.validate(T, Pos), QValidator::Acceptable);
    T = QStringLiteral("25,125");  // never a decimal comma
    QVERIFY(Seconds.validate(T, Pos) != QValidator::Acceptable);

    // An emptied field reads as its minimum.
    Seconds.setValue(30);
    Seconds.findChild<QLineEdit*>()->clear();
    Seconds.interpretText();
    QCOMPARE(Seconds.value(), 0.0);
    QCOMPARE(Seconds.text(), QStringLiteral("0.000"));

    // The buttons step by the increment within the range.
    SpinField Step;
    Step.setMaximum(1000);
    Step.setSingleStep(10);
    Step.setValue(995);
    Step.stepUp();
    QCOMPARE(Step.value(), 1000.0);
    Step.stepBy(-3);
    QCOMPARE(Step.value(), 970.0);
  }
};

VARNOLIX_REGISTER_TEST(TestControls);
#include "TestControls.moc"
