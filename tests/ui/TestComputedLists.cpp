// Lists whose rows are computed from a grid: ticks, deletions, find and the
// information dialog behave as on a list that keeps its items, the stored
// result stays whole, and the exports and the list's own kept sheets are
// those of the command-line tool for the same job.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <random>
#include <tuple>

#include "TestMain.h"
#include "WindowFixture.h"
#include "core/angles.h"
#include "core/float_charconv.h"
#include "core/sheets.h"
#include "ui/ResultStore.h"
#include "ui/SheetRows.h"

using namespace varnolix;

namespace {

// 6 columns of 4 sheets at 1:5,000 (1′52.5″ by 1′15″), with the CLI's
// spelling of the same rectangle.
const TGeoRect kGrid{Dms(116), Dms(39, 55), Dms(116, 11, 15), Dms(40)};
const QStringList kCliJob = {"sheets",          "--lower-left", "116,39:55:0", "--upper-right", "116:11:15,40",
                             "--scale",         "1:5000",       "--datum",     "bj54",          "--zone",
                             "3",               "--central-meridian", "117",   "--omit",        "39000000,4000000"};
constexpr double kOmitX = 39000000, kOmitY = 4000000;

// Page 0 showing kGrid with a central meridian and omitted amounts.
void GenerateGrid(TWindow& W) {
  W.SetPage(0);
  W.SetRect(true, kGrid);
  W.Radio(1)->setChecked(true);
  W.Combo(1)->setCurrentIndex(0);
  W.Combo(2)->setCurrentIndex(7);
  W.Spin(13)->setValue(117);
  W.Numeric(1)->setValue(kOmitX);
  W.Numeric(2)->setValue(kOmitY);
  W.Generate();
}

QByteArray Bytes(const QString& Path) {
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// The command-line tool's run of kCliJob with More; its standard output.
QByteArray RunCli(const QStringList& More) {
  QProcess P;
  P.start(QStringLiteral(VARNOLIX_CLI), kCliJob + More);
  if (!P.waitForFinished(60000) || P.exitCode() != 0) qWarning("varnolix-cli: %s", P.readAllStandardError().constData());
  return P.readAllStandardOutput();
}

QStringList KeptNames(const SheetListModel& M) {
  QStringList Out;
  M.forEachKept([&](const TMapUnionObject& O) {
    const std::string& Standard = O.GetStandardMapUnion().Name;
    Out << QString::fromStdString(Standard.empty() ? O.GetCustomMapUnion().Name : Standard);
  });
  return Out;
}

}  // namespace

class TestComputedLists : public QObject {
  Q_OBJECT

 private slots:
  // Rounds of ticks and deletions on the generated grid and on a list that
  // keeps the same items: the same rows left, the same highlight, the same
  // ticks; the stored result as generated.
  void DeletionsMatchAListThatKeepsItsItems() {
    struct TRound {
      std::vector<int> Ticked;  // rows of the list as it stands
      int Highlighted;
      bool Yes;
    };
    const std::vector<std::vector<TRound>> Cases = {
        {{{0, 5, 23}, 6, true}, {{0, 1, 2}, 0, true}, {{0, 1, 2, 3}, 4, false}, {{0, 1, 2, 3}, 4, true}},
        // Every second row, then every second of what is left, then the rest.
        {{{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}, 23, true}, {{1, 3, 5, 7, 9, 11}, 10, true},
         {{0, 1, 2, 3, 4, 5}, -1, true}},
        // A range across column ends; the highlight below it moves up.
        {{{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 20, true}, {{}, 3, true}},
        // Every row ticked: nothing left.
        {{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}, 11, true}},
    };
    // The rectangle's grid on page 0 against page 1's list, the independent
    // grid (6 by 4 sheets) on page 2 against the conversion page's list.
    struct TKind {
      int Page, List, Delete, KeptPage, KeptList, KeptDelete;
      QString Status;
    };
    const std::vector<TKind> Kinds = {{0, 1, 1, 1, 2, 2, QStringLiteral("；导出将写入：北京54坐标系结果，24 幅")},
                                      {2, 3, 3, 3, 4, 16, QStringLiteral("；导出将写入：独立坐标系结果，24 幅")}};
    for (const TKind& K : Kinds) {
      for (std::size_t c = 0; c < Cases.size(); ++c) {
        TWindow W;
        if (K.Page == 0)
          GenerateGrid(W);
        else
          W.GenerateGrid(3000, 1600, 500, 400);
        SheetListView* Computed = W.List(K.List);
        QVERIFY(Computed->sheetModel()->source() != nullptr);
        QCOMPARE(Computed->sheetModel()->count(), 24u);
        const TStandardMapUnions Stored = W.Form->results().standard(TDatum::Beijing1954);
        const TCustomMapUnions StoredGrid = W.Form->results().custom();
        // The same items kept as items, in a list of another page.
        SheetListView* Kept = W.List(K.KeptList);
        Kept->sheetModel()->assign(Computed->sheetModel()->items());
        QVERIFY(Kept->sheetModel()->source() == nullptr);
        for (std::size_t r = 0; r < Cases[c].size(); ++r) {
          const TRound& R = Cases[c][r];
          for (SheetListView* L : {Computed, Kept}) {
            for (int T : R.Ticked) L->sheetModel()->setChecked(static_cast<std::size_t>(T), true);
            L->setCurrentRow(R.Highlighted);
            W.Dialogs->QuestionAnswers.push_back(R.Yes);
          }
          W.SetPage(K.Page);
          W.Tool(K.Delete)->click();
          W.SetPage(K.KeptPage);
          W.Tool(K.KeptDelete)->click();
          const QString Where = QStringLiteral("list %1 case %2 round %3").arg(K.List).arg(c).arg(r);
          QVERIFY2(W.Texts(K.List) == W.Texts(K.KeptList), qPrintable(Where + u' ' + W.Texts(K.List).join(u',')));
          QVERIFY2(Computed->currentRow() == Kept->currentRow(), qPrintable(Where));
          for (std::size_t i = 0; i < Kept->sheetModel()->count(); ++i)
            QVERIFY2(Computed->sheetModel()->checked(i) == Kept->sheetModel()->checked(i), qPrintable(Where));
          QCOMPARE(KeptNames(*Computed->sheetModel()), W.Texts(K.KeptList));
          QCOMPARE(W.Form->results().standard(TDatum::Beijing1954), Stored);
          QCOMPARE(W.Form->results().custom(), StoredGrid);
        }
        QCOMPARE(W.Dialogs->Errors, QStringList());
        // What the page exports is still the whole result, and the status says so.
        const QString Status =
            W.Form->findChild<QLabel*>(QStringLiteral("RzCheckList%1Status").arg(K.List))->text();
        QVERIFY2(Status.endsWith(K.Status), qPrintable(Status));
      }
    }
  }

  // After deletions, find and the information dialog reach the sheet the row
  // shows, with its corners less the omitted amounts; a deleted sheet is not
  // found.
  void FindAndInformationAfterDeletions() {
    TWindow W;
    GenerateGrid(W);
    SheetListModel* M = W.List(1)->sheetModel();
    TStandardMapUnions Whole = GenerateStandardSheets(kGrid, 7, true, {true, TDatum::Beijing1954, 117});
    std::vector<TStandardMapUnion> Flat;
    for (auto& Column : Whole)
      for (TStandardMapUnion& S : Column) {
        for (TPlanePoint* P : {&S.UpperLeft, &S.UpperRight, &S.LowerRight, &S.LowerLeft}) P->X -= kOmitX, P->Y -= kOmitY;
        Flat.push_back(S);
      }
    for (int T : {0, 1, 9, 10, 11}) M->setChecked(static_cast<std::size_t>(T), true);
    W.Dialogs->QuestionAnswers = {true};
    W.Tool(1)->click();
    QCOMPARE(M->count(), 19u);
    struct TCase {
      std::size_t Sheet;  // in the whole grid
      int Row;            // after the deletions; -1: deleted
    };
    for (const TCase& C : std::vector<TCase>{{2, 0}, {8, 6}, {12, 7}, {23, 18}, {10, -1}, {0, -1}}) {
      W.List(1)->setCurrentRow(3);
      W.Dialogs->InputAnswers.push_back(QString::fromStdString(Flat[C.Sheet].Name).toLower());
      W.Tool(10)->click();
      QCOMPARE(W.List(1)->currentRow(), C.Row == -1 ? 3 : C.Row);
      if (C.Row < 0) continue;
      W.Tool(5)->click();
      QCOMPARE(W.Dialogs->StandardInfos.back(), Flat[C.Sheet]);
      QCOMPARE(M->at(static_cast<std::size_t>(C.Row)).Object.GetStandardMapUnion(), Flat[C.Sheet]);
    }
  }

  // The MIF pairs and the workbook the window writes from the grid are the
  // tool's files byte for byte, deletions in the list or not; the list's kept
  // sheets are the tool's rows less the deleted ones, to the last bit.
  void ExportsAndKeptSheetsAreThoseOfTheTool() {
    QTemporaryDir Dir;
    TWindow W;
    GenerateGrid(W);
    SheetListModel* M = W.List(1)->sheetModel();
    for (int T : {3, 4, 20}) M->setChecked(static_cast<std::size_t>(T), true);
    W.Dialogs->QuestionAnswers = {true};
    W.Tool(1)->click();
    struct TExport {
      QString Action, File, Format;
    };
    for (const TExport& E : std::vector<TExport>{{"N1", "geo.mif", "mif"},
                                                 {"N2", "plane.mif", "mif-plane"},
                                                 {"Excel1", "book.xls", "xls"}}) {
      const QString Mine = Dir.filePath(E.File);
      const QString Tool = Dir.filePath(QStringLiteral("cli-") + E.File);
      W.Dialogs->SaveAnswers.push_back(TDialogs::TSaveAnswer{Mine, 0});
      W.Form->findChild<QAction*>(E.Action)->trigger();
      QCOMPARE(W.Dialogs->Errors, QStringList());
      RunCli({"--format", E.Format, "-o", Tool});
      QVERIFY2(!Bytes(Tool).isEmpty(), qPrintable(Tool));
      QVERIFY2(Bytes(Mine) == Bytes(Tool), qPrintable(E.File));
      if (E.Format == QStringLiteral("xls")) continue;
      const auto Mid = [](QString F) { return F.replace(QStringLiteral(".mif"), QStringLiteral(".mid")); };
      QVERIFY2(Bytes(Mid(Mine)) == Bytes(Mid(Tool)), qPrintable(E.File));
    }

    // The kept sheets against the tool's CSV rows.
    const QList<QByteArray> Lines = RunCli({"--format", "csv"}).trimmed().split('\n');
    QCOMPARE(Lines.size(), 25);
    std::vector<TStandardMapUnion> Kept;
    M->forEachKept([&](const TMapUnionObject& O) { Kept.push_back(O.GetStandardMapUnion()); });
    QCOMPARE(Kept.size(), 21u);
    std::size_t K = 0;
    for (int Row = 0; Row < 24; ++Row) {
      if (Row == 3 || Row == 4 || Row == 20) continue;
      const QList<QByteArray> Cells = Lines[Row + 1].trimmed().split(',');
      QCOMPARE(Cells.size(), 13);
      const TStandardMapUnion& S = Kept[K++];
      QCOMPARE(QByteArray::fromStdString(S.Name), Cells[0]);
      const double Mine[12] = {DMSToDegrees(S.MinLon), DMSToDegrees(S.MinLat), DMSToDegrees(S.MaxLon),
                               DMSToDegrees(S.MaxLat), S.UpperLeft.X,          S.UpperLeft.Y,
                               S.UpperRight.X,         S.UpperRight.Y,         S.LowerRight.X,
                               S.LowerRight.Y,         S.LowerLeft.X,          S.LowerLeft.Y};
      for (int i = 0; i < 12; ++i) {
        double Tool = 0;
        const QByteArray& Cell = Cells[i + 1];
        FromChars(Cell.constData(), Cell.constData() + Cell.size(), Tool);
        QVERIFY2(Mine[i] == Tool, qPrintable(QStringLiteral("%1 column %2: %3").arg(S.Name.c_str()).arg(i + 1).arg(QString(Cell))));
      }
    }
  }

  // The same for the independent grid: its plane MIF pair and workbook are
  // the tool's, and the list's kept sheets its rows less the deleted ones.
  void IndependentGridExportsAreThoseOfTheTool() {
    QTemporaryDir Dir;
    TWindow W;
    W.Spin(30)->setValue(3);
    W.Spin(31)->setValue(5);
    W.GenerateGrid(3000, 1600, 500, 400);
    QCOMPARE(W.Dialogs->Errors, QStringList());
    SheetListModel* M = W.List(3)->sheetModel();
    QCOMPARE(M->count(), 24u);
    for (int T : {0, 7, 23}) M->setChecked(static_cast<std::size_t>(T), true);
    W.Dialogs->QuestionAnswers = {true};
    W.Tool(3)->click();
    const QStringList Job = {"grid", "--range", "0,0,3000,1600", "--step", "500,400", "--start", "3,5",
                             "--naming", "rowcol", "--pattern", W.Get<QLineEdit>(QStringLiteral("RzEdit1"))->text()};
    const auto Tool = [&Job](const QStringList& More) {
      QProcess P;
      P.start(QStringLiteral(VARNOLIX_CLI), Job + More);
      if (!P.waitForFinished(60000) || P.exitCode() != 0) qWarning("varnolix-cli: %s", P.readAllStandardError().constData());
      return P.readAllStandardOutput();
    };
    for (const auto& [Action, File, Format] : std::vector<std::tuple<QString, QString, QString>>{
             {"N2", "grid.mif", "mif-plane"}, {"Excel1", "grid.xls", "xls"}}) {
      const QString Mine = Dir.filePath(File), Theirs = Dir.filePath(QStringLiteral("cli-") + File);
      W.Dialogs->SaveAnswers.push_back(TDialogs::TSaveAnswer{Mine, 0});
      W.Form->findChild<QAction*>(Action)->trigger();
      QCOMPARE(W.Dialogs->Errors, QStringList());
      Tool({"--format", Format, "-o", Theirs});
      QVERIFY2(!Bytes(Theirs).isEmpty() && Bytes(Mine) == Bytes(Theirs), qPrintable(File));
      if (Format == QStringLiteral("xls")) continue;
      const auto Mid = [](QString F) { return F.replace(QStringLiteral(".mif"), QStringLiteral(".mid")); };
      QVERIFY2(Bytes(Mid(Mine)) == Bytes(Mid(Theirs)), qPrintable(File));
    }
    const QList<QByteArray> Lines = Tool({"--format", "csv"}).trimmed().split('\n');
    QCOMPARE(Lines.size(), 25);
    QStringList Expected;
    for (int Row = 0; Row < 24; ++Row)
      if (Row != 0 && Row != 7 && Row != 23) {
        const QList<QByteArray> Cells = Lines[Row + 1].trimmed().split(',');
        Expected << QString::fromUtf8(Cells[0]);
        const TCustomMapUnion S = M->object(static_cast<std::size_t>(Expected.size() - 1)).GetCustomMapUnion();
        QCOMPARE(QByteArray::fromStdString(S.Name), Cells[0]);
        QCOMPARE(QByteArray::number(S.MinX) + ',' + QByteArray::number(S.MinY) + ',' + QByteArray::number(S.MaxX) + ',' +
                     QByteArray::number(S.MaxY),
                 Cells.mid(1).join(','));
      }
    QCOMPARE(KeptNames(*M), Expected);
  }

  // The bit sets under the computed lists against a plain vector of flags,
  // at sizes around the 64-bit words, through rounds of removals.
  void IndexBitsAgreeWithPlainFlags() {
    std::mt19937 Random(2024);
    for (std::uint64_t N : {0u, 1u, 63u, 64u, 65u, 200u, 1000u}) {
      TIndexBits Kept;
      Kept.Reset(N, true);
      std::vector<bool> Flags(N, true);
      for (int Round = 0; Round < 4; ++Round) {
        TIndexBits Gone;
        Gone.Reset(N, false);
        // The last round takes every remaining one.
        for (std::uint64_t i = 0; i < N; ++i)
          if (Flags[i] && (Round == 3 || Random() % 3 == 0)) {
            QVERIFY(Gone.Set(i, true));
            QVERIFY(!Gone.Set(i, true));  // no change the second time
            Flags[i] = false;
          }
        Kept.Remove(Gone);
        std::uint64_t Row = 0;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> Runs, Expected;
        for (std::uint64_t i = 0; i < N; ++i) {
          QCOMPARE(Kept.Contains(i), bool(Flags[i]));
          QCOMPARE(Kept.Rank(i), Row);
          if (Flags[i]) {
            QCOMPARE(Kept.Select(Row), i);
            ++Row;
            if (!Expected.empty() && Expected.back().second == i)
              Expected.back().second = i + 1;
            else
              Expected.push_back({i, i + 1});
          }
        }
        QCOMPARE(Kept.Count(), Row);
        Kept.ForEachRun([&](std::uint64_t F, std::uint64_t L) { Runs.push_back({F, L}); });
        QVERIFY(Runs == Expected);
      }
      QCOMPARE(Kept.Count(), 0u);
    }
  }

  // The rows laid out by arithmetic: the keys, the scroll bar, clicks and
  // what is drawn reach the row they should at any scroll position.
  void TheViewReachesEveryRow() {
    TWindow W;
    W.Form->show();
    QVERIFY(QTest::qWaitForWindowActive(W.Form.get()));
    SheetListView* L = W.List(1);
    QStringList Names;
    for (int i = 0; i < 200; ++i) Names << QStringLiteral("R%1").arg(i);
    TWindow::Fill(L, Names);
    L->setFocus();
    QTRY_VERIFY(L->hasFocus());
    QScrollBar* Bar = L->verticalScrollBar();
    const int PerPage = L->viewport()->height() / 17;
    QCOMPARE(Bar->maximum(), 200 - PerPage);
    QCOMPARE(Bar->pageStep(), PerPage);
    const auto Shown = [L](int Row) { return L->viewport()->rect().contains(L->visualRect(L->sheetModel()->index(Row))); };
    struct TKey {
      Qt::Key Key;
      int Row;
    };
    for (const TKey& K : std::vector<TKey>{{Qt::Key_Down, 0}, {Qt::Key_Down, 1}, {Qt::Key_End, 199},
                                           {Qt::Key_Up, 198}, {Qt::Key_Home, 0}, {Qt::Key_PageDown, PerPage},
                                           {Qt::Key_PageDown, 2 * PerPage}, {Qt::Key_PageUp, PerPage}}) {
      QTest::keyClick(L, K.Key);
      QCOMPARE(L->currentRow(), K.Row);
      QVERIFY(Shown(K.Row));
    }
    QTest::keyClick(L, Qt::Key_End);
    QCOMPARE(Bar->value(), Bar->maximum());
    QVERIFY(Shown(199) && !Shown(199 - PerPage));
    // A click on the third row of the viewport, scrolled to row 50.
    Bar->setValue(50);
    const QRect Third = L->visualRect(L->sheetModel()->index(52));
    QCOMPARE(Third.top(), 2 * 17);
    QCOMPARE(L->indexAt(Third.center()).row(), 52);
    QTest::mouseClick(L->viewport(), Qt::LeftButton, {}, Third.center());
    QCOMPARE(L->currentRow(), 52);
    // Drawn: the focused row in its colour, at its place.
    const QImage Image = L->viewport()->grab().toImage();
    QCOMPARE(QColor(Image.pixel(L->viewport()->width() - 8, Third.center().y())), SheetRowDelegate::focusFill());
    // Below the last row there is no row.
    TWindow::Fill(L, {"A", "B"});
    QVERIFY(!L->indexAt(QPoint(10, 2 * 17 + 3)).isValid());
    QCOMPARE(L->indexAt(QPoint(10, 17 + 3)).row(), 1);
    QCOMPARE(Bar->maximum(), 0);
  }

  // Items added to a computed list: it keeps its rows and ticks as items
  // from then on.
  void AppendingTakesTheRowsOverAsItems() {
    TWindow W;
    GenerateGrid(W);
    SheetListModel* M = W.List(1)->sheetModel();
    M->setChecked(2, true);
    const QStringList Before = W.Texts(1);
    M->append(TSheetListItem{"J50H999999", {}, false});
    QVERIFY(M->source() == nullptr);
    QCOMPARE(W.Texts(1), Before + QStringList{"J50H999999"});
    QVERIFY(M->checked(2));
    QVERIFY(!M->checked(3));
  }
};

VARNOLIX_REGISTER_TEST(TestComputedLists);
#include "TestComputedLists.moc"
