// The window's number fields driven by key events only: what is typed or
// pasted is what the commands use, and a text that is no value for its field
// stops generate, save and export with the field's name and the reason,
// changing nothing.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "TestMain.h"
#include "WindowFixture.h"
#include "core/customgrid.h"

using namespace varnolix;

namespace {

QLineEdit* EditOf(QWidget* Field) {
  if (auto* E = qobject_cast<QLineEdit*>(Field)) return E;
  return Field->findChild<QLineEdit*>();
}

// Replaces the text of Field as a user does: focus, select all, then the
// keys of Text, or Ctrl+V with Text on the clipboard.
void Enter(QWidget* Field, const QString& Text, bool Paste) {
  Field->setFocus();
  QLineEdit* E = EditOf(Field);
  QTest::keyClick(E, Qt::Key_A, Qt::ControlModifier);
  if (Paste) {
    QApplication::clipboard()->setText(Text);
    QTest::keyClick(E, Qt::Key_V, Qt::ControlModifier);
  } else {
    QTest::keyClicks(E, Text);
  }
}

// Types an independent grid on page 2 as a user does: the range (最小X,
// 最小Y, 最大X, 最大Y) and the step (X方向, Y方向), field by field.
void EnterGrid(const TWindow& W, const QStringList& Range, const QStringList& Step, bool Paste) {
  W.SetPage(2);
  for (int i = 0; i < 4; ++i) Enter(W.Numeric(5 + i), Range[i], Paste);
  Enter(W.Spin(28), Step[0], Paste);
  Enter(W.Spin(29), Step[1], Paste);
}

QStringList Lines(const QString& Path) {
  QFile F(Path);
  if (!F.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(F.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

}  // namespace

class TestFieldRefusals : public QObject {
  Q_OBJECT

 private slots:
  // The decimals of coordinates in metres are kept: the independent grid's
  // range and the omitted amounts.
  void DecimalsOfMetresAreKept() {
    for (const bool Paste : {false, true}) {
      TWindow W;
      W.Form->show();
      EnterGrid(W, {QStringLiteral("0"), QStringLiteral("3598123.45"), QStringLiteral("2000"),
                    QStringLiteral("3599123.45")},
                {QStringLiteral("1000"), QStringLiteral("500")}, Paste);
      QCOMPARE(W.Numeric(6)->value(), 3598123.45);
      W.Generate();
      QCOMPARE(W.Dialogs->Errors, QStringList());
      // The grid snaps outward to whole steps of the typed range: 2 by 3.
      const TCustomMapUnions& Grid = W.Form->results().custom();
      QCOMPARE(Grid.size() * Grid.front().size(), std::size_t{6});
      const TResultContext& Made = W.Form->results().context(TResultSource::Custom());
      QCOMPARE(Made.Area->MinY, 3598123.45);
      QCOMPARE(Made.Area->MaxY, 3599123.45);

      // 省略坐标大数 X 123.45 through the parameter file and back.
      W.SetPage(0);
      Enter(W.Numeric(1), QStringLiteral("123.45"), Paste);
      Enter(W.Numeric(2), QStringLiteral("-0.5"), Paste);
      QTemporaryDir Dir;
      const QString Path = Dir.filePath(QStringLiteral("page.txt"));
      W.Dialogs->SaveAnswers.push_back(TDialogs::TSaveAnswer{Path, 0});
      W.Button(QStringLiteral("RzBitBtn2"))->click();
      QCOMPARE(Lines(Path).mid(6), QStringList({"123.45", "-0.5"}));
      W.Numeric(1)->setValue(0);
      W.Numeric(2)->setValue(0);
      W.Dialogs->OpenAnswers.push_back(Path);
      W.Tool(12)->click();
      QCOMPARE(W.Numeric(1)->value(), 123.45);
      QCOMPARE(W.Numeric(2)->value(), -0.5);
      QCOMPARE(W.Dialogs->Errors, QStringList());
    }
  }

  // The grid's numbers as typed: from row 1, column 1 when 起始编号 is left
  // as the page opens (the command-line tool's default), from what is typed
  // otherwise.
  void TypedGridNumbersStartWhereTheToolStarts() {
    struct Case {
      QString Row, Column;  // typed into 起始编号; empty: as the page opens
      QStringList Names;
    };
    const std::vector<Case> Cases = {
        {QString(), QString(), {"1+1", "1+2", "2+1", "2+2"}},
        {QStringLiteral("0"), QStringLiteral("10"), {"0+10", "0+11", "1+10", "1+11"}},
    };
    for (const bool Paste : {false, true})
      for (const Case& C : Cases) {
        TWindow W;
        W.Form->show();
        EnterGrid(W, {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1000"), QStringLiteral("500")},
                  {QStringLiteral("500"), QStringLiteral("250")}, Paste);
        if (!C.Row.isEmpty()) Enter(W.Spin(30), C.Row, Paste);
        if (!C.Column.isEmpty()) Enter(W.Spin(31), C.Column, Paste);
        W.Generate();
        QCOMPARE(W.Dialogs->Errors, QStringList());
        QCOMPARE(W.Texts(3), C.Names);
      }
    // The tool's default numbering of the same grid.
    const TCustomGridResult Tool = CreateCustomMapUnions({0, 0, 1000, 500}, kFirstGridRow, kFirstGridColumn, true,
                                                         "[ROW]+[COL]", 500, 250);
    QCOMPARE(QString::fromStdString(Tool.Sheets.front().front().Name), QStringLiteral("1+1"));
  }

  // The fields as the window opens (0,0 to 0,0) ask for no sheets: said,
  // and the list and stored result of a generate before stay.
  void AnEmptyRectangleSaysWhyThereAreNoSheets() {
    TWindow W;
    W.Generate();
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    QVERIFY2(W.Dialogs->Errors[0].startsWith(QStringLiteral("范围内没有图幅：右上角的经度和纬度都须大于左下角的")),
             qPrintable(W.Dialogs->Errors[0]));
    W.SetRect(true, {Dms(116), Dms(39), Dms(116, 30), Dms(39, 20)});
    W.Generate();
    const QStringList Before = W.Texts(1);
    QVERIFY(!Before.isEmpty());
    W.SetRect(true, {Dms(116, 30), Dms(39), Dms(116), Dms(39, 20)});  // corners swapped
    W.Generate();
    QCOMPARE(W.Dialogs->Errors.size(), 2);
    QCOMPARE(W.Texts(1), Before);
  }

  // Each refusal names the field and the text; the lists, the stored
  // results and the files stay as they were, and the field keeps the text
  // and the focus.
  void ATextThatIsNoValueStopsTheCommands() {
    struct Case {
      int Page;
      QString Field;  // object name
      QString Text;
      QString Refusal;
    };
    const std::vector<Case> Cases = {
        {0, "RzSpinEdit2", "61", "左下角经纬度 经度 分：“61”超出范围 0–59"},
        {0, "RzSpinEdit3", "1,5", "左下角经纬度 经度 秒：“1,5”不是数字：小数点请用“.”，也不要写千位分隔符"},
        {0, "RzSpinEdit6", "-3", "左下角经纬度 纬度 秒：“-3”超出范围 0–60"},
        {0, "RzNumericEdit1", "12a", "省略坐标大数 X：“12a”不是数字"},
        {0, "RzSpinEdit13", "117.5", "所在带数（中央经度） 中央经度 度：“117.5”不是整数：这里只能输入整数"},
        {2, "RzSpinEdit30", "12.5", "起始编号 行：“12.5”不是整数：这里只能输入整数"},
        {2, "RzNumericEdit6", "3598123.45.1", "坐标范围 最小Y：“3598123.45.1”不是数字：只能有一个小数点"},
        {4, "RzSpinEdit37", "60", "经纬度 纬度 分：“60”超出范围 0–59"},
    };
    for (const bool Paste : {false, true}) {
      for (const Case& C : Cases) {
        TWindow W;
        W.Form->show();
        QVERIFY(QTest::qWaitForWindowActive(W.Form.get()));
        W.SetPage(C.Page);
        if (C.Page == 2) {
          W.GenerateGrid(2000, 1000, 1000, 1000);
        } else if (C.Page == 0) {
          W.SetRect(true, {Dms(116), Dms(39), Dms(116, 30), Dms(39, 20)});
          W.Generate();
        }
        const QStringList Before = W.Texts(C.Page == 2 ? 3 : 1);
        auto* Field = W.Get<QWidget>(C.Field);
        Enter(Field, C.Text, Paste);
        const QByteArray Where = (Paste ? "pasted " : "typed ") + C.Field.toUtf8() + ' ' + C.Text.toUtf8();
        QVERIFY2(EditOf(Field)->text() == C.Text, Where);
        // Generate, save and each export: refused, nothing asked, nothing changed.
        W.Dialogs->Errors.clear();
        W.Generate();
        W.Button(QStringLiteral("RzBitBtn2"))->click();
        for (const char* Action : {"N2", "Excel1", "Shapefile1"}) W.Get<QAction>(QString::fromLatin1(Action))->trigger();
        const bool CanSave = W.Button(QStringLiteral("RzBitBtn2"))->isEnabled();
        QVERIFY2(W.Dialogs->Errors.size() == (CanSave ? 5 : 4), Where);
        for (const QString& E : W.Dialogs->Errors) QVERIFY2(E == C.Refusal, Where + " told " + E.toUtf8());
        QVERIFY2(W.Dialogs->SaveRequests.empty(), Where);
        if (C.Page != 4) QVERIFY2(W.Texts(C.Page == 2 ? 3 : 1) == Before, Where);
        QVERIFY2(EditOf(Field)->text() == C.Text, Where);
        QVERIFY2(Field->hasFocus() || Field->isAncestorOf(QApplication::focusWidget()), Where);
      }
    }
  }
};

VARNOLIX_REGISTER_TEST(TestFieldRefusals);
#include "TestFieldRefusals.moc"
