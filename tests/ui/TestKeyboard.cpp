// Every command from the keyboard, driven by key events only: the list
// keys and menus, the Tab order through the tool buttons, the Alt mnemonics
// of the command bar and the export menu, the coordinate tools' menu.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <set>

#include "TestMain.h"
#include "WindowFixture.h"

using namespace varnolix;

namespace {

void ShowActive(TWindow& W) {
  W.Form->show();
  W.Form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(W.Form.get()));
}

QMenu* ShownMenu() {
  for (QWidget* T : QApplication::topLevelWidgets())
    if (auto* M = qobject_cast<QMenu*>(T); M && M->isVisible()) return M;
  return nullptr;
}

QStringList Captions(const QMenu* M) {
  QStringList Out;
  for (const QAction* A : M->actions())
    if (!A->isSeparator()) Out << A->text();
  return Out;
}

}  // namespace

class TestKeyboard : public QObject {
  Q_OBJECT

 private slots:
  // Enter shows the information, Ctrl+F finds, Delete deletes the ticked
  // items; the menu key opens a menu of the list's commands.
  void ListKeys() {
    TWindow W;
    ShowActive(W);
    W.SetRect(true, {Dms(116), Dms(39, 50), Dms(116, 10), Dms(40)});
    W.Generate();
    SheetListView* L = W.List(1);
    QVERIFY(L->sheetModel()->count() > 1);
    L->setFocus();
    QTRY_VERIFY(L->hasFocus());
    L->setCurrentRow(1);
    QTest::keyClick(L, Qt::Key_Return);
    QCOMPARE(W.Dialogs->StandardInfos.size(), 1u);
    QCOMPARE(W.Dialogs->StandardInfos[0].Name, L->sheetModel()->at(1).Text);
    QTest::keyClick(L, Qt::Key_Enter);
    QCOMPARE(W.Dialogs->StandardInfos.size(), 2u);
    QTest::keyClick(L, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(W.Dialogs->Inputs.size(), 1u);
    QCOMPARE(W.Dialogs->Inputs[0].Caption, QStringLiteral("查找"));
    const std::size_t Before = L->sheetModel()->count();
    L->sheetModel()->setChecked(0, true);
    W.Dialogs->QuestionAnswers.push_back(true);
    QTest::keyClick(L, Qt::Key_Delete);
    QCOMPARE(W.Dialogs->Questions.value(0), QStringLiteral("真的要删除选中的数据吗？"));
    QCOMPARE(L->sheetModel()->count(), Before - 1);
  }

  void EveryListHasItsMenuOnTheMenuKey() {
    TWindow W;
    ShowActive(W);
    auto* Tabs = W.Get<QTabWidget>(QStringLiteral("RzPageControl1"));
    int Lists = 0;
    for (int Tab = 0; Tab < Tabs->count(); ++Tab) {
      Tabs->setCurrentIndex(Tab);
      for (SheetListView* L : Tabs->widget(Tab)->findChildren<SheetListView*>()) {
        ++Lists;
        L->setFocus();
        QTRY_VERIFY(L->hasFocus());
        for (const QKeyCombination Keys : {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)}) {
          QTest::keyClick(L, Keys.key(), Keys.keyboardModifiers());
          QMenu* M = ShownMenu();
          QVERIFY2(M, qPrintable(L->objectName()));
          QCOMPARE(M->objectName(), L->objectName() + QStringLiteral("Menu"));
          // The commands of the list's own buttons, each with its key.
          QVERIFY2(!M->actions().isEmpty(), qPrintable(L->objectName()));
          for (const QAction* A : M->actions()) QVERIFY2(!A->shortcut().isEmpty(), qPrintable(A->text()));
          M->hide();
        }
      }
    }
    QVERIFY(Lists >= 7);
  }

  // Tab reaches every tool button of every page.
  void ToolButtonsAreInTheTabOrder() {
    TWindow W;
    ShowActive(W);
    auto* Tabs = W.Get<QTabWidget>(QStringLiteral("RzPageControl1"));
    for (int Tab = 0; Tab < Tabs->count(); ++Tab) {
      Tabs->setCurrentIndex(Tab);
      QWidget* Page = Tabs->widget(Tab);
      std::set<QWidget*> Wanted;
      for (ToolButton* B : Page->findChildren<ToolButton*>())
        if (B->isVisibleTo(Page) && B->isEnabled()) Wanted.insert(B);
      Tabs->setFocus();
      QTRY_VERIFY(Tabs->hasFocus());
      for (int i = 0; i < 120 && !Wanted.empty(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Wanted.erase(QApplication::focusWidget());
      }
      QVERIFY2(Wanted.empty(), qPrintable(Page->objectName() + QStringLiteral(" misses ") +
                                          (Wanted.empty() ? QString() : (*Wanted.begin())->objectName())));
    }
    // A tool button pressed with Space runs its command.
    Tabs->setCurrentIndex(0);
    W.Tool(10)->setFocus();  // 查找
    QTRY_VERIFY(W.Tool(10)->hasFocus());
    QTest::keyClick(W.Tool(10), Qt::Key_Space);
    QCOMPARE(W.Dialogs->Inputs.size(), 1u);
  }

  // Alt+letter on the command bar and in the export menu: one letter each,
  // none twice in one menu; Alt+G generates on every page.
  void Mnemonics() {
    TWindow W;
    ShowActive(W);
    QStringList Bar;
    for (const char* Name : {"RzBitBtn1", "RzBitBtn2", "RzMenuButton1", "RzBitBtn3"})
      Bar << W.Button(QString::fromLatin1(Name))->text();
    const auto Letters = [](const QStringList& Texts) {
      std::set<QString> Seen;
      for (const QString& T : Texts) {
        const QKeySequence K = QKeySequence::mnemonic(T);
        if (K.isEmpty() || !Seen.insert(K.toString()).second) return false;
      }
      return true;
    };
    QVERIFY2(Letters(Bar), qPrintable(Bar.join(u'|')));
    QCOMPARE(QKeySequence::mnemonic(Bar[0]), QKeySequence(Qt::ALT | Qt::Key_G));
    auto* Export = W.Get<QMenu>(QStringLiteral("PopupMenu1"));
    QVERIFY2(Letters(Captions(Export)), qPrintable(Captions(Export).join(u'|')));
    QVERIFY(Letters(Captions(W.Get<QMenu>(QStringLiteral("MIF1")))));
    QVERIFY(Letters(Captions(W.Get<QMenu>(QStringLiteral("PopupMenu2")))));

    W.SetRect(true, {Dms(116), Dms(39, 50), Dms(116, 10), Dms(40)});
    QTest::keyClick(W.Form.get(), Qt::Key_G, Qt::AltModifier);
    QTRY_VERIFY(W.List(1)->sheetModel()->count() > 0);
    // Every page keeps Alt+G for its own generate caption.
    W.SetPage(3);
    QCOMPARE(QKeySequence::mnemonic(W.Button(QStringLiteral("RzBitBtn1"))->text()), QKeySequence(Qt::ALT | Qt::Key_G));
    // Alt+E opens the export menu, whose letters choose its entries.
    W.SetPage(0);
    QMenu* Opened = nullptr;
    QTimer::singleShot(0, [&Opened] {
      Opened = ShownMenu();
      if (Opened) Opened->hide();
    });
    QTest::keyClick(W.Form.get(), Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(Opened);
    QCOMPARE(Opened, Export);
  }

  // "度-->度分秒" on the longitude-degree fields from the keyboard: the menu
  // key (or Shift+F10) opens the field's menu, its letter runs the tool.
  void CoordinateToolsFromTheKeyboard() {
    TWindow W;
    ShowActive(W);
    SpinField* Deg = W.Spin(7);
    Deg->setFocus();
    QTRY_VERIFY(Deg->hasFocus());
    W.Dialogs->PointAnswers.push_back(std::array<double, 2>{116.5, 39.25});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu);
    QMenu* M = ShownMenu();
    QVERIFY(M);
    QCOMPARE(M->objectName(), QStringLiteral("PopupMenu2"));
    QTest::keyClick(M, Qt::Key_D);
    QTRY_COMPARE(W.Dialogs->PointInputs.size(), 1u);
    QCOMPARE(W.Spin(7)->value(), 116.0);
    QCOMPARE(W.Spin(8)->value(), 30.0);
    QCOMPARE(W.Spin(10)->value(), 39.0);
    QCOMPARE(W.Spin(11)->value(), 15.0);
    Deg->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(ShownMenu() == M);
    M->hide();
  }
};

VARNOLIX_REGISTER_TEST(TestKeyboard);
#include "TestKeyboard.moc"
