// The window's layout facts: captions, ranges, defaults, the command bar and
// the menus.
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

#include "TestMain.h"
#include "WindowFixture.h"

using namespace varnolix;

namespace {

// A caption without its Alt mnemonic ("生成图幅号(&G)" is "生成图幅号", "图廓(&T)…"
// is "图廓…"); the
// mnemonics themselves are the keyboard tests' concern.
QString Caption(QString Text) {
  static const QRegularExpression Mnemonic(QStringLiteral("\\(&.\\)"));
  return Text.remove(Mnemonic);
}

}  // namespace

class TestLayout : public QObject {
  Q_OBJECT

 private slots:
  void WindowFrame() {
    TWindow W;
    QCOMPARE(W.Form->windowTitle(), QStringLiteral("Varnolix"));
    QCOMPARE(W.Form->size(), QSize(628, 418));
    QCOMPARE(W.Form->minimumSize(), QSize(628, 418));
    QCOMPARE(W.Form->maximumSize(), QSize(628, 418));
    QVERIFY(!(W.Form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(W.Form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(W.Form->font().families().value(0), QStringLiteral("宋体"));
    QVERIFY(W.Form->font().families().contains(QStringLiteral("AR PL UMing CN")));
    QCOMPARE(W.Form->font().pixelSize(), 12);
    // Without SimSun a Song-style face stands in.
    if (QFontDatabase::families().contains(QStringLiteral("AR PL UMing CN")) &&
        !QFontDatabase::families().contains(QStringLiteral("SimSun")))
      QCOMPARE(QFontInfo(W.Form->font()).family(), QStringLiteral("AR PL UMing CN"));
  }

  void Pages() {
    TWindow W;
    auto* Tabs = W.Get<QTabWidget>(QStringLiteral("RzPageControl1"));
    QCOMPARE(Tabs->geometry(), QRect(8, 8, 612, 361));
    QCOMPARE(Tabs->currentIndex(), 0);
    const QStringList Names = {"TabSheet2", "TabSheet3", "TabSheet7", "TabSheet4", "TabSheet1", "TabSheet5", "TabSheet6"};
    const QStringList Captions = {"北京54坐标系", "西安80坐标系", "2000坐标系", "独立坐标系",
                                  "图幅号转换", "经纬度查询图幅号", "关于"};
    QCOMPARE(Tabs->count(), 7);
    for (int i = 0; i < 7; ++i) {
      QCOMPARE(Tabs->widget(i)->objectName(), Names[i]);
      QCOMPARE(Tabs->tabText(i), Captions[i]);
    }
    // Every caption whole, side by side: no scroll buttons, no elided text,
    // and no room to spare beyond what the window needs.
    const QTabBar* Bar = Tabs->tabBar();
    QVERIFY(Bar->sizeHint().width() <= Tabs->width());
    QVERIFY(Tabs->width() - Bar->sizeHint().width() < 8);
    const QFontMetrics Metrics(Bar->font());
    for (int i = 0; i < Tabs->count(); ++i) {
      QVERIFY(Bar->tabRect(i).right() < Tabs->width());
      QVERIFY(Bar->tabRect(i).width() > Metrics.horizontalAdvance(Captions[i]));
    }
    QCOMPARE(Tabs->tabBar()->tabRect(0).height(), 18);
    const auto* About = W.Get<QWidget>(QStringLiteral("TabSheet6"))->findChild<QLabel*>();
    // The project's version, and the revision when built from a checkout.
    const QStringList AboutLines = About->text().split(QLatin1Char('\n'));
    QCOMPARE(AboutLines.value(0), QStringLiteral("      Varnolix  v" VARNOLIX_EXPECTED_VERSION));
    QVERIFY(AboutLines.size() == 1 || AboutLines.value(1).startsWith(QStringLiteral("      修订 ")));
    QCOMPARE(About->geometry(), QRect(224, 96, 174, 84));
  }

  void SpinFields() {
    struct Case {
      int Field;
      double Max;
      int Decimals;
      double Step;
      bool WholeOnly;  // whole numbers only although decimals are shown
    };
    const std::vector<Case> Cases = {
        // page 0
        {1, 180, 0, 1, false},  {2, 59, 0, 1, false},   {3, 60, 3, 1, false},  {4, 90, 0, 1, false},
        {5, 59, 0, 1, false},   {6, 60, 3, 1, false},   {7, 180, 0, 1, false}, {8, 59, 0, 1, false},
        {9, 60, 3, 1, false},   {10, 90, 0, 1, false},  {11, 59, 0, 1, false}, {12, 60, 3, 1, false},
        {13, 180, 1, 1, true},
        // page 1: the lower-left latitude degrees reach 180
        {14, 180, 0, 1, false}, {16, 60, 3, 1, false},  {17, 180, 0, 1, false}, {19, 60, 3, 1, false},
        {20, 180, 0, 1, false}, {23, 90, 0, 1, false},  {25, 60, 3, 1, false},  {26, 180, 1, 1, true},
        // page 2
        // the steps reach 100,000 m (2 km sheets of 1:5,000 and more) and
        // take millimetres, as the command-line tool's --step does
        {28, 100000, 3, 10, false}, {29, 100000, 3, 10, false}, {30, 10000, 0, 10, false}, {31, 10000, 0, 10, false},
        // page 3
        {34, 360, 1, 1, true},
        // page 4
        {32, 180, 0, 1, false}, {33, 59, 0, 1, false},  {35, 60, 3, 1, false},  {36, 90, 0, 1, false},
        {37, 59, 0, 1, false},  {38, 60, 3, 1, false},  {39, 180, 1, 1, true},
    };
    TWindow W;
    for (const Case& C : Cases) {
      const SpinField* S = W.Spin(C.Field);
      const QByteArray Name = S->objectName().toUtf8();
      // The grid's first row and column open at 1, as the command-line
      // tool numbers them.
      const double Initial = C.Field == 30 || C.Field == 31 ? 1 : 0;
      QVERIFY2(S->minimum() == 0 && S->value() == Initial, Name);
      QVERIFY2(S->maximum() == C.Max, Name);
      QVERIFY2(S->decimals() == C.Decimals, Name);
      QVERIFY2(S->singleStep() == C.Step, Name);
      QVERIFY2(S->integersOnly() == C.WholeOnly, Name);
    }
    QCOMPARE(W.Spin(13)->text(), QStringLiteral("0.0"));
  }

  void NumericFields() {
    struct Case {
      int Field;
      bool WholeOnly;
      QString Format;
    };
    const QString F0 = QStringLiteral(",0;(,0)");
    const QString F5 = QStringLiteral(",0.00000;(,0.00000)");
    // Every field of metres takes decimals: the omitted amounts (1 to 4, 9 to
    // 12) and the independent grid's range (5 to 8).
    const std::vector<Case> Cases = {{1, false, F0}, {2, false, F0},  {3, false, F0},  {4, false, F0},
                                     {5, false, F5},  {6, false, F5},  {7, false, F5},  {8, false, F5},
                                     {9, false, F0},  {10, false, F0}, {11, false, F0}, {12, false, F0}};
    TWindow W;
    for (const Case& C : Cases) {
      const NumericField* N = W.Numeric(C.Field);
      QVERIFY2(N->integersOnly() == C.WholeOnly, qPrintable(N->objectName()));
      QVERIFY2(N->displayFormat() == C.Format, qPrintable(N->objectName()));
      QVERIFY2(N->value() == 0, qPrintable(N->objectName()));
    }
    QCOMPARE(W.Numeric(5)->text(), QStringLiteral("0.00000"));
  }

  void DropDownLists() {
    const QStringList Zones = {"3度分带法", "6度分带法"};
    const QStringList Scales = {"1:100万", "1:50万", "1:25万", "1:10万", "1:5万", "1:2.5万", "1:1万", "1:5000"};
    TWindow W;
    for (int N : {1, 3, 6, 8}) {
      QComboBox* C = W.Combo(N);
      QVERIFY(!C->isEditable());
      QStringList Items;
      for (int i = 0; i < C->count(); ++i) Items << C->itemText(i);
      QCOMPARE(Items, Zones);
      QCOMPARE(C->currentIndex(), 0);
    }
    // The datum pages and the conversion page start with the new standard as
    // target and then offer its large scales too.
    const QStringList LargeScales = Scales + QStringList{"1:2000", "1:1000", "1:500"};
    for (const auto& [N, Want] : {std::pair{2, LargeScales}, {4, LargeScales}, {5, LargeScales}, {7, Scales}}) {
      QComboBox* C = W.Combo(N);
      QVERIFY(!C->isEditable());
      QStringList Items;
      for (int i = 0; i < C->count(); ++i) Items << C->itemText(i);
      QCOMPARE(Items, Want);
      QCOMPARE(C->currentText(), QStringLiteral("1:1万"));
    }
  }

  void RadioGroups() {
    struct Case {
      int Checked, Other;
      QString CheckedText, OtherText;
    };
    const std::vector<Case> Cases = {
        {1, 2, "按新图幅号标准编号", "按旧图幅号标准编号"}, {3, 4, "按新图幅号标准编号", "按旧图幅号标准编号"},
        {5, 6, "旧-->新", "新-->旧"},                       {7, 8, "54坐标", "80坐标"},
        {9, 10, "行列号", "坐标"},                           {11, 12, "按新图幅号标准编号", "按旧图幅号标准编号"},
        {13, 14, "54坐标系", "80坐标系"},
        // the third datum button of the conversion and point pages
        {7, 15, "54坐标", "2000坐标"},                       {13, 16, "54坐标系", "2000坐标系"},  // like its neighbours
    };
    for (const Case& C : Cases) {
      TWindow W;
      QVERIFY(W.Radio(C.Checked)->isChecked());
      QVERIFY(!W.Radio(C.Other)->isChecked());
      QCOMPARE(W.Radio(C.Checked)->text(), C.CheckedText);
      QCOMPARE(W.Radio(C.Other)->text(), C.OtherText);
      QCOMPARE(W.Radio(C.Checked)->parentWidget(), W.Radio(C.Other)->parentWidget());
      W.Radio(C.Other)->click();
      QVERIFY(!W.Radio(C.Checked)->isChecked());
    }
  }

  void ToolButtons() {
    struct Case {
      int Button;
      QString Hint;
      int List;  // the list under the same group box
    };
    const std::vector<Case> Cases = {
        {12, "打开", 1}, {5, "信息", 1},  {4, "导入经纬度", 1},  {10, "查找", 1},      {1, "删除图幅", 1},
        {13, "打开", 2}, {6, "信息", 2},  {7, "导入经纬度", 2},  {11, "查找", 2},      {2, "删除图幅", 2},
        {8, "信息", 3},  {9, "导入坐标", 3}, {3, "删除图幅", 3},
        {20, "新建", 4}, {14, "打开", 4}, {21, "", 4},           {15, "查找", 4},      {16, "删除", 4},
        {17, "信息", 5}, {18, "查找", 5}, {19, "删除", 5},
        {23, "导入经纬度", 6}, {26, "打开", 6}, {25, "查找", 6}, {22, "删除", 6},
        {29, "信息", 7}, {30, "查找", 7}, {27, "删除图幅", 7},
    };
    TWindow W;
    int LastList = 0;
    int LastX = 0;
    for (const Case& C : Cases) {
      QAbstractButton* B = W.Tool(C.Button);
      QCOMPARE(B->toolTip(), C.Hint);
      QCOMPARE(B->size(), QSize(23, 22));
      QCOMPARE(B->parentWidget(), W.List(C.List)->parentWidget());
      if (C.List == LastList) QVERIFY2(B->x() > LastX, "buttons stand left to right in the table's order");
      LastList = C.List;
      LastX = B->x();
    }
  }

  void CheckLists() {
    struct Case {
      int List;
      QSize Size;
      QString Group;
    };
    // Each list gives the bottom 28 pixels of its place to its status line.
    const std::vector<Case> Cases = {{1, {193, 205}, "图幅号"},       {2, {193, 205}, "图幅号"},
                                     {3, {193, 258}, "图幅号"},       {4, {185, 247}, "原图幅号"},
                                     {5, {185, 247}, "目标图幅号"},   {6, {281, 77}, "待查询经纬度"},
                                     {7, {281, 106}, "图幅号"}};
    TWindow W;
    for (const Case& C : Cases) {
      const SheetListView* L = W.List(C.List);
      QCOMPARE(L->size(), C.Size);
      const auto* Box = qobject_cast<QGroupBox*>(L->parentWidget());
      QVERIFY(Box);
      QCOMPARE(Box->title(), C.Group);
      QVERIFY(Box->rect().contains(L->geometry()));
      QCOMPARE(L->sheetModel()->rowCount(), 0);
    }
  }

  void GroupBoxes() {
    struct Case {
      QString Page;
      QString Title;
      QRect Geometry;
    };
    const std::vector<Case> Cases = {
        {"TabSheet2", "左下角经纬度", {7, 5, 364, 76}},       {"TabSheet2", "右上角经纬度", {7, 85, 364, 76}},
        {"TabSheet2", "所在带数（中央经度）", {7, 165, 364, 53}}, {"TabSheet2", "省略坐标大数", {7, 222, 364, 57}},
        {"TabSheet2", "编号标准", {7, 283, 364, 49}},         {"TabSheet2", "比例尺", {378, 5, 209, 49}},
        {"TabSheet2", "图幅号", {378, 58, 209, 274}},         {"TabSheet3", "图幅号", {378, 58, 209, 274}},
        {"TabSheet4", "坐标范围", {7, 5, 364, 81}},           {"TabSheet4", "坐标平移", {7, 93, 364, 53}},
        {"TabSheet4", "起始编号", {7, 155, 364, 53}},         {"TabSheet4", "编号格式", {7, 217, 364, 53}},
        {"TabSheet4", "编号方式", {7, 278, 364, 53}},         {"TabSheet4", "图幅号", {378, 5, 209, 326}},
        {"TabSheet1", "转换方式", {8, 8, 161, 44}},           {"TabSheet1", "坐标系", {8, 56, 161, 62}},
        {"TabSheet1", "所在带数（中央经度）", {8, 122, 161, 63}}, {"TabSheet1", "省略坐标大数", {8, 192, 161, 81}},
        {"TabSheet1", "转换后比例尺", {8, 278, 161, 52}},     {"TabSheet1", "原图幅号", {177, 8, 201, 323}},
        {"TabSheet1", "目标图幅号", {385, 8, 201, 323}},      {"TabSheet5", "经纬度", {8, 8, 273, 72}},
        {"TabSheet5", "坐标系", {8, 83, 273, 44}},            {"TabSheet5", "所在带数（中央经度）", {8, 130, 273, 50}},
        {"TabSheet5", "省略坐标大数", {8, 183, 273, 48}},     {"TabSheet5", "比例尺", {8, 235, 273, 49}},
        {"TabSheet5", "编号标准", {8, 288, 273, 42}},         {"TabSheet5", "待查询经纬度", {289, 8, 297, 145}},
        {"TabSheet5", "图幅号", {289, 156, 297, 174}},
    };
    TWindow W;
    for (const Case& C : Cases) {
      const QWidget* Page = W.Get<QWidget>(C.Page);
      bool Found = false;
      for (const QGroupBox* Box : Page->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        if (Box->title() == C.Title && Box->geometry() == C.Geometry) Found = true;
      QVERIFY2(Found, qPrintable(C.Page + u' ' + C.Title));
    }
  }

  void IndependentPageDefaults() {
    TWindow W;
    auto* Pattern = W.Get<QLineEdit>(QStringLiteral("RzEdit1"));
    QCOMPARE(Pattern->text(), QStringLiteral("[ROW]+[COL]"));
    QVERIFY(W.Spin(30)->isEnabled() && W.Spin(31)->isEnabled());
    W.Radio(10)->click();
    QCOMPARE(Pattern->text(), QStringLiteral("[Y]-[X]"));
    QVERIFY(!W.Spin(30)->isEnabled() && !W.Spin(31)->isEnabled());
    Pattern->setText(QStringLiteral("R[ROW]"));
    W.Radio(9)->click();
    QCOMPARE(Pattern->text(), QStringLiteral("[ROW]+[COL]"));
    QVERIFY(W.Spin(30)->isEnabled() && W.Spin(31)->isEnabled());
  }

  void CommandBar() {
    TWindow W;
    struct Case {
      QString Name, Caption;
      QRect Geometry;
    };
    const std::vector<Case> Cases = {{"RzBitBtn1", "生成图幅号", {254, 3, 97, 25}},
                                     {"RzBitBtn2", "保存", {358, 3, 81, 25}},
                                     {"RzMenuButton1", "导出", {446, 3, 81, 25}},
                                     {"RzBitBtn3", "退出", {534, 3, 81, 25}}};
    for (const Case& C : Cases) {
      QCOMPARE(Caption(W.Button(C.Name)->text()), C.Caption);
      QCOMPARE(W.Button(C.Name)->geometry(), C.Geometry);
      QVERIFY(W.Button(C.Name)->isEnabled());
      QCOMPARE(W.Button(C.Name)->parentWidget()->geometry(), QRect(0, 377, 628, 41));
    }
    QVERIFY(W.Get<QAction>(QStringLiteral("N1"))->isEnabled());
  }

  void CommandBarFollowsThePage() {
    struct Step {
      int Page;
      QString Caption;
      bool Generate, Save, Geodetic, Export;
    };
    // Page 5 leaves the caption and "大地坐标" as they were.
    const std::vector<Step> Steps = {
        {2, "生成图幅号", true, false, false, true}, {0, "生成图幅号", true, true, true, true},
        {2, "生成图幅号", true, false, false, true}, {4, "查询图幅号", true, true, true, true},
        {2, "生成图幅号", true, false, false, true}, {5, "生成图幅号", false, false, false, false},
        {3, "转换图幅号", true, true, true, true},   {5, "转换图幅号", false, false, true, false},
        {1, "生成图幅号", true, true, true, true},
    };
    TWindow W;
    auto* N1 = W.Get<QAction>(QStringLiteral("N1"));
    auto* N2 = W.Get<QAction>(QStringLiteral("N2"));
    auto* Excel1 = W.Get<QAction>(QStringLiteral("Excel1"));
    for (const Step& S : Steps) {
      W.SetPage(S.Page);
      const QByteArray Where = QByteArray("page ") + QByteArray::number(S.Page);
      QVERIFY2(Caption(W.Button("RzBitBtn1")->text()) == S.Caption, Where);
      QVERIFY2(W.Button("RzBitBtn1")->isEnabled() == S.Generate, Where);
      QVERIFY2(W.Button("RzBitBtn2")->isEnabled() == S.Save, Where);
      QVERIFY2(N1->isEnabled() == S.Geodetic, Where);
      QVERIFY2(W.Button("RzMenuButton1")->isEnabled() == S.Export, Where);
      QVERIFY2(N2->isEnabled() && Excel1->isEnabled(), Where);
      QVERIFY2(W.Button("RzBitBtn3")->isEnabled(), Where);
    }
  }

  void ExportMenu() {
    TWindow W;
    auto* Menu = W.Get<QMenu>(QStringLiteral("PopupMenu1"));
    QCOMPARE(qobject_cast<QPushButton*>(W.Button("RzMenuButton1"))->menu(), Menu);
    const QList<QAction*> Items = Menu->actions();
    // The two entries of old, then the GIS, CAD and picture entries with the
    // frames, and the preview, each group after a separator.
    QCOMPARE(Items.size(), 14);
    QCOMPARE(Caption(Items[0]->text()), QStringLiteral("导出MIF文件"));
    QMenu* Mif = Items[0]->menu();
    QVERIFY(Mif);
    QCOMPARE(Mif->objectName(), QStringLiteral("MIF1"));
    QCOMPARE(Mif->actions().size(), 2);
    QCOMPARE(Mif->actions()[0]->objectName(), QStringLiteral("N1"));
    QCOMPARE(Caption(Mif->actions()[0]->text()), QStringLiteral("大地坐标"));
    QCOMPARE(Mif->actions()[1]->objectName(), QStringLiteral("N2"));
    QCOMPARE(Caption(Mif->actions()[1]->text()), QStringLiteral("平面坐标"));
    QCOMPARE(Items[1]->objectName(), QStringLiteral("Excel1"));
    QCOMPARE(Caption(Items[1]->text()), QStringLiteral("导出XLS文件"));
    const QStringList Names = {"", "Shapefile1", "GeoPackage1", "FlatGeobuf1", "Kml1", "Tab1", "DxfDegrees1",
                               "DxfPlane1", "Svg1", "Frames1", "", "Preview1"};
    const QStringList Texts = {"", "导出Shapefile文件", "导出GeoPackage文件", "导出FlatGeobuf文件", "导出KML文件",
                               "导出MapInfo TAB文件", "导出DXF文件（经纬度）", "导出DXF文件（平面坐标）",
                               "导出索引图（SVG）", "图廓…", "", "预览"};
    for (int i = 0; i < Names.size(); ++i) {
      QAction* A = Items[i + 2];
      QCOMPARE(A->isSeparator(), Names[i].isEmpty());
      if (A->isSeparator()) continue;
      QCOMPARE(A->objectName(), Names[i]);
      QCOMPARE(Caption(A->text()), Texts[i]);
    }
  }

  void CoordinateToolMenuOnLongitudeDegrees() {
    TWindow W;
    auto* Menu = W.Get<QMenu>(QStringLiteral("PopupMenu2"));
    QCOMPARE(Menu->actions().size(), 2);
    QCOMPARE(Menu->actions()[0]->objectName(), QStringLiteral("N3"));
    QCOMPARE(Caption(Menu->actions()[0]->text()), QStringLiteral("度-->度分秒"));
    QCOMPARE(Menu->actions()[1]->objectName(), QStringLiteral("N4"));
    QCOMPARE(Caption(Menu->actions()[1]->text()), QStringLiteral("XY-->度分秒"));
    const std::vector<int> WithMenu = {1, 7, 14, 20, 32};
    for (int N = 1; N <= 39; ++N) {
      if (N == 27) continue;
      const bool Expected = std::find(WithMenu.begin(), WithMenu.end(), N) != WithMenu.end();
      QVERIFY2((W.Spin(N)->popupMenu() == Menu) == Expected, qPrintable(W.Spin(N)->objectName()));
    }
    for (int N : {1, 14, 32}) QCOMPARE(W.Spin(N)->toolTip(), QStringLiteral("请按右键"));
    for (int N : {7, 20}) QCOMPARE(W.Spin(N)->toolTip(), QString());

    // A right click opens the menu.
    W.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(W.Form.get()));
    QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(5, 5), W.Spin(1)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(W.Spin(1), &Event);
    QVERIFY(Menu->isVisible());
    Menu->hide();
  }

  void ExitClosesTheWindow() {
    TWindow W;
    W.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(W.Form.get()));
    W.Button("RzBitBtn3")->click();
    QVERIFY(!W.Form->isVisible());
    QVERIFY(W.Dialogs->Questions.isEmpty());
  }

  void PagesKeepTheirValues() {
    TWindow W;
    W.Spin(1)->setValue(116);
    TWindow::Fill(W.List(1), {"J50", "K50"});
    W.List(1)->sheetModel()->setChecked(1, true);
    W.Numeric(5)->setValue(1234);
    for (int P : {1, 2, 3, 4, 5, 0}) W.SetPage(P);
    QCOMPARE(W.Spin(1)->value(), 116.0);
    QCOMPARE(W.Texts(1), QStringList({"J50", "K50"}));
    QVERIFY(W.List(1)->sheetModel()->at(1).Checked);
    QCOMPARE(W.Numeric(5)->value(), 1234.0);
  }
};

VARNOLIX_REGISTER_TEST(TestLayout);
#include "TestLayout.moc"
