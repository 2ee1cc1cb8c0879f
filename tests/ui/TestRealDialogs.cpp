// The real dialogs behind TDialogs that the file, import and coordinate
// commands use: the two-number dialog PointInputDialog, its form and answers,
// and the save and open dialogs with their filters, default extensions and the
// name they start with.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTranslator>
#include <QTreeView>
#include <QTemporaryDir>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "TestMain.h"
#include "WhenModal.h"
#include "ui/Dialogs.h"
#include "ui/Controls.h"
#include "ui/PointInputDialog.h"
#include "ui/Translations.h"
#include "core/records.h"

using namespace varnolix;

namespace {


NumericField* Field(QWidget* D, int N) { return D->findChild<NumericField*>(QStringLiteral("RzNumericEdit%1").arg(N)); }

// Types Text into a numeric field as a user would.
void Type(NumericField* E, const QString& Text) {
  E->setFocus();
  E->selectAll();
  QTest::keyClicks(E, Text);
}

}  // namespace

class TestInputPoint : public QObject {
  Q_OBJECT

 private slots:
  void Layout() {
    PointInputDialog D;
    D.setup(QStringLiteral("输入"), QStringLiteral("经度"), QStringLiteral("纬度"), {116.5, -39.25});
    QCOMPARE(D.size(), QSize(289, 138));
    QCOMPARE(D.minimumSize(), D.maximumSize());
    QVERIFY(!(D.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(D.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(D.windowTitle(), QStringLiteral("输入"));
    struct Label {
      const char* Name;
      QPoint Pos;
      QString Text;
    };
    for (const Label& L : {Label{"RzLabel1", {16, 32}, QStringLiteral("经度")},
                           Label{"RzLabel2", {16, 64}, QStringLiteral("纬度")}}) {
      auto* W = D.findChild<QLabel*>(QString::fromLatin1(L.Name));
      QVERIFY(W);
      QCOMPARE(W->pos(), L.Pos);
      QCOMPARE(W->width(), 49);
      QCOMPARE(W->text(), L.Text);
      QVERIFY(W->alignment() & Qt::AlignRight);
    }
    for (const auto& [N, Pos] : {std::pair{1, QPoint(72, 24)}, std::pair{2, QPoint(72, 56)}}) {
      NumericField* E = Field(&D, N);
      QVERIFY(E);
      QCOMPARE(E->geometry(), QRect(Pos, QSize(185, 20)));
      QCOMPARE(E->displayFormat(), QStringLiteral(",0.00000;(,0.00000)"));
      QVERIFY(!E->integersOnly());
    }
    QCOMPARE(Field(&D, 1)->formattedText(), QStringLiteral("116.50000"));
    QCOMPARE(Field(&D, 2)->formattedText(), QStringLiteral("(39.25000)"));
    Field(&D, 1)->setValue(39456993.165);
    QCOMPARE(Field(&D, 1)->formattedText(), QStringLiteral("39,456,993.16500"));
    auto* Ok = D.findChild<QPushButton*>(QStringLiteral("RzBitBtn1"));
    auto* Cancel = D.findChild<QPushButton*>(QStringLiteral("RzBitBtn2"));
    QCOMPARE(Ok->text(), QStringLiteral("确定"));
    QCOMPARE(Ok->pos(), QPoint(88, 96));
    QVERIFY(Ok->isDefault());
    QCOMPARE(Cancel->text(), QStringLiteral("取消"));
    QCOMPARE(Cancel->pos(), QPoint(182, 96));
  }

  void OkReturnsTheTypedValues() {
    QWidget Owner;
    TWidgetDialogs Dialogs(&Owner);
    QString Title;
    WhenModal([&Title](QWidget* W) {
      Title = W->windowTitle();
      QCOMPARE(W->findChild<QLabel*>(QStringLiteral("RzLabel1"))->text(), QStringLiteral("X"));
      Type(Field(W, 1), QStringLiteral("456993.165"));
      Type(Field(W, 2), QStringLiteral("4374135.518"));
      W->findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))->click();
    });
    const auto Answer = Dialogs.InputPoint(QStringLiteral("输入"), QStringLiteral("X"), QStringLiteral("Y"), {0, 0});
    QCOMPARE(Title, QStringLiteral("输入"));
    QVERIFY(Answer);
    QCOMPARE((*Answer)[0], 456993.165);
    QCOMPARE((*Answer)[1], 4374135.518);
  }

  void CancelLeavesTheValues() {
    std::array<double, 2> Values{1.5, 2.5};
    for (const char* Button : {"RzBitBtn2", ""}) {  // "取消", then the close box
      WhenModal([Button](QWidget* W) {
        QCOMPARE(Field(W, 1)->value(), 1.5);
        Type(Field(W, 1), QStringLiteral("7"));
        if (*Button) W->findChild<QPushButton*>(QString::fromLatin1(Button))->click();
      });
      QVERIFY(!InputPoint(nullptr, QStringLiteral("输入"), QStringLiteral("经度"), QStringLiteral("纬度"), Values));
      QCOMPARE(Values, (std::array<double, 2>{1.5, 2.5}));
    }
  }
};

class TestFileDialogs : public QObject {
  Q_OBJECT

 private slots:
  void SaveDialogExtensionFollowsTheFilter() {
    QTemporaryDir Dir;
    QWidget Owner;
    TWidgetDialogs Dialogs(&Owner);
    const QString Filter = QStringLiteral("Microsoft Excel 工作簿（*.xls）|*.xls|Excel 工作簿（*.xlsx）|*.xlsx");
    const QString Earlier = Dir.filePath(QStringLiteral("earlier.txt"));
    struct Case {
      int Filter;
      QString Typed, Chosen;
    };
    const std::vector<Case> Cases = {
        {0, QStringLiteral("table"), QStringLiteral("table.xls")},
        {1, QStringLiteral("table"), QStringLiteral("table.xlsx")},
        {1, QStringLiteral("table.dat"), QStringLiteral("table.dat")},
    };
    for (const Case& C : Cases) {
      QStringList Seen;
      WhenModal([&](QWidget* W) {
        auto* D = qobject_cast<QFileDialog*>(W);
        QVERIFY(D);
        // It starts in the folder and with the name chosen last.
        Seen = D->selectedFiles();
        QCOMPARE(D->nameFilters().size(), 2);
        QVERIFY(D->testOption(QFileDialog::DontConfirmOverwrite));
        auto* Types = D->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(Types);
        // Each caption once: no " (*.xls)" after "（*.xls）".
        QVERIFY(D->testOption(QFileDialog::HideNameFilterDetails));
        QCOMPARE(Types->itemText(0), QStringLiteral("Microsoft Excel 工作簿（*.xls）"));
        QCOMPARE(Types->itemText(1), QStringLiteral("Excel 工作簿（*.xlsx）"));
        Types->setCurrentIndex(C.Filter);
        emit Types->activated(C.Filter);
        D->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(C.Typed);
        QMetaObject::invokeMethod(D, "accept");
      });
      const auto Answer = Dialogs.SaveFile(Filter, QStringLiteral("xls"), Earlier);
      QCOMPARE(Seen, QStringList({Earlier}));
      QVERIFY(Answer);
      QCOMPARE(Answer->FileName, Dir.filePath(C.Chosen));
      QCOMPARE(Answer->FilterIndex, C.Filter);
    }
  }

  void OpenDialogStartsWithTheLastName() {
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("points.txt"));
    QFile F(File);
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.close();
    QWidget Owner;
    TWidgetDialogs Dialogs(&Owner);
    QStringList Seen;
    WhenModal([&Seen](QWidget* W) {
      auto* D = qobject_cast<QFileDialog*>(W);
      QVERIFY(D);
      Seen = D->selectedFiles();
      QVERIFY(D->testOption(QFileDialog::HideNameFilterDetails));
      QMetaObject::invokeMethod(D, "accept");
    });
    QCOMPARE(Dialogs.OpenFile(QStringLiteral("文本文件（*.txt）|*.txt"), File), std::optional<QString>(File));
    QCOMPARE(Seen, QStringList({File}));
    WhenModal([](QWidget* W) { qobject_cast<QDialog*>(W)->reject(); });
    QCOMPARE(Dialogs.OpenFile(QStringLiteral("文本文件（*.txt）|*.txt"), File), std::optional<QString>());
  }

  // Every text of the open and save dialogs is Chinese, the columns of the
  // files included, whatever the locale the tests run in (German): the only
  // Latin words left are the names of the files and the filter's pattern.
  void EveryTextIsChinese() {
    QTranslator* Translator = InstallToolkitTranslations(*qApp);
    QVERIFY2(Translator, "qtbase_zh_CN.qm is missing (qt6-translations-l10n)");
    QTemporaryDir Dir;
    QFile F(Dir.filePath(QStringLiteral("sheets.txt")));
    QVERIFY(F.open(QIODevice::WriteOnly) && F.write(QByteArray(3000, 'x')) == 3000);
    F.close();
    QVERIFY(QDir(Dir.path()).mkdir(QStringLiteral("folder")));
    QWidget Owner;
    TWidgetDialogs Dialogs(&Owner);
    for (const bool Save : {false, true}) {
      QStringList Texts;
      WhenModal([&](QWidget* W) {
        auto* D = qobject_cast<QFileDialog*>(W);
        QVERIFY(D);
        Texts << D->windowTitle();
        for (QWidget* C : D->findChildren<QWidget*>()) {
          if (!C->isVisible()) continue;
          Texts << C->toolTip() << C->accessibleName();
          if (auto* L = qobject_cast<QLabel*>(C)) Texts << L->text();
          if (auto* B = qobject_cast<QAbstractButton*>(C)) Texts << B->text();
        }
        auto* Tree = D->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(Tree);
        QAbstractItemModel* M = Tree->model();
        // The folder's rows arrive from the file system model's thread.
        QTRY_COMPARE(M->rowCount(Tree->rootIndex()), 2);
        for (int C = 0; C < M->columnCount(Tree->rootIndex()); ++C) {
          Texts << M->headerData(C, Qt::Horizontal).toString();
          for (int R = 0; R < 2; ++R) Texts << M->index(R, C, Tree->rootIndex()).data().toString();
        }
        // The menu of the file list.
        QTimer::singleShot(50, [&Texts] {
          if (auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* A : Menu->actions()) Texts << A->text();
            Menu->close();
          }
        });
        emit Tree->customContextMenuRequested(QPoint(5, 5));
        D->reject();
      });
      if (Save)
        Dialogs.SaveFile(QStringLiteral("文本文件（*.txt）|*.txt"), QStringLiteral("txt"), Dir.filePath(QStringLiteral("x.txt")));
      else
        Dialogs.OpenFile(QStringLiteral("文本文件（*.txt）|*.txt"), Dir.filePath(QStringLiteral("sheets.txt")));
      const QString Folder = QDir(Dir.path()).dirName();
      const QRegularExpression Word(QStringLiteral("[A-Za-z]{2,}"));
      QStringList Latin;
      for (QString T : Texts) {
        for (const QString& Allowed : {QStringLiteral("sheets.txt"), QStringLiteral("folder"), QStringLiteral("x.txt"),
                                       QStringLiteral("*.txt"), QStringLiteral("TXT"), QStringLiteral("KB"), Folder,
                                       QDir::homePath(), QDir::home().dirName(), Dir.path()})
          T.remove(Allowed);
        if (T.contains(Word)) Latin << T;
      }
      QVERIFY2(Texts.size() > 30, qPrintable(Texts.join(QLatin1Char('|'))));
      QVERIFY2(Latin.isEmpty(), qPrintable(Latin.join(QLatin1Char('|'))));
    }
    QCoreApplication::removeTranslator(Translator);
    delete Translator;
  }

  void FilterExtensions() {
    const QString Filter = QStringLiteral("Microsoft Excel 工作簿（*.xls）|*.xls|Excel 工作簿（*.xlsx）|*.xlsx");
    QCOMPARE(FilterExtension(Filter, 0), QStringLiteral("xls"));
    QCOMPARE(FilterExtension(Filter, 1), QStringLiteral("xlsx"));
    QCOMPARE(FilterExtension(Filter, 2), QString());
    QCOMPARE(FilterExtension(QStringLiteral("所有文件|*.*"), 0), QString());
    QCOMPARE(WithDefaultExtension(QStringLiteral("/a.b/c"), QStringLiteral("mif")), QStringLiteral("/a.b/c.mif"));
    QCOMPARE(WithDefaultExtension(QStringLiteral("/a/c.txt"), QStringLiteral("mif")), QStringLiteral("/a/c.txt"));
    QCOMPARE(WithDefaultExtension(QStringLiteral("/a/c"), QString()), QStringLiteral("/a/c"));
  }
};

// Every dialog of the window opens centred on it, wherever the window stands.
class TestDialogPlacement : public QObject {
  Q_OBJECT

 private slots:
  void DialogsAreCentredOnTheMainWindow() {
    QWidget Owner;
    Owner.setFixedSize(614, 418);
    Owner.move(37, 53);
    Owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Owner));
    TWidgetDialogs Dialogs(&Owner);
    const std::vector<std::pair<const char*, std::function<void()>>> Cases = {
        {"error", [&] { Dialogs.Error(QStringLiteral("错误的数据")); }},
        {"question", [&] { Dialogs.Question(QStringLiteral("真的要删除选中的数据吗？")); }},
        {"text", [&] { Dialogs.InputString(QStringLiteral("查找"), QStringLiteral("请输入要查找的数据"), QString()); }},
        {"point", [&] { Dialogs.InputPoint(QStringLiteral("输入"), QStringLiteral("X"), QStringLiteral("Y"), {0, 0}); }},
        {"information", [&] { Dialogs.ShowStandardInformation(TStandardMapUnion{}); }},
        {"open", [&] { Dialogs.OpenFile(QStringLiteral("文本文件（*.txt）|*.txt"), QString()); }},
        {"save", [&] { Dialogs.SaveFile(QStringLiteral("文本文件（*.txt）|*.txt"), QStringLiteral("txt"), QString()); }},
    };
    for (const auto& [Name, Open] : Cases) {
      QPoint Centre;
      WhenModal([&Centre](QWidget* W) {
        QTest::qWait(20);  // the second placement, once the frame is known
        Centre = W->frameGeometry().center();
        W->close();
      });
      Open();
      const QPoint Want = Owner.frameGeometry().center();
      QVERIFY2((Centre - Want).manhattanLength() <= 2,
               qPrintable(QStringLiteral("%1: (%2, %3) instead of (%4, %5)")
                              .arg(QLatin1String(Name))
                              .arg(Centre.x())
                              .arg(Centre.y())
                              .arg(Want.x())
                              .arg(Want.y())));
    }
  }
};

// The progress dialog of long work: modal, with its bar and 取消.
class TestProgressDialog : public QObject {
  Q_OBJECT

 private slots:
  void ShowsHowFarAndTellsOfACancel() {
    QWidget Owner;
    Owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Owner));
    TWidgetDialogs Dialogs(&Owner);
    {
      const auto View = Dialogs.Progress(QStringLiteral("正在导出 MIF 文件……"), 1000);
      auto* D = Owner.findChild<QProgressDialog*>();
      QVERIFY(D && D->isVisible() && D->isModal());
      QPushButton* Cancel = nullptr;
      for (QPushButton* B : D->findChildren<QPushButton*>())
        if (B->text() == QStringLiteral("取消") && B->isVisible()) Cancel = B;
      QVERIFY(Cancel);
      View->SetValue(500);
      QCOMPARE(D->value(), 500);
      QVERIFY(!View->Cancelled());
      Cancel->click();
      QVERIFY(View->Cancelled());
    }
  }
};

VARNOLIX_REGISTER_TEST(TestInputPoint);
VARNOLIX_REGISTER_TEST(TestProgressDialog);
VARNOLIX_REGISTER_TEST(TestDialogPlacement);
VARNOLIX_REGISTER_TEST(TestFileDialogs);
#include "TestRealDialogs.moc"
