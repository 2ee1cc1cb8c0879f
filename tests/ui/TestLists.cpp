// The check lists: find, delete, information, check boxes and the drawing of
// the rows.
#include <QImage>

#include <QFontMetrics>
#include <QLabel>

#include "TestMain.h"
#include "WindowFixture.h"
#include "ui/SheetListPanel.h"
#include "ui/WindowFont.h"

using namespace varnolix;

namespace {

struct TListButtons {
  int List;
  int Find;    // 0: none
  int Delete;
  int Info;    // 0: none
};
const std::vector<TListButtons> kButtons = {{1, 10, 1, 5}, {2, 11, 2, 6}, {3, 0, 3, 0}, {4, 15, 16, 21},
                                            {5, 18, 19, 17}, {6, 25, 22, 0}, {7, 30, 27, 29}};

QPoint RowPoint(const SheetListView* L, int Row, int X) {
  return QPoint(X, L->visualRect(L->sheetModel()->index(Row)).center().y());
}

}  // namespace

class TestLists : public QObject {
  Q_OBJECT

 private slots:
  void FindHighlightsTheFirstEqualItem() {
    struct Case {
      QString Typed;
      int Highlighted;  // after the find; the list starts with row 4 highlighted
    };
    const std::vector<Case> Cases = {
        {"j50", 1},      {"J50", 1},        {"J5", 4},        {"j50x", 2},      {"", 3},
        {"图幅Ａ", 5},   {"图幅ａ", 4},     {" J50", 4},      {"J49", 0},       {"K50A", 7},
    };
    for (const TListButtons& B : kButtons) {
      if (!B.Find) continue;
      for (const Case& C : Cases) {
        TWindow W;
        SheetListView* L = W.List(B.List);
        TWindow::Fill(L, {"J49", "J50", "J50X", "", "K50", "图幅Ａ", "J50", "k50a"});
        L->sheetModel()->setChecked(1, true);
        L->setCurrentRow(4);
        W.Dialogs->InputAnswers.push_back(C.Typed);
        W.Tool(B.Find)->click();
        QCOMPARE(W.Dialogs->Inputs.size(), 1u);
        QCOMPARE(W.Dialogs->Inputs[0].Caption, QStringLiteral("查找"));
        QCOMPARE(W.Dialogs->Inputs[0].Prompt, QStringLiteral("请输入要查找的数据"));
        QCOMPARE(W.Dialogs->Inputs[0].Initial, QString());
        QVERIFY2(L->currentRow() == C.Highlighted, qPrintable(L->objectName() + u' ' + C.Typed));
        QVERIFY(L->sheetModel()->at(1).Checked);  // a found ticked item stays ticked
      }
    }
  }

  void FindAgainAndCancel() {
    TWindow W;
    SheetListView* L = W.List(1);
    TWindow::Fill(L, {"A", "B", "B"});
    W.Dialogs->InputAnswers = {QStringLiteral("b"), QStringLiteral("b"), std::nullopt};
    W.Tool(10)->click();
    QCOMPARE(L->currentRow(), 1);
    W.Tool(10)->click();
    QCOMPARE(L->currentRow(), 1);
    L->setCurrentRow(0);
    W.Tool(10)->click();  // cancelled
    QCOMPARE(L->currentRow(), 0);

    TWindow::Fill(L, {});
    W.Dialogs->InputAnswers = {QStringLiteral("A")};
    W.Tool(10)->click();
    QCOMPARE(L->currentRow(), -1);
  }

  void FindGivesTheListTheFocusButNoHighlightOfItsOwn() {
    TWindow W;
    W.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(W.Form.get()));
    SheetListView* L = W.List(1);
    TWindow::Fill(L, {"A", "B"});
    W.Dialogs->InputAnswers = {QStringLiteral("C")};
    W.Tool(10)->click();
    QTRY_VERIFY(L->hasFocus());
    QCOMPARE(L->currentRow(), -1);
  }

  void DeleteRemovesTheTickedItemsAfterYes() {
    struct Case {
      std::vector<int> Ticked;
      bool Yes;
      int Highlighted;
      QStringList Left;
      int HighlightedAfter;
    };
    const std::vector<Case> Cases = {
        {{1, 3}, true, 2, {"0", "2", "4"}, 1},
        {{1, 3}, true, 3, {"0", "2", "4"}, -1},  // the highlighted item goes only when ticked
        {{1, 3}, false, 2, {"0", "1", "2", "3", "4"}, 2},
        {{}, true, 4, {"0", "1", "2", "3", "4"}, 4},
        {{0, 1, 2, 3, 4}, true, 0, {}, -1},
        {{0}, true, -1, {"1", "2", "3", "4"}, -1},
    };
    for (const TListButtons& B : kButtons) {
      for (const Case& C : Cases) {
        TWindow W;
        SheetListView* L = W.List(B.List);
        TWindow::Fill(L, {"0", "1", "2", "3", "4"});
        for (int T : C.Ticked) L->sheetModel()->setChecked(static_cast<std::size_t>(T), true);
        L->setCurrentRow(C.Highlighted);
        W.Dialogs->QuestionAnswers.push_back(C.Yes);
        W.Tool(B.Delete)->click();
        QCOMPARE(W.Dialogs->Questions, QStringList({"真的要删除选中的数据吗？"}));
        QCOMPARE(W.Texts(B.List), C.Left);
        QCOMPARE(L->currentRow(), C.HighlightedAfter);
        if (!C.Yes) QCOMPARE(L->sheetModel()->at(1).Checked, true);
      }
    }
  }

  void DeleteKeepsTheStoredResult() {
    TWindow W;
    W.SetRect(true, {Dms(116, 0, 0), Dms(39, 50, 0), Dms(116, 10, 0), Dms(40, 0, 0)});
    W.Generate();
    const auto Stored = W.Form->results().standard(TDatum::Beijing1954);
    const std::size_t N = W.List(1)->sheetModel()->count();
    W.List(1)->sheetModel()->setChecked(0, true);
    W.Dialogs->QuestionAnswers = {true};
    W.Tool(1)->click();
    QCOMPARE(W.List(1)->sheetModel()->count(), N - 1);
    QCOMPARE(W.Form->results().standard(TDatum::Beijing1954), Stored);
  }

  void InformationOnTheHighlightedItem() {
    for (const TListButtons& B : kButtons) {
      if (!B.Info) continue;
      TWindow W;
      SheetListView* L = W.List(B.List);
      TWindow::Fill(L, {"J49", "J50"});
      W.Tool(B.Info)->click();  // nothing highlighted: nothing shown
      QVERIFY(W.Dialogs->StandardInfos.empty());
      L->sheetModel()->setChecked(0, true);  // ticks do not choose the item
      L->setCurrentRow(1);
      W.Tool(B.Info)->click();
      QCOMPARE(W.Dialogs->StandardInfos.size(), 1u);
      QCOMPARE(W.Dialogs->StandardInfos[0].Name, std::string("J50"));
    }
  }

  void DoubleClicks() {
    struct Case {
      int List;
      bool Standard;  // shows a standard sheet; false: an independent-grid sheet
      bool Shows;
    };
    const std::vector<Case> Cases = {{1, true, true}, {2, true, true},  {3, false, true}, {4, true, true},
                                     {5, true, true}, {6, true, false}, {7, true, true}};
    for (const Case& C : Cases) {
      TWindow W;
      W.SetPage(0);
      SheetListView* L = W.List(C.List);
      if (C.List == 3) {
        std::vector<TSheetListItem> Items;
        for (const char* Name : {"1+1", "1+2"}) {
          const TCustomMapUnion S{Name, 0, 0, 500, 250};
          Items.push_back({S.Name, TMapUnionObject::CreateCustom(S), false});
        }
        L->sheetModel()->assign(std::move(Items));
      } else {
        TWindow::Fill(L, {"J49", "J50"});
      }
      const int Page = C.List <= 2 ? C.List - 1 : C.List == 3 ? 2 : C.List <= 5 ? 3 : 4;
      W.SetPage(Page);
      W.Form->show();
      QVERIFY(QTest::qWaitForWindowExposed(W.Form.get()));
      QTest::mouseDClick(L->viewport(), Qt::LeftButton, {}, RowPoint(L, 1, 80));
      const std::size_t Shown = W.Dialogs->StandardInfos.size() + W.Dialogs->CustomInfos.size();
      QVERIFY2(Shown == (C.Shows ? 1u : 0u), qPrintable(L->objectName()));
      if (!C.Shows) continue;
      if (C.Standard) {
        QCOMPARE(W.Dialogs->StandardInfos[0].Name, std::string("J50"));
      } else {
        QCOMPARE(W.Dialogs->CustomInfos[0], (TCustomMapUnion{"1+2", 0, 0, 500, 250}));
      }
    }
  }

  void IndependentGridInformationButton() {
    TWindow W;
    const TCustomMapUnion S{"2+3", 1000, 500, 1500, 750};
    W.List(3)->sheetModel()->assign({{S.Name, TMapUnionObject::CreateCustom(S), false}});
    W.Tool(8)->click();
    QVERIFY(W.Dialogs->CustomInfos.empty());
    W.List(3)->setCurrentRow(0);
    W.Tool(8)->click();
    QCOMPARE(W.Dialogs->CustomInfos.size(), 1u);
    QCOMPARE(W.Dialogs->CustomInfos[0], S);
  }

  void CheckBoxesHaveTwoStates() {
    TWindow W;
    W.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(W.Form.get()));
    SheetListView* L = W.List(1);
    TWindow::Fill(L, {"J49", "J50", "J51"});
    const QModelIndex I = L->sheetModel()->index(1);
    QVERIFY(L->sheetModel()->flags(I) & Qt::ItemIsUserCheckable);
    QVERIFY(!(L->sheetModel()->flags(I) & Qt::ItemIsUserTristate));
    QVERIFY(!(L->sheetModel()->flags(I) & Qt::ItemIsEditable));
    // A click on the box ticks the item, a second one clears it.
    QStyleOptionViewItem Opt;
    Opt.initFrom(L);
    Opt.rect = L->visualRect(I);
    Opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect Box = L->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &Opt, L);
    QTest::mouseClick(L->viewport(), Qt::LeftButton, {}, Box.center());
    QVERIFY(L->sheetModel()->at(1).Checked);
    QTest::mouseClick(L->viewport(), Qt::LeftButton, {}, Box.center());
    QVERIFY(!L->sheetModel()->at(1).Checked);
    L->sheetModel()->setData(I, Qt::PartiallyChecked, Qt::CheckStateRole);
    QVERIFY(!L->sheetModel()->at(1).Checked);
    QCOMPARE(L->sheetModel()->data(I, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  }

  void RowsAreStripedByIndexAndTheFocusedItemStandsOut() {
    TWindow W;
    W.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(W.Form.get()));
    SheetListView* L = W.List(1);
    TWindow::Fill(L, {"A", "B", "C", "D"});
    const int X = L->viewport()->width() - 8;  // right of any text
    const auto ColourAt = [&](int Row) {
      const QImage Image = L->viewport()->grab().toImage();
      return QColor(Image.pixel(RowPoint(L, Row, X)));
    };
    const QColor Grey(239, 239, 239);
    const QColor Window = L->palette().color(QPalette::Active, QPalette::Base);
    QCOMPARE(L->visualRect(L->sheetModel()->index(0)).height(), 17);
    QCOMPARE(ColourAt(0), Grey);
    QCOMPARE(ColourAt(1), Window);
    QCOMPARE(ColourAt(2), Grey);

    // Without the keyboard focus the highlighted row stays visible in the
    // inactive colour; the rows around it keep their stripes.
    W.Spin(1)->setFocus();
    QTRY_VERIFY(W.Spin(1)->hasFocus());
    L->setCurrentRow(1);
    QCOMPARE(ColourAt(1), SheetRowDelegate::inactiveFill());
    QCOMPARE(ColourAt(0), Grey);
    QCOMPARE(ColourAt(2), Grey);
    L->setFocus();
    QTRY_VERIFY(L->hasFocus());
    QCOMPARE(ColourAt(1), SheetRowDelegate::focusFill());
    QCOMPARE(ColourAt(2), Grey);
    // Focus gone again, e.g. to a tool button's command: the colour comes back,
    // and the information command acts on that row.
    W.Spin(1)->setFocus();
    QTRY_VERIFY(W.Spin(1)->hasFocus());
    QCOMPARE(ColourAt(1), SheetRowDelegate::inactiveFill());
    QVERIFY(ColourAt(1) != Grey && ColourAt(1) != Window && ColourAt(1) != SheetRowDelegate::focusFill());
    W.Tool(5)->click();
    QCOMPARE(W.Dialogs->StandardInfos.size(), 1u);
    QCOMPARE(W.Dialogs->StandardInfos[0].Name, L->sheetModel()->at(1).Text);

    // Deleting row 0 moves every row below it to the other stripe.
    L->sheetModel()->setChecked(0, true);
    W.Dialogs->QuestionAnswers = {true};
    W.Tool(1)->click();
    L->setCurrentRow(-1);
    QCOMPARE(ColourAt(0), Grey);  // "B", white before
    QCOMPARE(ColourAt(1), Window);
  }

  // Under each list: how many items it has and, where an export from its
  // page would write something else, what.
  void StatusLineSaysWhatAnExportWrites() {
    TWindow W;
    const auto Status = [&W](int List) {
      return W.Get<QLabel>(QStringLiteral("RzCheckList%1Status").arg(List))->text();
    };
    QCOMPARE(Status(1), QStringLiteral("共 0 幅"));
    QCOMPARE(Status(4), QStringLiteral("共 0 个图幅号"));
    QCOMPARE(Status(6), QStringLiteral("共 0 个点"));

    // 1:5000 sheets over 1° by 40′: 32 columns of 32.
    W.SetRect(true, {Dms(116), Dms(39, 20), Dms(117), Dms(40)});
    W.Combo(2)->setCurrentIndex(7);
    W.Generate();
    QCOMPARE(Status(1), QStringLiteral("共 1,024 幅"));

    W.List(1)->sheetModel()->setChecked(0, true);
    W.Dialogs->QuestionAnswers = {true};
    W.Tool(1)->click();
    QCOMPARE(Status(1), QStringLiteral("共 1,023 幅；导出将写入：北京54坐标系结果，1,024 幅"));
    W.Generate();
    QCOMPARE(Status(1), QStringLiteral("共 1,024 幅"));

    // A conversion with "54坐标" replaces what page 0 exports.
    W.SetPage(3);
    W.Dialogs->InputAnswers.push_back(QStringLiteral("J-50-5"));
    W.Tool(20)->click();
    QCOMPARE(Status(4), QStringLiteral("共 1 个图幅号"));
    QCOMPARE(Status(5), QStringLiteral("共 0 幅；导出将写入：北京54坐标系结果，1,024 幅"));
    W.Combo(5)->setCurrentIndex(4);  // 1:5万: the four sheets of J-50-5
    W.Generate();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QCOMPARE(Status(5), QStringLiteral("共 4 幅"));
    QCOMPARE(Status(1), QStringLiteral("共 1,024 幅；导出将写入：北京54坐标系结果，4 幅"));
    // The page's datum button changes what its export writes.
    W.Radio(8)->click();
    QCOMPARE(Status(5), QStringLiteral("共 4 幅；导出将写入：西安80坐标系结果，0 幅"));
    W.Radio(7)->click();
    QCOMPARE(Status(5), QStringLiteral("共 4 幅"));
  }

  // The status line breaks only between words: after "；", "：" or "，",
  // never inside "北京54坐标系结果" or "1,024 幅", and every line fits.
  void StatusLineWrapsBetweenWords() {
    QFont F = WindowFont();
    const QFontMetrics M(F);
    const QString Long = QStringLiteral("共 1,023 幅；导出将写入：CGCS2000坐标系结果，3,428,352 幅");
    struct Case {
      QString Text;
      int Width;
      int MaxLines;
    };
    const std::vector<Case> Cases = {
        {QStringLiteral("共 0 幅"), 193, 1},
        {QStringLiteral("共 1,023 幅；导出将写入：北京54坐标系结果，1,024 幅"), 193, 2},
        {Long, 193, 3},
        {QStringLiteral("共 12,345,678 个图幅号；导出将写入：独立坐标系结果，0 幅"), 193, 3},
        {Long, 1000, 1},
    };
    const QStringList Words = {QStringLiteral("北京54坐标系结果"), QStringLiteral("CGCS2000坐标系结果"),
                               QStringLiteral("独立坐标系结果"), QStringLiteral("1,023 幅"), QStringLiteral("1,024 幅"),
                               QStringLiteral("3,428,352 幅"), QStringLiteral("12,345,678 个图幅号"),
                               QStringLiteral("导出将写入")};
    for (const Case& C : Cases) {
      const QStringList Lines = WrapBetweenWords(C.Text, M, C.Width);
      const QString Shown = Lines.join(QLatin1Char('|'));
      QCOMPARE(Lines.join(QString()), C.Text);
      QVERIFY2(Lines.size() <= C.MaxLines, qPrintable(Shown));
      for (const QString& L : Lines) QVERIFY2(M.horizontalAdvance(L) <= C.Width, qPrintable(Shown));
      for (const QString& Word : Words)
        if (C.Text.contains(Word)) QVERIFY2(Shown.contains(Word), qPrintable(Shown + QStringLiteral(" / ") + Word));
    }
    // A phrase wider than the line is broken between its characters.
    const QStringList Narrow = WrapBetweenWords(QStringLiteral("CGCS2000坐标系结果"), M, 40);
    QVERIFY2(Narrow.size() > 1, qPrintable(Narrow.join(QLatin1Char('|'))));
    for (const QString& L : Narrow) QVERIFY(M.horizontalAdvance(L) <= 40);

    // Under a list, the whole text shows: the line is as high as its lines.
    TWindow W;
    W.SetRect(true, {Dms(116), Dms(39, 20), Dms(117), Dms(40)});
    W.Combo(2)->setCurrentIndex(7);
    W.Generate();
    W.List(1)->sheetModel()->setChecked(0, true);
    W.Dialogs->QuestionAnswers = {true};
    W.Tool(1)->click();
    auto* Status = W.Get<QLabel>(QStringLiteral("RzCheckList1Status"));
    const QStringList Lines = WrapBetweenWords(Status->text(), Status->fontMetrics(), Status->contentsRect().width());
    QVERIFY(Lines.size() >= 2);
    QVERIFY(Lines.size() * Status->fontMetrics().lineSpacing() <= Status->contentsRect().height());
    QCOMPARE(W.List(1)->geometry().bottom() < Status->geometry().top(), true);
  }
};

VARNOLIX_REGISTER_TEST(TestLists);
#include "TestLists.moc"
