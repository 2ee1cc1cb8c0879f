// The display formats of the numeric fields and the typing rules of the
// spin and numeric fields.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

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
    // A field that takes decimals shows the value it holds, not a rounded one.
    QCOMPARE(N.DisplayText(), QStringLiteral("(12.9)"));
  }

  void FieldThatTakesDecimalsShowsThem() {
    struct Case {
      double Value;
      QString Text;
    };
    const std::vector<Case> Cases = {
        {0.5, "0.5"}, {1234567.25, "1,234,567.25"}, {-0.125, "(0.125)"}, {38000000, "38,000,000"}, {0, "0"}};
    for (const Case& C : Cases) {
      NumericField N;
      N.setIntegersOnly(false);
      N.setValue(C.Value);
      QCOMPARE(N.text(), C.Text);
    }
  }

  // A keystroke a field cannot take is refused where the user sees it: the
  // text keeps what was taken and the field says why.
  void RefusedKeystrokesAreShown() {
    struct Case {
      const char* Kind;
      QString Typed, Kept, Refusal;
    };
    const std::vector<Case> Cases = {
        {"whole", "12.5", "125", "只能输入整数"},
        {"whole", "4-2", "42", "负号只能在最前面"},
        {"whole", "7x", "7", "只能输入整数"},
        {"decimal", "1.2.3", "1.23", "只能有一个小数点"},
        {"decimal", "2a", "2", "只能输入数字"},
        {"decimal", "0.5", "0.5", ""},
        {"degrees", "200", "20", "范围 0–180"},
        {"minutes", "75", "7", "范围 0–59"},
        {"minutes", "5.5", "55", "只能输入整数"},
        {"minutes", "59", "59", ""},
        {"seconds", "1.2345", "1.234", "最多 3 位小数"},
        {"meridian", "117.5", "117.", "只能输入整数"},
        {"step", "100001", "10000", "范围 0–100000"},
    };
    for (const Case& C : Cases) {
      QWidget Host;
      QWidget* Field = nullptr;
      const QString Kind = QString::fromLatin1(C.Kind);
      if (Kind == "whole" || Kind == "decimal") {
        auto* N = new NumericField(&Host);
        N->setIntegersOnly(Kind == "whole");
        Field = N;
      } else {
        auto* S = new SpinField(&Host);
        S->setMaximum(Kind == "degrees" ? 180 : Kind == "minutes" ? 59 : Kind == "seconds" ? 60 : Kind == "step" ? 100000 : 180);
        S->setDecimals(Kind == "seconds" ? 3 : Kind == "meridian" ? 1 : 0);
        S->setIntegersOnly(Kind == "meridian");
        Field = S;
      }
      Host.show();
      QVERIFY(QTest::qWaitForWindowActive(&Host));
      Field->setFocus();
      QTRY_VERIFY(Field->hasFocus());
      QLineEdit* Edit = qobject_cast<QLineEdit*>(Field) ? qobject_cast<QLineEdit*>(Field) : Field->findChild<QLineEdit*>();
      Edit->selectAll();
      const auto LastRefusal = [Field] {
        if (auto* N = qobject_cast<NumericField*>(Field)) return N->lastRefusal();
        return static_cast<SpinField*>(Field)->lastRefusal();
      };
      // Key by key, as typed: what each refused key was told.
      QStringList Refusals;
      for (const QChar Key : C.Typed) {
        QTest::keyClicks(Field, QString(Key));
        if (!LastRefusal().isEmpty()) {
          Refusals << LastRefusal();
          QCOMPARE(QToolTip::text(), LastRefusal());
        }
      }
      const QByteArray Where = QByteArray(C.Kind) + ' ' + C.Typed.toUtf8();
      QVERIFY2(Edit->text() == C.Kept, Where + " kept " + Edit->text().toUtf8());
      QVERIFY2(Refusals == (C.Refusal.isEmpty() ? QStringList() : QStringList({C.Refusal})),
               Where + " told " + Refusals.join(u'|').toUtf8());
    }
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
