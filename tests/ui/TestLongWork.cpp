// Big results: a generate of more than a million sheets asks first; a
// generate or export of more than 200,000 runs off the GUI thread with a
// progress dialog, and 取消 changes nothing.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestMain.h"
#include "WindowFixture.h"

using namespace varnolix;

namespace {

// The bar reached its end once, when the work was over, and not before.
bool FullOnlyAtTheEnd(const TScriptedDialogs& D) {
  const std::vector<std::size_t>& V = D.ProgressValues;
  if (V.empty() || V.back() != D.ProgressTotal) return false;
  for (std::size_t i = 0; i + 1 < V.size(); ++i)
    if (V[i] >= D.ProgressTotal) return false;
  return true;
}

QByteArray Bytes(const QString& Path) {
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

void Put(const QString& Path, const QByteArray& Data) {
  QFile F(Path);
  QVERIFY(F.open(QIODevice::WriteOnly));
  F.write(Data);
}

TDialogs::TSaveAnswer SaveAs(const QString& Name) { return TDialogs::TSaveAnswer{Name, 0}; }

// 1:5000 sheets (1′52.5″ by 1′15″) over 15°37′30″ by 10°25′: 500 columns of
// 500, a quarter of a million.
void GenerateQuarterMillion(TWindow& W) {
  W.SetRect(true, {Dms(100), Dms(30), Dms(115, 37, 30), Dms(40, 25)});
  W.Combo(2)->setCurrentIndex(7);
  W.Generate();
}

QStringList NamesOf(const TStandardMapUnions& Rows) {
  QStringList Out;
  for (const auto& Row : Rows)
    for (const TStandardMapUnion& S : Row) Out << QString::fromStdString(S.Name);
  return Out;
}

}  // namespace

class TestLongWork : public QObject {
  Q_OBJECT

 private slots:
  void AMillionSheetsAreAskedAbout() {
    TWindow W;
    W.SetRect(true, {Dms(116), Dms(39, 50), Dms(116, 5), Dms(39, 55)});
    W.Generate();
    const QStringList Before = W.Texts(1);
    // 1000 columns of 1002: 1,002,000 sheets.
    W.SetRect(true, {Dms(90), Dms(20), Dms(121, 15), Dms(40, 52, 30)});
    W.Combo(2)->setCurrentIndex(7);
    W.Generate();  // answered No
    QCOMPARE(W.Dialogs->Questions, QStringList({QStringLiteral("将生成 1,002,000 幅图，继续吗？")}));
    QCOMPARE(W.Texts(1), Before);
    QVERIFY(W.Dialogs->Progresses.isEmpty());
    // Yes, then 取消 in the progress dialog: still nothing changed.
    W.Dialogs->QuestionAnswers = {true};
    W.Dialogs->CancelProgress = true;
    W.Generate();
    QCOMPARE(W.Dialogs->Progresses, QStringList({QStringLiteral("正在生成图幅号……")}));
    QCOMPARE(W.Texts(1), Before);
    QCOMPARE(NamesOf(W.Form->results().standard(TDatum::Beijing1954)), Before);
    QCOMPARE(W.Dialogs->Errors, QStringList());
    // Small results neither ask nor show progress.
    W.Dialogs->Questions.clear();
    W.SetRect(true, {Dms(116), Dms(39, 50), Dms(116, 5), Dms(39, 55)});
    W.Combo(2)->setCurrentIndex(6);
    W.Generate();
    QVERIFY(W.Dialogs->Questions.isEmpty());
    QCOMPARE(W.Dialogs->Progresses.size(), 1);
  }

  void LongGenerateAndExportRunWithProgressAndCancelChangesNothing() {
    QTemporaryDir Dir;
    TWindow W;
    GenerateQuarterMillion(W);
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QCOMPARE(W.Dialogs->Progresses, QStringList({QStringLiteral("正在生成图幅号……")}));
    QCOMPARE(W.List(1)->sheetModel()->count(), 250000u);
    QVERIFY(FullOnlyAtTheEnd(*W.Dialogs));
    QCOMPARE(SheetCount(W.Form->results().standard(TDatum::Beijing1954)), 250000u);
    QVERIFY(W.Dialogs->Questions.isEmpty());

    // A cancelled export: the earlier pair whole, nothing left beside it.
    const QString Mif = Dir.filePath(QStringLiteral("big.mif"));
    const QString Mid = Dir.filePath(QStringLiteral("big.mid"));
    Put(Mif, "earlier mif\r\n");
    Put(Mid, "earlier mid\r\n");
    W.Dialogs->CancelProgress = true;
    W.Dialogs->SaveAnswers.push_back(SaveAs(Mif));
    W.Dialogs->QuestionAnswers.push_back(true);  // replace the earlier pair
    W.Get<QAction>(QStringLiteral("N1"))->trigger();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QCOMPARE(W.Dialogs->Progresses.size(), 2);
    QCOMPARE(Bytes(Mif), QByteArray("earlier mif\r\n"));
    QCOMPARE(Bytes(Mid), QByteArray("earlier mid\r\n"));
    QCOMPARE(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"big.mid", "big.mif"}));
    // A cancelled export is no name that worked.
    W.Dialogs->SaveAnswers.push_back(std::nullopt);
    W.Get<QAction>(QStringLiteral("N1"))->trigger();
    QCOMPARE(W.Dialogs->SaveRequests.back().FileName, QString());

    // Not cancelled: the pair is replaced, one region and one row per sheet.
    W.Dialogs->CancelProgress = false;
    W.Dialogs->SaveAnswers.push_back(SaveAs(Mif));
    W.Dialogs->QuestionAnswers.push_back(true);
    W.Get<QAction>(QStringLiteral("N2"))->trigger();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QVERIFY(Bytes(Mif).startsWith("Version 450\r\n"));
    QCOMPARE(Bytes(Mif).count("Region 1\r\n"), 250000);
    QCOMPARE(Bytes(Mid).count("\r\n"), 250000);
    QVERIFY(FullOnlyAtTheEnd(*W.Dialogs));

    // The same for a workbook.
    const QString Xlsx = Dir.filePath(QStringLiteral("big.xlsx"));
    Put(Xlsx, "earlier xlsx");
    W.Dialogs->CancelProgress = true;
    W.Dialogs->SaveAnswers.push_back(TDialogs::TSaveAnswer{Xlsx, 1});
    W.Dialogs->QuestionAnswers.push_back(true);
    W.Get<QAction>(QStringLiteral("Excel1"))->trigger();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QCOMPARE(W.Dialogs->Progresses.back(), QStringLiteral("正在导出工作簿……"));
    QCOMPARE(Bytes(Xlsx), QByteArray("earlier xlsx"));

    // A cancelled regenerate leaves the list and the stored result.
    W.List(1)->sheetModel()->setChecked(0, true);
    W.Dialogs->CancelProgress = true;
    GenerateQuarterMillion(W);
    QVERIFY(W.List(1)->sheetModel()->at(0).Checked);
  }

  // The independent grid counts itself; a big one runs with progress too, and
  // a cancel keeps the earlier grid.
  void LongIndependentGridRunsWithProgress() {
    TWindow W;
    W.GenerateGrid(1000, 500, 500, 250);
    const QStringList Before = W.Texts(3);
    W.Dialogs->CancelProgress = true;
    W.GenerateGrid(5000, 5000, 10, 10);  // 500 by 500 sheets
    QCOMPARE(W.Dialogs->Progresses, QStringList({QStringLiteral("正在生成图幅号……")}));
    QCOMPARE(W.Texts(3), Before);
    QCOMPARE(W.Form->results().custom().size(), 2u);
    W.Dialogs->CancelProgress = false;
    W.GenerateGrid(5000, 5000, 10, 10);
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QCOMPARE(W.List(3)->sheetModel()->count(), 250000u);
    QCOMPARE(SheetCount(W.Form->results().custom()), 250000u);
  }
};

VARNOLIX_REGISTER_TEST(TestLongWork);
#include "TestLongWork.moc"
