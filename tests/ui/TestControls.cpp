// The display formats of the numeric fields and the typing rules of the
// spin and numeric fields.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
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

  void WholeNumberFieldTruncatesAProgrammedValue() {
    NumericField N;
    N.setValue(12.9);
    QCOMPARE(N.value(), 12.0);
    N.setIntegersOnly(false);
    N.setValue(-12.9);
    QCOMPARE(N.value(), -12.9);
    // A field that takes decimals shows the value it holds, not a rounded one.
    QCOMPARE(N.formattedText(), QStringLiteral("(12.9)"));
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

  // A field shows exactly what was typed or pasted; a text that is no value
  // for the field is marked with the reason (frame, label beside the field,
  // tool tip, accessible description) and the value stays the last one. No
  // text is joined, cut or clamped into another number.
  void TypedAndPastedTextIsKeptAndMarked() {
    struct Case {
      const char* Kind;
      QString Text;
      QString Problem;  // part of the reason; empty for a value
      double Value;     // the value read (a refused text is no value: there, the
                        // command that would use it refuses, see FirstInvalidField)
    };
    const std::vector<Case> Cases = {
        {"whole", "12.5", "不是整数", 0},
        {"whole", "12.0", "", 12},
        {"whole", "4-2", "正负号只能在最前面", 0},
        {"whole", "7x", "不是数字", 0},
        {"whole", "1,000", "千位分隔符", 0},
        {"decimal", "3598123.45", "", 3598123.45},
        {"decimal", "123.45", "", 123.45},
        {"decimal", "-42.5", "", -42.5},
        {"decimal", "1.2.3", "只能有一个小数点", 0},
        {"decimal", "-", "不是数字", 0},
        {"decimal", "1e5", "不是数字", 0},
        {"decimal", "３", "半角", 0},
        {"decimal", "", "", 0},
        {"decimal", "123456789012345678901234567890", "", 123456789012345678901234567890.0},
        {"degrees", "200", "超出范围 0–180", 0},
        {"minutes", "61", "超出范围 0–59", 0},
        {"minutes", "5.5", "不是整数", 0},
        {"minutes", "59", "", 59},
        {"minutes", "", "", 0},  // an empty field reads as the minimum
        {"seconds", "1,5", "小数点请用“.”", 0},
        {"seconds", "-3", "超出范围 0–60", 0},
        {"seconds", "1.2345", "最多 3 位小数", 0},
        {"seconds", "25.125", "", 25.125},
        {"meridian", "117.5", "不是整数", 0},
        {"meridian", "117.0", "", 117},
        {"step", "12.5", "", 12.5},
        {"step", "100001", "超出范围 0–100000", 0},
    };
    for (const bool Paste : {false, true}) {
      for (const Case& C : Cases) {
        QWidget Host;
        Host.resize(300, 120);
        auto* Other = new QLineEdit(&Host);
        QWidget* Field = nullptr;
        const QString Kind = QString::fromLatin1(C.Kind);
        if (Kind == "whole" || Kind == "decimal") {
          auto* N = new NumericField(&Host);
          N->setIntegersOnly(Kind == "whole");
          N->setValue(7);
          Field = N;
        } else {
          auto* S = new SpinField(&Host);
          S->setMaximum(Kind == "degrees" ? 180 : Kind == "minutes" ? 59 : Kind == "seconds" ? 60 : Kind == "step" ? 100000 : 180);
          S->setDecimals(Kind == "seconds" || Kind == "step" ? 3 : Kind == "meridian" ? 1 : 0);
          S->setIntegersOnly(Kind == "meridian");
          S->setValue(7);
          Field = S;
        }
        Field->setAccessibleName(QStringLiteral("字段"));
        Field->move(10, 40);
        Host.show();
        QVERIFY(QTest::qWaitForWindowActive(&Host));
        Field->setFocus();
        QTRY_VERIFY(Field->hasFocus());
        QLineEdit* Edit = qobject_cast<QLineEdit*>(Field) ? qobject_cast<QLineEdit*>(Field) : Field->findChild<QLineEdit*>();
        Edit->selectAll();
        if (Paste) {
          QApplication::clipboard()->setText(C.Text);
          QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
        } else if (C.Text.isEmpty()) {
          QTest::keyClick(Edit, Qt::Key_Delete);
        } else {
          // Key by key; a character without a key of its own comes as the
          // text of a key event, as an input method delivers it.
          for (const QChar Key : C.Text) {
            if (Key.unicode() < 128)
              QTest::keyClicks(Field, QString(Key));
            else
              QTest::sendKeyEvent(QTest::Click, Edit, Qt::Key_unknown, QString(Key), Qt::NoModifier);
          }
        }
        const QByteArray Where = QByteArray(Paste ? "pasted " : "typed ") + C.Kind + ' ' + C.Text.toUtf8();
        const auto Problem = [Field] {
          if (auto* N = qobject_cast<NumericField*>(Field)) return N->problem();
          return static_cast<SpinField*>(Field)->problem();
        };
        const auto Value = [Field] {
          if (auto* N = qobject_cast<NumericField*>(Field)) return N->value();
          return static_cast<SpinField*>(Field)->value();
        };
        QVERIFY2(Edit->text() == C.Text, Where + " shows " + Edit->text().toUtf8());
        auto* Reason = Host.findChild<QLabel*>(QStringLiteral("FieldProblem"));
        if (C.Problem.isEmpty()) {
          QVERIFY2(Problem().isEmpty(), Where + " refused: " + Problem().toUtf8());
          QVERIFY2(Value() == C.Value, Where + " reads " + QByteArray::number(Value(), 'g', 17));
          QVERIFY2(!Reason, Where);
          QVERIFY2(Field->accessibleDescription().isEmpty(), Where);
          continue;
        }
        QVERIFY2(Problem().contains(C.Problem), Where + " told " + Problem().toUtf8());
        QVERIFY2(Problem().startsWith(QStringLiteral("“") + C.Text + QStringLiteral("”")), Where);
        QVERIFY2(Reason && Reason->isVisible() && Reason->text() == Problem(), Where);
        QVERIFY2(Reason->geometry().top() >= Field->geometry().bottom(), Where);  // under the field
        QCOMPARE(Field->accessibleDescription(), Problem());
        QCOMPARE(Field->toolTip(), Problem());
        QCOMPARE(FirstInvalidField(&Host), Field);
        QCOMPARE(FieldRefusal(Field), QStringLiteral("字段：") + Problem());
        // Leaving the field keeps the text for the user to put right.
        Other->setFocus();
        QTRY_VERIFY(!Field->hasFocus());
        QVERIFY2(Edit->text() == C.Text, Where + " after leaving shows " + Edit->text().toUtf8());
        QVERIFY2(Problem().contains(C.Problem), Where);
        // Put right, the mark goes.
        Field->setFocus();
        QTRY_VERIFY(Field->hasFocus());
        Edit->selectAll();
        QTest::keyClicks(Field, QStringLiteral("8"));
        QVERIFY2(Problem().isEmpty(), Where);
        QCOMPARE(Value(), 8.0);
        QVERIFY2(!Host.findChild<QLabel*>(QStringLiteral("FieldProblem")), Where);
        QVERIFY2(Field->accessibleDescription().isEmpty(), Where);
        QVERIFY2(!FirstInvalidField(&Host), Where);
      }
    }
  }

  void SpinFieldRules() {
    // A programmed value is kept within the range and shown with the
    // field's decimals.
    SpinField Meridian;
    Meridian.setMaximum(180);
    Meridian.setDecimals(1);
    Meridian.setIntegersOnly(true);
    Meridian.setValue(117.5);
    QCOMPARE(Meridian.value(), 117.0);
    QCOMPARE(Meridian.text(), QStringLiteral("117.0"));
    Meridian.setValue(200);
    QCOMPARE(Meridian.value(), 180.0);
    Meridian.setValue(std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(Meridian.value(), 0.0);

    // The buttons step by the increment within the range.
    SpinField Step;
    Step.setMaximum(1000);
    Step.setSingleStep(10);
    Step.setValue(995);
    Step.stepUp();
    QCOMPARE(Step.value(), 1000.0);
    Step.stepBy(-3);
    QCOMPARE(Step.value(), 970.0);
    QCOMPARE(Step.text(), QStringLiteral("970"));
    // From a text that is no value they do nothing: the text stays as typed.
    Step.findChild<QLineEdit*>()->setText(QStringLiteral("12x"));
    QVERIFY(!Step.problem().isEmpty());
    Step.stepUp();
    QCOMPARE(Step.text(), QStringLiteral("12x"));
    QCOMPARE(Step.value(), 970.0);
  }
};

VARNOLIX_REGISTER_TEST(TestControls);
#include "TestControls.moc"
