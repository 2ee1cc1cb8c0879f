// Square sheets (正方形分幅) as a naming choice of the independent grid page.
#include <QCheckBox>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include "TestMain.h"
#include "WindowFixture.h"

using namespace varnolix;

namespace {

QComboBox* SquareScale(const TWindow& W) { return W.Get<QComboBox>(QStringLiteral("SquareScale")); }
QCheckBox* KeepPrefix(const TWindow& W) { return W.Get<QCheckBox>(QStringLiteral("KeepZonePrefix")); }

}  // namespace

class TestSquareSheets : public QObject {
  Q_OBJECT

 private slots:
  void ChoosingSquareSheetsFixesStepsAndNames() {
    TWindow W;
    W.SetPage(2);
    QCOMPARE(W.SquareSheets()->text(), QStringLiteral("正方形分幅"));
    QCOMPARE(W.SquareSheets()->parentWidget(), W.Radio(9)->parentWidget());
    QVERIFY(!W.SquareSheets()->isChecked());
    QVERIFY(!SquareScale(W)->isEnabled() && !KeepPrefix(W)->isEnabled());
    QStringList Items;
    for (int i = 0; i < SquareScale(W)->count(); ++i) Items << SquareScale(W)->itemText(i);
    QCOMPARE(Items, QStringList({"1:5000", "1:2000", "1:1000", "1:500"}));

    W.SquareSheets()->click();
    QVERIFY(SquareScale(W)->isEnabled() && KeepPrefix(W)->isEnabled());
    QVERIFY(!KeepPrefix(W)->isChecked());
    // The steps are the sheet's side and take no input; the pattern and the
    // start numbers are not used.
    const std::vector<std::pair<int, double>> Sides = {{0, 2000}, {1, 1000}, {2, 500}, {3, 250}};
    for (const auto& [Item, Side] : Sides) {
      SquareScale(W)->setCurrentIndex(Item);
      QCOMPARE(W.Spin(28)->value(), Side);
      QCOMPARE(W.Spin(29)->value(), Side);
    }
    for (int F : {28, 29, 30, 31}) QVERIFY(!W.Spin(F)->isEnabled());
    QVERIFY(!W.Get<QLineEdit>(QStringLiteral("RzEdit1"))->isEnabled());

    // Back to row and column naming: everything takes input again.
    W.Radio(9)->click();
    for (int F : {28, 29, 30, 31}) QVERIFY(W.Spin(F)->isEnabled());
    QVERIFY(W.Get<QLineEdit>(QStringLiteral("RzEdit1"))->isEnabled());
    QCOMPARE(W.Get<QLineEdit>(QStringLiteral("RzEdit1"))->text(), QStringLiteral("[ROW]+[COL]"));
    QVERIFY(!SquareScale(W)->isEnabled() && !KeepPrefix(W)->isEnabled());
  }

  void GeneratesTheSheetsNamedByTheirSouthWestCorner() {
    struct Case {
      int Item;  // 1:5000, 1:2000, 1:1000, 1:500
      bool Keep;
      double MinX, MinY, MaxX, MaxY;  // easting, northing (m)
      QStringList Names;
      double FirstMinX, FirstMinY, Side;
    };
    const std::vector<Case> Cases = {
        {0, false, 617400, 3598000, 617600, 3598100, {"3598-616"}, 616000, 3598000, 2000},
        {1, false, 617400, 3597900, 618600, 3598100,
         {"3597.0-617.0", "3597.0-618.0", "3598.0-617.0", "3598.0-618.0"}, 617000, 3597000, 1000},
        {2, false, 617400, 3598000, 617600, 3598100, {"3598.0-617.0", "3598.0-617.5"}, 617000, 3598000, 500},
        {3, false, 617480, 3598010, 617520, 3598020, {"3598.00-617.25", "3598.00-617.50"}, 617250, 3598000, 250},
        {3, true, 39617480, 3598010, 39617520, 3598020, {"3598.00-39617.25", "3598.00-39617.50"}, 39617250, 3598000,
         250},
    };
    for (const Case& C : Cases) {
      TWindow W;
      W.SetPage(2);
      W.SquareSheets()->click();
      SquareScale(W)->setCurrentIndex(C.Item);
      KeepPrefix(W)->setChecked(C.Keep);
      W.SetPlaneRange(C.MinX, C.MinY, C.MaxX, C.MaxY);
      W.Generate();
      const QByteArray Tag = C.Names.join(u' ').toUtf8();
      QVERIFY2(W.Dialogs->Errors.isEmpty(), Tag);
      QCOMPARE(W.Texts(3), C.Names);
      const TCustomMapUnions& R = W.Form->results().custom();
      const TCustomMapUnion& First = R.front().front();
      QCOMPARE(First, (TCustomMapUnion{First.Name, C.FirstMinX, C.FirstMinY, C.FirstMinX + C.Side, C.FirstMinY + C.Side}));
    }
  }

  void TheChoiceIsKeptFromOneRunToTheNext() {
    QTemporaryDir Dir;
    QSettings Settings(Dir.filePath(QStringLiteral("varnolix.ini")), QSettings::IniFormat);
    {
      TWindow W;
      W.Form->keepInputsIn(&Settings);
      W.SquareSheets()->click();
      SquareScale(W)->setCurrentIndex(3);
      KeepPrefix(W)->setChecked(true);
      // A large scale of a datum page's list, offered by the new standard.
      W.Get<QComboBox>(QStringLiteral("Scale"))->setCurrentIndex(10);
      W.Form->close();
    }
    TWindow R;
    R.Form->keepInputsIn(&Settings);
    QVERIFY(R.SquareSheets()->isChecked());
    QCOMPARE(SquareScale(R)->currentText(), QStringLiteral("1:500"));
    QVERIFY(KeepPrefix(R)->isChecked() && KeepPrefix(R)->isEnabled());
    QCOMPARE(R.Spin(28)->value(), 250.0);
    QVERIFY(!R.Spin(28)->isEnabled());
    QCOMPARE(R.Get<QComboBox>(QStringLiteral("Scale"))->currentText(), QStringLiteral("1:500"));
  }

  void ABadRangeChangesNothing() {
    TWindow W;
    W.GenerateGrid(1000, 800, 500, 400);
    const QStringList Before = W.Texts(3);
    QCOMPARE(Before.size(), 4);
    W.SquareSheets()->click();
    W.SetPlaneRange(1000, 0, 0, 0);  // maximum below its minimum
    W.Generate();
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    QCOMPARE(W.Texts(3), Before);
    QCOMPARE(W.Form->results().custom().size(), 2u);
  }
};

VARNOLIX_REGISTER_TEST(TestSquareSheets);
#include "TestSquareSheets.moc"
