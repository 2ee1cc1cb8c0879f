// The generate command on every page: the worked examples, the "省略坐标大数"
// amounts, which stored result each command replaces, and errors that leave
// everything as it was.
#include <QLineEdit>

#include "TestMain.h"
#include "WindowFixture.h"
#include "core/lookup.h"
#include "core/sheets.h"

using namespace varnolix;

namespace {

const TGeoRect kPoint{Dms(116, 28, 25), Dms(39, 54, 30), Dms(116, 28, 25), Dms(39, 54, 30)};
const TGeoRect kChinaEast{Dms(110), Dms(35), Dms(125), Dms(45)};

// The records that a list's items own, in list order.
std::vector<TStandardMapUnion> Records(const SheetListView* L) {
  std::vector<TStandardMapUnion> Out;
  for (const TSheetListItem& I : L->sheetModel()->items()) Out.push_back(I.Object.GetStandardMapUnion());
  return Out;
}

std::vector<TStandardMapUnion> Flat(const TStandardMapUnions& Rows) {
  std::vector<TStandardMapUnion> Out;
  for (const auto& Row : Rows) Out.insert(Out.end(), Row.begin(), Row.end());
  return Out;
}

std::vector<TPlanePoint> Corners(const TStandardMapUnion& S) {
  return {S.UpperLeft, S.UpperRight, S.LowerRight, S.LowerLeft};
}

// Two point items for the query page, with the points in MinLon and MinLat.
void FillPoints(SheetListView* L, const std::vector<TGeoPoint>& Points) {
  std::vector<TSheetListItem> Items;
  for (const TGeoPoint& P : Points) {
    TStandardMapUnion S;
    S.MinLon = P.Lon;
    S.MinLat = P.Lat;
    Items.push_back({"point", TMapUnionObject::CreateStandard(S), false});
  }
  L->sheetModel()->assign(std::move(Items));
}

}  // namespace

class TestGenerate : public QObject {
  Q_OBJECT

 private slots:
  void NewStandardSheetOfAPoint() {
    TWindow W;
    W.SetRect(true, kPoint);
    W.Generate();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QCOMPARE(W.Texts(1), QStringList({"J50G003040"}));
    QCOMPARE(W.List(1)->currentRow(), -1);
    const TStandardMapUnion S = W.List(1)->sheetModel()->at(0).Object.GetStandardMapUnion();
    QCOMPARE(S.MinLon, Dms(116, 26, 15));
    QCOMPARE(S.MaxLon, Dms(116, 30, 0));
    QCOMPARE(S.MinLat, Dms(39, 52, 30));
    QCOMPARE(S.MaxLat, Dms(39, 55, 0));
    // No central meridian: the corners lie in their own 3° zone, 117° E, west of it.
    for (const TPlanePoint& P : Corners(S)) QVERIFY(P.X > 400000 && P.X < 500000);
    QCOMPARE(Flat(W.Form->results().standard(TDatum::Beijing1954)), Records(W.List(1)));
    QVERIFY(W.Form->results().standard(TDatum::Xian1980).empty());
  }

  void ZoneAndMeridianReachTheCorners() {
    struct Case {
      int Zone;          // item of RzComboBox1
      double Meridian;   // RzSpinEdit13
      double MinX, MaxX;  // every corner's X within
    };
    // The sheet lies about 0.5° west of 117° E, 3.5° west of 120° E.
    const std::vector<Case> Cases = {
        {0, 0, 4.4e5, 4.7e5},        // own zone, no prefix
        {1, 0, 4.4e5, 4.7e5},
        {0, 117, 39.44e6, 39.47e6},  // 3° zone 39
        {1, 117, 20.44e6, 20.47e6},  // 6° zone 20
        {0, 120, 40.19e6, 40.22e6},  // 3° zone 40
    };
    for (const Case& C : Cases) {
      TWindow W;
      W.SetRect(true, kPoint);
      W.Combo(1)->setCurrentIndex(C.Zone);
      W.Spin(13)->setValue(C.Meridian);
      W.Generate();
      const TStandardMapUnion S = W.List(1)->sheetModel()->at(0).Object.GetStandardMapUnion();
      for (const TPlanePoint& P : Corners(S))
        QVERIFY2(P.X > C.MinX && P.X < C.MaxX, qPrintable(QString::number(P.X, 'f', 3)));
    }
  }

  void OldStandardMillionSheets() {
    TWindow W;
    W.SetRect(true, kChinaEast);
    W.Radio(2)->click();
    W.Combo(2)->setCurrentIndex(0);
    W.Generate();
    QCOMPARE(W.Texts(1), QStringList({"L-49", "K-49", "J-49", "I-49", "L-50", "K-50", "J-50", "I-50", "L-51", "K-51",
                                      "J-51", "I-51"}));
    QCOMPARE(W.Form->results().standard(TDatum::Beijing1954).size(), 3u);
    QCOMPARE(Flat(W.Form->results().standard(TDatum::Beijing1954)), Records(W.List(1)));
  }

  void ScalesOfBothStandards() {
    // The sheet of 116°28′25″E 39°54′30″N at each scale index.
    const QStringList Old = {"J-50",       "J-50-A",      "J-50-[2]",     "J-50-5",
                             "J-50-5-B",   "J-50-5-B-4",  "J-50-5-(24)",  "J-50-5-(24)-B"};
    const QStringList New = {"J50",        "J50B001001",  "J50C001002",   "J50D001005",
                             "J50E001010", "J50F002020",  "J50G003040",   "J50H005080"};
    TWindow W;
    W.SetRect(false, kPoint);
    W.SetPage(1);
    for (int Scale = 0; Scale < 8; ++Scale) {
      W.Combo(4)->setCurrentIndex(Scale);
      W.Radio(3)->click();
      W.Generate();
      QCOMPARE(W.Texts(2), QStringList({New[Scale]}));
      W.Radio(4)->click();
      W.Generate();
      QCOMPARE(W.Texts(2), QStringList({Old[Scale]}));
    }
    QCOMPARE(W.Dialogs->Errors, QStringList());
  }

  void DatumPagesStoreByTheirDatum() {
    TWindow W;
    W.SetRect(true, kPoint);
    W.SetRect(false, kPoint);
    W.SetPage(1);
    W.Generate();
    QCOMPARE(W.Texts(2), QStringList({"J50G003040"}));
    QVERIFY(W.Form->results().standard(TDatum::Beijing1954).empty());
    QCOMPARE(Flat(W.Form->results().standard(TDatum::Xian1980)), Records(W.List(2)));
    W.SetPage(0);
    W.Generate();
    // Same sheet, other ellipsoid: other corners.
    const auto S54 = Flat(W.Form->results().standard(TDatum::Beijing1954));
    const auto S80 = Flat(W.Form->results().standard(TDatum::Xian1980));
    QCOMPARE(S54.size(), 1u);
    QCOMPARE(S54[0].Name, S80[0].Name);
    QVERIFY(S54[0].UpperLeft != S80[0].UpperLeft);
  }

  void OmittedAmountsShiftEveryCorner() {
    struct Case {
      int Page;
      double OmitX, OmitY;
    };
    const std::vector<Case> Cases = {{0, 100, 0}, {0, 0, 4000000}, {0, 38500000.5, -250}, {1, 100, 4000000}};
    for (const Case& C : Cases) {
      TWindow W;
      const bool Page0 = C.Page == 0;
      W.SetRect(Page0, {Dms(116, 0, 0), Dms(39, 50, 0), Dms(116, 10, 0), Dms(40, 0, 0)});
      W.SetPage(C.Page);
      W.Spin(Page0 ? 13 : 26)->setValue(117);
      SheetListView* L = W.List(Page0 ? 1 : 2);
      W.Generate();
      const std::vector<TStandardMapUnion> Plain = Records(L);
      QVERIFY(Plain.size() > 4);
      W.Numeric(Page0 ? 1 : 3)->setIntegersOnly(false);  // page 1's X takes whole numbers only
      W.Numeric(Page0 ? 1 : 3)->setValue(C.OmitX);
      W.Numeric(Page0 ? 2 : 4)->setIntegersOnly(false);
      W.Numeric(Page0 ? 2 : 4)->setValue(C.OmitY);
      W.Generate();
      const std::vector<TStandardMapUnion> Shifted = Records(L);
      QCOMPARE(Shifted.size(), Plain.size());
      for (std::size_t i = 0; i < Plain.size(); ++i) {
        QCOMPARE(Shifted[i].Name, Plain[i].Name);
        QCOMPARE(Shifted[i].Rect(), Plain[i].Rect());
        const auto A = Corners(Plain[i]);
        const auto B = Corners(Shifted[i]);
        for (std::size_t k = 0; k < 4; ++k) {
          QCOMPARE(B[k].X, A[k].X - C.OmitX);
          QCOMPARE(B[k].Y, A[k].Y - C.OmitY);
        }
      }
      QCOMPARE(Flat(Page0 ? W.Form->results().standard(TDatum::Beijing1954) : W.Form->results().standard(TDatum::Xian1980)), Shifted);
      // The information dialog shows the shifted corners.
      L->setCurrentRow(2);
      W.Tool(Page0 ? 5 : 6)->click();
      QCOMPARE(W.Dialogs->StandardInfos.size(), 1u);
      QCOMPARE(W.Dialogs->StandardInfos[0], Shifted[2]);
    }
  }

  void RegeneratingClearsTicksAndHighlight() {
    TWindow W;
    W.SetRect(true, {Dms(116, 0, 0), Dms(39, 50, 0), Dms(116, 10, 0), Dms(40, 0, 0)});
    W.Generate();
    W.List(1)->sheetModel()->setChecked(1, true);
    W.List(1)->setCurrentRow(3);
    W.Generate();
    QCOMPARE(W.List(1)->currentRow(), -1);
    for (const TSheetListItem& I : W.List(1)->sheetModel()->items()) QVERIFY(!I.Checked);
  }

  void AnErrorLeavesListsAndResultsAsTheyWere() {
    TWindow W;
    W.SetRect(true, kPoint);
    W.Generate();
    const auto Before = W.Form->results().standard(TDatum::Beijing1954);
    W.List(1)->sheetModel()->setChecked(0, true);
    // The upper-right corner far west of the lower-left one.
    W.SetRect(true, {Dms(120), Dms(39), Dms(100), Dms(40)});
    W.Generate();
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    QVERIFY2(W.Dialogs->Errors[0].contains(QStringLiteral("范围错误")), qPrintable(W.Dialogs->Errors[0]));
    QCOMPARE(W.Texts(1), QStringList({"J50G003040"}));
    QVERIFY(W.List(1)->sheetModel()->at(0).Checked);
    QCOMPARE(W.Form->results().standard(TDatum::Beijing1954), Before);
  }

  void TooManySheetsAreRefusedBeforeComputing() {
    TWindow W;
    W.SetRect(true, kPoint);
    W.Generate();
    const auto Before = W.Form->results().standard(TDatum::Beijing1954);
    // 1:5000 over 70°–135° E, 0°–55° N: 2080 columns of 2640 sheets.
    W.SetRect(true, {Dms(70), Dms(0), Dms(135), Dms(55)});
    W.Combo(2)->setCurrentIndex(7);
    W.Generate();
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    QVERIFY2(W.Dialogs->Errors[0].contains(QStringLiteral("图幅数 5,491,200 超过上限 5,000,000")), qPrintable(W.Dialogs->Errors[0]));
    QCOMPARE(W.Texts(1), QStringList({"J50G003040"}));
    QCOMPARE(W.Form->results().standard(TDatum::Beijing1954), Before);

    // Just under the limit at 1:1万 the same area would still be too much; a
    // smaller one is fine.
    W.SetRect(true, {Dms(110), Dms(30), Dms(112), Dms(32)});
    W.Combo(2)->setCurrentIndex(6);
    W.Generate();
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    QCOMPARE(W.List(1)->sheetModel()->count(), std::size_t(32 * 48));
  }

  void IndependentGrid() {
    struct Case {
      TPlaneRange Range;
      QString Pattern;
      bool ByRowCol;
      QStringList Names;
    };
    const std::vector<Case> Cases = {
        {{0, 0, 1000, 500}, "[ROW]+[COL]", true, {"1+1", "1+2", "2+1", "2+2"}},
        {{120, 30, 950, 480}, "[ROW]+[COL]", true, {"1+1", "1+2", "2+1", "2+2"}},
        {{0, 0, 1000, 500}, "[COL]-[ROW]", true, {"1-1", "2-1", "1-2", "2-2"}},
        {{0, 0, 1000, 500}, "C[COL]", true, {"C1", "C2", "C1", "C2"}},
        {{3456000, 512000, 3457000, 512250}, "[Y]-[X]", false, {"12.00-56.00", "12.00-56.50"}},
    };
    for (const Case& C : Cases) {
      TWindow W;
      W.SetPage(2);
      W.Numeric(5)->setValue(C.Range.MinX);
      W.Numeric(6)->setValue(C.Range.MinY);
      W.Numeric(7)->setValue(C.Range.MaxX);
      W.Numeric(8)->setValue(C.Range.MaxY);
      W.Spin(28)->setValue(500);
      W.Spin(29)->setValue(250);
      W.Spin(30)->setValue(1);
      W.Spin(31)->setValue(1);
      W.Radio(C.ByRowCol ? 9 : 10)->click();
      W.Get<QLineEdit>(QStringLiteral("RzEdit1"))->setText(C.Pattern);
      W.Generate();
      QCOMPARE(W.Dialogs->Errors, QStringList());
      QCOMPARE(W.Texts(3), C.Names);
      std::vector<TCustomMapUnion> Stored;
      for (const auto& Row : W.Form->results().custom()) Stored.insert(Stored.end(), Row.begin(), Row.end());
      QCOMPARE(Stored.size(), static_cast<std::size_t>(C.Names.size()));
      for (std::size_t i = 0; i < Stored.size(); ++i)
        QCOMPARE(Stored[i], W.List(3)->sheetModel()->at(i).Object.GetCustomMapUnion());
    }
    TWindow W;
    W.GenerateGrid(1000, 500, 500, 250);
    const TCustomMapUnion First = W.List(3)->sheetModel()->at(0).Object.GetCustomMapUnion();
    // A fresh page numbers from row 1 and column 1, as the command-line tool.
    QCOMPARE(First, (TCustomMapUnion{"1+1", 0, 0, 500, 250}));
    QCOMPARE(W.Form->results().custom().size(), 2u);
  }

  void IndependentGridRefusalsEmptyTheList() {
    struct Case {
      QString Pattern;
      double StepX;
      QString Message;
    };
    const std::vector<Case> Cases = {{"ABC", 500, "图副格式不符合规定！"}, {"[ROW]", 0, "偏移值太小了！"}};
    for (const Case& C : Cases) {
      TWindow W;
      W.GenerateGrid(1000, 500, 500, 250);
      QCOMPARE(W.List(3)->sheetModel()->count(), 4u);
      W.Get<QLineEdit>(QStringLiteral("RzEdit1"))->setText(C.Pattern);
      W.Spin(28)->setValue(C.StepX);
      W.Generate();
      QCOMPARE(W.Dialogs->Errors, QStringList({C.Message}));
      QCOMPARE(W.List(3)->sheetModel()->count(), 0u);
      QVERIFY(W.Form->results().custom().empty());
    }
  }

  // Steps of whole kilometres up to 100 km, typed as a user types them.
  void IndependentGridTakesKilometreSteps() {
    TWindow W;
    for (const int N : {28, 29}) {
      QLineEdit* Edit = W.Spin(N)->findChild<QLineEdit*>();
      Edit->selectAll();
      QTest::keyClicks(Edit, "100000");
      W.Spin(N)->interpretText();
      QCOMPARE(W.Spin(N)->value(), 100000.0);
    }
    W.GenerateGrid(10000, 4000, 2000, 2000);
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QCOMPARE(W.List(3)->sheetModel()->count(), 10u);
    const TCustomMapUnion Last = W.List(3)->sheetModel()->at(9).Object.GetCustomMapUnion();
    QCOMPARE(Last.MaxX - Last.MinX, 2000.0);
    QCOMPARE(Last.MaxY - Last.MinY, 2000.0);
  }

  void IndependentGridOverTheLimit() {
    TWindow W;
    W.GenerateGrid(1000, 500, 500, 250);
    // 10,000 km by 10,000 km in 10 m steps: 10^12 sheets.
    W.Numeric(7)->setValue(1e7);
    W.Numeric(8)->setValue(1e7);
    W.Spin(28)->setValue(10);
    W.Spin(29)->setValue(10);
    W.Generate();
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    QVERIFY2(W.Dialogs->Errors[0].contains(QStringLiteral("图幅数 1,000,000,000,000 超过上限 5,000,000")), qPrintable(W.Dialogs->Errors[0]));
    QCOMPARE(W.Texts(3), QStringList({"1+1", "1+2", "2+1", "2+2"}));
    QCOMPARE(W.Form->results().custom().size(), 2u);
  }

  void ConversionReplacesTheStoredResultOfItsDatum() {
    TWindow W;
    W.SetRect(true, kPoint);
    W.Generate();
    TWindow::Fill(W.List(4), {"J-50-5", "J50D001005", "J-50-5"});
    W.SetPage(3);
    W.Combo(5)->setCurrentIndex(4);  // 1:5万
    W.Generate();
    // The new number yields nothing under "旧-->新", and is named as the
    // command-line tool names it; the old one converts twice.
    QCOMPARE(W.Dialogs->Errors, QStringList({QStringLiteral("J50D001005 不是旧图幅号，没有转换结果")}));
    QCOMPARE(W.Texts(5), QStringList({"J50E001009", "J50E002009", "J50E001010", "J50E002010", "J50E001009",
                                      "J50E002009", "J50E001010", "J50E002010"}));
    QCOMPARE(W.Form->results().standard(TDatum::Beijing1954).size(), 3u);
    QCOMPARE(W.Form->results().standard(TDatum::Beijing1954)[1].size(), 0u);
    QCOMPARE(Flat(W.Form->results().standard(TDatum::Beijing1954)), Records(W.List(5)));
    QCOMPARE(W.Texts(1), QStringList({"J50G003040"}));  // page 0 keeps its own list

    W.Radio(6)->click();  // "新-->旧"
    W.Radio(8)->click();  // "80坐标"
    W.Combo(5)->setCurrentIndex(3);
    W.Generate();
    QCOMPARE(W.Texts(5), QStringList({"J-50-5"}));
    QCOMPARE(Flat(W.Form->results().standard(TDatum::Xian1980)), Records(W.List(5)));
    QCOMPARE(Flat(W.Form->results().standard(TDatum::Beijing1954)).size(), 8u);
  }

  void ConversionWorkedExamples() {
    struct Case {
      QString Source;
      bool OldToNew;
      int Scale;
      QStringList Result;
    };
    const std::vector<Case> Cases = {
        {"J-50-5", true, 3, {"J50D001005"}},
        {"J-50-5", true, 1, {"J50B001001"}},
        {"J-50-5", true, 0, {"J50"}},
        {"J50E001010", false, 4, {"J-50-5-B"}},
        {"J50E001010", false, 2, {"J-50-[2]"}},
        {"J50E001010", false, 6, {"J-50-5-(5)", "J-50-5-(13)", "J-50-5-(21)", "J-50-5-(29)", "J-50-5-(6)",
                                 "J-50-5-(14)", "J-50-5-(22)", "J-50-5-(30)", "J-50-5-(7)", "J-50-5-(15)",
                                 "J-50-5-(23)", "J-50-5-(31)", "J-50-5-(8)", "J-50-5-(16)", "J-50-5-(24)",
                                 "J-50-5-(32)"}},
    };
    TWindow W;
    W.SetPage(3);
    for (const Case& C : Cases) {
      TWindow::Fill(W.List(4), {C.Source});
      W.Radio(C.OldToNew ? 5 : 6)->click();
      W.Combo(5)->setCurrentIndex(C.Scale);
      W.Generate();
      QCOMPARE(W.Texts(5), C.Result);
    }
  }

  void ConversionErrorsAndEmptySource() {
    TWindow W;
    W.SetPage(3);
    TWindow::Fill(W.List(4), {"J-50-5"});
    W.Generate();
    QCOMPARE(W.List(5)->sheetModel()->count(), std::size_t(64));  // the 8 x 8 sheets of 1:1万 in one of 1:10万
    const auto Before = W.Form->results().standard(TDatum::Beijing1954);
    const QStringList BeforeTexts = W.Texts(5);

    TWindow::Fill(W.List(4), {"J-50-5", "J-5X"});
    W.Generate();
    QCOMPARE(W.Dialogs->Errors, QStringList({"'5X' 不是有效的整数"}));
    QCOMPARE(W.Texts(5), BeforeTexts);
    QCOMPARE(W.Form->results().standard(TDatum::Beijing1954), Before);

    TWindow::Fill(W.List(4), {});
    W.Generate();
    QCOMPARE(W.List(5)->sheetModel()->count(), 0u);
    QVERIFY(W.Form->results().standard(TDatum::Beijing1954).empty());
  }

  void ConversionLimitCountsTheWholeList() {
    TWindow W;
    W.SetPage(3);
    // A 1:100万 sheet holds 192 x 192 = 36,864 sheets of 1:5000; 136 of them
    // make 5,013,504, more than the window takes although each one is fine.
    QStringList Sources;
    for (int i = 0; i < 136; ++i) Sources << QStringLiteral("J-50");
    TWindow::Fill(W.List(4), Sources);
    W.Combo(5)->setCurrentIndex(7);
    W.Generate();
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    QVERIFY2(W.Dialogs->Errors[0].contains(QStringLiteral("图幅数 5,013,504 超过上限 5,000,000")), qPrintable(W.Dialogs->Errors[0]));
    QCOMPARE(W.List(5)->sheetModel()->count(), 0u);
    QVERIFY(W.Form->results().standard(TDatum::Beijing1954).empty());
  }

  void SheetsOfPoints() {
    TWindow W;
    W.SetPage(4);
    // Two points in one sheet, and one on the corner of four 1:10万 sheets.
    FillPoints(W.List(6), {{Dms(116, 28, 25), Dms(39, 54, 30)},
                           {Dms(116, 29, 0), Dms(39, 54, 0)},
                           {Dms(116, 30, 0), Dms(40, 0, 0)}});
    W.Combo(7)->setCurrentIndex(3);
    W.Generate();
    QCOMPARE(W.Texts(7), QStringList({"J50D001005", "J50D001005", "K50D012006"}));
    W.Radio(12)->click();
    W.Radio(14)->click();
    W.Generate();
    QCOMPARE(W.Texts(7), QStringList({"J-50-5", "J-50-5", "K-50-138"}));
    QCOMPARE(W.Form->results().standard(TDatum::Xian1980).size(), 3u);
    QCOMPARE(Flat(W.Form->results().standard(TDatum::Xian1980)), Records(W.List(7)));
    QCOMPARE(Flat(W.Form->results().standard(TDatum::Beijing1954)).size(), 3u);  // the first query, with "54坐标系"
    QCOMPARE(Flat(W.Form->results().standard(TDatum::Beijing1954))[2].Name, std::string("K50D012006"));

    // Omitted amounts apply here as well.
    W.Numeric(11)->setValue(100.5);
    W.Numeric(12)->setValue(-20);
    const auto Plain = Records(W.List(7));
    W.Generate();
    const auto Shifted = Records(W.List(7));
    QCOMPARE(Shifted[0].LowerLeft.X, Plain[0].LowerLeft.X - 100.5);
    QCOMPARE(Shifted[0].LowerLeft.Y, Plain[0].LowerLeft.Y + 20);

    FillPoints(W.List(6), {});
    W.Generate();
    QCOMPARE(W.List(7)->sheetModel()->count(), 0u);
    QVERIFY(W.Form->results().standard(TDatum::Xian1980).empty());
  }

  void AboutPageDoesNothing() {
    TWindow W;
    W.SetRect(true, kPoint);
    W.Generate();
    const auto Before = W.Form->results().standard(TDatum::Beijing1954);
    W.SetPage(5);
    // The button is disabled there; the command itself does nothing either.
    W.Form->generate();
    QCOMPARE(W.Form->results().standard(TDatum::Beijing1954), Before);
    QCOMPARE(W.Texts(1), QStringList({"J50G003040"}));
    QCOMPARE(W.Dialogs->Errors, QStringList());
  }
};

VARNOLIX_REGISTER_TEST(TestGenerate);
#include "TestGenerate.moc"
