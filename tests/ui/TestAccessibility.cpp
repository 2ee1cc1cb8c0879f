// Screen readers and UI automation read the window: every control that can
// be operated has an accessible name, and the lists report their items.
#include <QAccessible>
#include <QGroupBox>
#include <QTabWidget>

#include "TestMain.h"
#include "WindowFixture.h"
#include "ui/PointInputDialog.h"
#include "ui/SheetInfoDialog.h"
#include "ui/TextInputDialog.h"

using namespace varnolix;

namespace {

bool Operable(QAccessible::Role Role) {
  switch (Role) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::PageTab:
    case QAccessible::Grouping:
      return true;
    default:
      return false;
  }
}

// The name the control carries itself. Qt would otherwise fall back on the
// title of the group box around it, which names no single field.
bool HasOwnName(QAccessibleInterface* I) {
  if (I->role() == QAccessible::ListItem || I->role() == QAccessible::PageTab)
    return !I->text(QAccessible::Name).trimmed().isEmpty();
  const auto* W = qobject_cast<const QWidget*>(I->object());
  if (!W) return !I->text(QAccessible::Name).trimmed().isEmpty();
  if (!W->accessibleName().trimmed().isEmpty()) return true;
  if (const auto* B = qobject_cast<const QAbstractButton*>(W)) return !B->text().trimmed().isEmpty();
  if (const auto* G = qobject_cast<const QGroupBox*>(W)) return !G->title().trimmed().isEmpty();
  return false;
}

// Every visible operable element under I without a name of its own, as
// "role (object name)".
void Unnamed(QAccessibleInterface* I, QStringList& Out, int Depth = 0) {
  if (!I || Depth > 30) return;
  if (!I->state().invisible && Operable(I->role()) && !HasOwnName(I)) {
    const QObject* O = I->object();
    Out << QStringLiteral("%1 (%2)").arg(int(I->role())).arg(O ? O->objectName() : QStringLiteral("?"));
  }
  for (int i = 0; i < I->childCount(); ++i) Unnamed(I->child(i), Out, Depth + 1);
}

QStringList UnnamedIn(QWidget* W) {
  QStringList Out;
  Unnamed(QAccessible::queryAccessibleInterface(W), Out);
  return Out;
}

// The name a screen reader reads. Qt on X11 gives a drop-down list its
// current text as its name and leaves the rest to label relations, so there
// the name set on the control is compared.
QString NameOf(QWidget* W) {
  if (qobject_cast<QComboBox*>(W)) return W->accessibleName();
  return QAccessible::queryAccessibleInterface(W)->text(QAccessible::Name);
}

}  // namespace

class TestAccessibility : public QObject {
  Q_OBJECT

 private slots:
  void EveryControlOfEveryPageHasAName() {
    TWindow W;
    // Items in the lists, so that the items are walked as well.
    W.SetRect(true, {Dms(116, 0, 0), Dms(39, 50, 0), Dms(116, 5, 0), Dms(39, 55, 0)});
    W.Generate();
    TWindow::Fill(W.List(4), {"J-50-5"});
    W.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(W.Form.get()));
    auto* Tabs = W.Get<QTabWidget>(QStringLiteral("RzPageControl1"));
    for (int P = 0; P < Tabs->count(); ++P) {
      W.SetTab(P);
      QTest::qWait(1);
      QCOMPARE(UnnamedIn(W.Form.get()), QStringList());
    }
  }

  void FieldsAreNamedByGroupLabelAndUnit() {
    struct Case {
      QString Object, Name;
    };
    const std::vector<Case> Cases = {
        {"RzSpinEdit1", "左下角经纬度 经度 度"},   {"RzSpinEdit12", "右上角经纬度 纬度 秒"},
        {"RzSpinEdit17", "左下角经纬度 纬度 度"},  {"RzSpinEdit26", "所在带数（中央经度） 中央经度 度"},
        {"RzComboBox4", "比例尺"},                {"RzNumericEdit3", "省略坐标大数 X"},
        {"RzNumericEdit8", "坐标范围 最大Y"},      {"RzSpinEdit29", "坐标平移 Y方向"},
        {"RzEdit1", "编号格式 格式"},              {"RzComboBox8", "所在带数（中央经度） 分带法"},
        {"RzSpinEdit38", "经纬度 纬度 秒"},        {"RzToolbarButton21", "信息"},
        {"RzToolbarButton4", "导入经纬度"},        {"RzCheckList6", "待查询经纬度"},
        {"RzCheckList5", "目标图幅号"},            {"RzRadioButton8", "80坐标"},
        {"RzBitBtn1", "生成图幅号"},
    };
    TWindow W;
    for (const Case& C : Cases) QCOMPARE(NameOf(W.Get<QWidget>(C.Object)), C.Name);
  }

  void ListsReportTheirItems() {
    TWindow W;
    TWindow::Fill(W.List(1), {"J50G003040", "J50G003041"});
    W.List(1)->sheetModel()->setChecked(1, true);
    W.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(W.Form.get()));
    QAccessibleInterface* L = QAccessible::queryAccessibleInterface(W.List(1));
    QStringList Items;
    bool SecondChecked = false;
    for (int i = 0; i < L->childCount(); ++i) {
      QAccessibleInterface* C = L->child(i);
      if (C->role() != QAccessible::ListItem) continue;
      Items << C->text(QAccessible::Name);
      if (Items.size() == 2) SecondChecked = C->state().checked;
    }
    QCOMPARE(Items, QStringList({"J50G003040", "J50G003041"}));
    QVERIFY(SecondChecked);
  }

  void DialogsHaveNamedControls() {
    SheetInfoDialog Info;
    Info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Info));
    QCOMPARE(UnnamedIn(&Info), QStringList());
    Info.findChild<QTabWidget*>()->setCurrentIndex(1);
    QCOMPARE(UnnamedIn(&Info), QStringList());

    TextInputDialog Text;
    Text.setup(QStringLiteral("查找"), QStringLiteral("请输入要查找的数据"), QString());
    Text.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Text));
    QCOMPARE(UnnamedIn(&Text), QStringList());

    PointInputDialog Point;
    Point.setup(QStringLiteral("输入"), QStringLiteral("经度"), QStringLiteral("纬度"), {0, 0});
    Point.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Point));
    QCOMPARE(UnnamedIn(&Point), QStringList());
    QCOMPARE(NameOf(Point.findChild<QWidget*>(QStringLiteral("RzNumericEdit2"))), QStringLiteral("纬度"));
  }
};

VARNOLIX_REGISTER_TEST(TestAccessibility);
#include "TestAccessibility.moc"
