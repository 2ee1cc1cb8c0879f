// The two dialogs and the real TDialogs: layouts, fields and answers.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <functional>

#include "TestMain.h"
#include "WhenModal.h"
#include "ui/Dialogs.h"
#include "ui/Controls.h"
#include "ui/Translations.h"
#include "ui/TextInputDialog.h"
#include "ui/SheetInfoDialog.h"

using namespace varnolix;

namespace {


NumericField* Field(QWidget* Dialog, int N) {
  return Dialog->findChild<NumericField*>(QStringLiteral("RzNumericEdit%1").arg(N));
}

}  // namespace

class TestDialogs : public QObject {
  Q_OBJECT

 private slots:
  void InputStringLayout() {
    TextInputDialog D;
    D.setup(QStringLiteral("新增"), QStringLiteral("请输入图幅号"), QStringLiteral("J50"));
    QCOMPARE(D.size(), QSize(292, 125));
    QCOMPARE(D.minimumSize(), D.maximumSize());
    QCOMPARE(D.windowTitle(), QStringLiteral("新增"));
    auto* Prompt = D.findChild<QLabel*>(QStringLiteral("RzLabel1"));
    auto* Edit = D.findChild<QLineEdit*>(QStringLiteral("RzEdit1"));
    QCOMPARE(Prompt->text(), QStringLiteral("请输入图幅号"));
    QCOMPARE(Prompt->pos(), QPoint(24, 16));
    QCOMPARE(Edit->geometry(), QRect(48, 40, 209, 21));
    QCOMPARE(Edit->text(), QStringLiteral("J50"));
    auto* Ok = D.findChild<QPushButton*>(QStringLiteral("RzBitBtn1"));
    auto* Cancel = D.findChild<QPushButton*>(QStringLiteral("RzBitBtn2"));
    QCOMPARE(Ok->text(), QStringLiteral("确定"));
    QCOMPARE(Ok->pos(), QPoint(88, 80));
    QVERIFY(Ok->isDefault());
    QCOMPARE(Cancel->text(), QStringLiteral("取消"));
    QCOMPARE(Cancel->pos(), QPoint(182, 80));
    QVERIFY(!(D.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(D.windowFlags() & Qt::WindowMaximizeButtonHint));
  }

  // A prompt of two long lines (the area file without a coordinate system)
  // is shown whole: the label holds every line of it, and the field and
  // buttons stay below it inside the dialog.
  void InputStringLongPromptIsShownWhole() {
    const QString Long = QStringLiteral(
        "文件没有坐标系。请输入 EPSG 代码（如 EPSG:4549），\n或 plane（本页坐标系、中央经度的高斯-克吕格平面）：");
    TextInputDialog D;
    D.setup(QStringLiteral("范围文件的坐标系"), Long, QString());
    auto* Prompt = D.findChild<QLabel*>(QStringLiteral("RzLabel1"));
    auto* Edit = D.findChild<QLineEdit*>(QStringLiteral("RzEdit1"));
    auto* Ok = D.findChild<QPushButton*>(QStringLiteral("RzBitBtn1"));
    auto* Cancel = D.findChild<QPushButton*>(QStringLiteral("RzBitBtn2"));
    const QSize Needed =
        Prompt->fontMetrics().boundingRect(QRect(0, 0, Prompt->width(), 10000), Qt::TextWordWrap, Long).size();
    QVERIFY2(Needed.width() <= Prompt->width() && Needed.height() <= Prompt->height(),
             qPrintable(QStringLiteral("%1x%2 in %3x%4")
                            .arg(Needed.width()).arg(Needed.height()).arg(Prompt->width()).arg(Prompt->height())));
    QVERIFY(Prompt->fontMetrics().boundingRect(QRect(0, 0, Prompt->width(), 10000), Qt::TextWordWrap, Long).height() >=
            2 * Prompt->fontMetrics().height());
    QVERIFY(Edit->geometry().top() > Prompt->geometry().bottom());
    QVERIFY(Ok->geometry().top() > Edit->geometry().bottom());
    for (QWidget* W : std::initializer_list<QWidget*>{Prompt, Edit, Ok, Cancel})
      QVERIFY2(D.rect().contains(W->geometry()), qPrintable(W->objectName()));
    QCOMPARE(D.minimumSize(), D.maximumSize());
  }

  void InputStringAnswers() {
    struct Case {
      QString Typed;
      Qt::Key Key;  // Enter accepts, Escape cancels
      bool Accepted;
      QString Value;
    };
    const std::vector<Case> Cases = {{"J50G003040", Qt::Key_Return, true, "J50G003040"},
                                     {"", Qt::Key_Return, true, ""},
                                     {"J49", Qt::Key_Escape, false, "old"}};
    for (const Case& C : Cases) {
      QString Value = QStringLiteral("old");
      WhenModal([&](QWidget* W) {
        auto* Edit = W->findChild<QLineEdit*>(QStringLiteral("RzEdit1"));
        QCOMPARE(Edit->text(), QStringLiteral("old"));
        QVERIFY(Edit->hasFocus());
        Edit->clear();
        QTest::keyClicks(Edit, C.Typed);
        QTest::keyClick(Edit, C.Key);
      });
      const bool Accepted = InputString(nullptr, QStringLiteral("查找"), QStringLiteral("请输入要查找的数据"), Value);
      QCOMPARE(Accepted, C.Accepted);
      QCOMPARE(Value, C.Value);
    }
  }

  void InformationLayout() {
    SheetInfoDialog D;
    QCOMPARE(D.size(), QSize(404, 299));
    QCOMPARE(D.minimumSize(), D.maximumSize());
    QCOMPARE(D.windowTitle(), QStringLiteral("图幅信息"));
    QVERIFY(D.windowFlags() & Qt::WindowMinimizeButtonHint);
    auto* Tabs = D.findChild<QTabWidget*>(QStringLiteral("RzPageControl1"));
    QCOMPARE(Tabs->count(), 2);
    QCOMPARE(Tabs->tabText(0), QStringLiteral("经纬度 "));
    QCOMPARE(Tabs->tabText(1), QStringLiteral("坐标  "));
    QCOMPARE(Tabs->currentIndex(), 0);
    QCOMPARE(Tabs->geometry(), QRect(0, 0, 404, 263));
    auto* Back = D.findChild<QPushButton*>(QStringLiteral("RzBitBtn1"));
    QCOMPARE(Back->text(), QStringLiteral("返回"));
    QCOMPARE(Back->pos(), QPoint(312, 1));
    QCOMPARE(Back->parentWidget()->geometry(), QRect(0, 263, 404, 36));
    QCOMPARE(D.findChild<QLineEdit*>(QStringLiteral("RzEdit1"))->width(), 314);
    // Degrees and minutes, seconds, plane coordinates.
    for (int N = 1; N <= 20; ++N) {
      const QString Expected = N > 12            ? QStringLiteral(",0.00000;(,0.0000)")
                               : N % 3 == 0     ? QStringLiteral(",0.000;(,0.000)")
                                                : QStringLiteral(",0;(,0)");
      QCOMPARE(Field(&D, N)->displayFormat(), Expected);
    }
    // The corner groups, top to bottom, and the fields in them.
    const QStringList Titles = {"左上角", "左下角", "右上角", "右下角"};
    const std::vector<int> FirstFields = {15, 13, 17, 19};
    for (int i = 0; i < 4; ++i) {
      auto* Box = qobject_cast<QGroupBox*>(Field(&D, FirstFields[static_cast<std::size_t>(i)])->parentWidget());
      QVERIFY(Box);
      QCOMPARE(Box->title(), Titles[i]);
      QCOMPARE(Field(&D, FirstFields[static_cast<std::size_t>(i)] + 1)->parentWidget(), Box);
    }
  }

  void InformationOfAStandardSheet() {
    TStandardMapUnion S;
    S.Name = "J50G003040";
    S.MinLon = {116, 26, 15};
    S.MinLat = {39, 52, 30};
    S.MaxLon = {116, 30, 0};
    S.MaxLat = {39, 55, 0};
    S.UpperLeft = {39445514.125, 4420000.5};
    S.UpperRight = {39450855.25, 4419900.75};
    S.LowerRight = {39450900, 4415300};
    S.LowerLeft = {-39445600.123456, 4415400};
    SheetInfoDialog D;
    D.showStandard(S);
    QCOMPARE(D.findChild<QLineEdit*>(QStringLiteral("RzEdit1"))->text(), QStringLiteral("J50G003040"));
    const std::vector<double> Angles = {116, 26, 15, 39, 52, 30, 116, 30, 0, 39, 55, 0};
    for (int N = 1; N <= 12; ++N) QCOMPARE(Field(&D, N)->value(), Angles[static_cast<std::size_t>(N - 1)]);
    QCOMPARE(Field(&D, 3)->text(), QStringLiteral("15.000"));
    QCOMPARE(Field(&D, 15)->value(), S.UpperLeft.X);
    QCOMPARE(Field(&D, 16)->value(), S.UpperLeft.Y);
    QCOMPARE(Field(&D, 13)->value(), S.LowerLeft.X);
    QCOMPARE(Field(&D, 14)->value(), S.LowerLeft.Y);
    QCOMPARE(Field(&D, 17)->value(), S.UpperRight.X);
    QCOMPARE(Field(&D, 18)->value(), S.UpperRight.Y);
    QCOMPARE(Field(&D, 19)->value(), S.LowerRight.X);
    QCOMPARE(Field(&D, 20)->value(), S.LowerRight.Y);
    QCOMPARE(Field(&D, 15)->text(), QStringLiteral("39,445,514.12500"));
    QCOMPARE(Field(&D, 13)->text(), QStringLiteral("(39,445,600.1235)"));
  }

  void InformationOfAGridSheet() {
    SheetInfoDialog D;
    D.showStandard(TStandardMapUnion{"X", {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {}, {}, {}, {}});
    D.showCustom(TCustomMapUnion{"1+2", 500, 0, 1000, 250});
    QCOMPARE(D.findChild<QLineEdit*>(QStringLiteral("RzEdit1"))->text(), QStringLiteral("1+2"));
    for (int N = 1; N <= 12; ++N) QCOMPARE(Field(&D, N)->value(), 0.0);
    const std::vector<std::pair<int, double>> Corners = {{15, 500}, {16, 250}, {13, 500}, {14, 0},
                                                         {17, 1000}, {18, 250}, {19, 1000}, {20, 0}};
    for (const auto& [N, V] : Corners) QCOMPARE(Field(&D, N)->value(), V);
  }

  void MessageBoxes() {
    QWidget Owner;
    TWidgetDialogs Dialogs(&Owner);
    WhenModal([](QWidget* W) {
      auto* Box = qobject_cast<QMessageBox*>(W);
      QVERIFY(Box);
      QCOMPARE(Box->windowTitle(), QStringLiteral("错误"));
      QCOMPARE(Box->icon(), QMessageBox::Critical);
      QCOMPARE(Box->text(), QStringLiteral("图副格式不符合规定！"));
      Box->button(QMessageBox::Ok)->click();
    });
    Dialogs.Error(QStringLiteral("图副格式不符合规定！"));

    for (const auto Answer : {QMessageBox::Yes, QMessageBox::No}) {
      WhenModal([Answer](QWidget* W) {
        auto* Box = qobject_cast<QMessageBox*>(W);
        QVERIFY(Box);
        QCOMPARE(Box->windowTitle(), QStringLiteral("确认"));
        QCOMPARE(Box->icon(), QMessageBox::Question);
        QCOMPARE(Box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        Box->button(Answer)->click();
      });
      QCOMPARE(Dialogs.Question(QStringLiteral("真的要删除选中的数据吗？")), Answer == QMessageBox::Yes);
    }
  }

  // The toolkit's own texts follow the window's language: the question box
  // answers with 是 and 否, not Yes and No.
  void ToolkitTextsAreChinese() {
    QTranslator* Translator = InstallToolkitTranslations(*qApp);
    QVERIFY2(Translator, "qtbase_zh_CN.qm is missing (qt6-translations-l10n)");
    QWidget Owner;
    TWidgetDialogs Dialogs(&Owner);
    QString Yes, No;
    WhenModal([&](QWidget* W) {
      auto* Box = qobject_cast<QMessageBox*>(W);
      QVERIFY(Box);
      Yes = Box->button(QMessageBox::Yes)->text();
      No = Box->button(QMessageBox::No)->text();
      Box->button(QMessageBox::No)->click();
    });
    Dialogs.Question(QStringLiteral("真的要删除选中的数据吗？"));
    QCoreApplication::removeTranslator(Translator);
    delete Translator;
    QVERIFY2(Yes.startsWith(QStringLiteral("是")), qPrintable(Yes));
    QVERIFY2(No.startsWith(QStringLiteral("否")), qPrintable(No));
  }

  void RealInformationDialogIsModal() {
    QWidget Owner;
    TWidgetDialogs Dialogs(&Owner);
    QString Seen;
    WhenModal([&Seen](QWidget* W) {
      Seen = W->findChild<QLineEdit*>(QStringLiteral("RzEdit1"))->text();
      W->findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))->click();
    });
    Dialogs.ShowCustomInformation(TCustomMapUnion{"R1", 0, 0, 1, 1});
    QCOMPARE(Seen, QStringLiteral("R1"));
  }

  void FileFilters() {
    QCOMPARE(QtFileFilter(QStringLiteral("文本文件（*.txt）|*.txt")), QStringLiteral("文本文件（*.txt） (*.txt)"));
    QCOMPARE(QtFileFilter(QStringLiteral("MIF (*.mif)|*.mif|所有文件|*.*")),
             QStringLiteral("MIF (*.mif);;所有文件 (*.*)"));
    QCOMPARE(QtFileFilter(QString()), QString());
  }
};

VARNOLIX_REGISTER_TEST(TestDialogs);
#include "TestDialogs.moc"
