// Nothing is replaced unasked: before an export or save writes over files
// that exist, one question names every one of them (the .mid beside the
// .mif, each file of a Shapefile's set); "否" leaves every file as it was.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestMain.h"
#include "WindowFixture.h"
#include "ui/FileChooser.h"

using namespace varnolix;

namespace {

QByteArray Bytes(const QString& Path) {
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("<missing>");
}

void Put(const QString& Path, const QByteArray& B) {
  QFile F(Path);
  if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(Path));
  F.write(B);
}

}  // namespace

class TestOverwrite : public QObject {
  Q_OBJECT

 private slots:
  void OneQuestionNamesEveryFileReplaced() {
    struct Case {
      const char* Command;  // the menu entry, or the save button
      QString Chosen;       // the name given in the save dialog
      QStringList Existing; // files there before (earlier versions)
      QStringList Named;    // the files the question names, in its order
    };
    const std::vector<Case> Cases = {
        {"N2", "a.mif", {"a.mif", "a.mid"}, {"a.mif", "a.mid"}},
        {"N2", "a.mif", {"a.mid"}, {"a.mid"}},  // the .mid alone is replaced too
        {"N1", "b.mif", {"b.mif"}, {"b.mif"}},
        {"Shapefile1", "s.shp", {"s.shp", "s.dbf", "s.qix", "t.shp"}, {"s.shp", "s.dbf", "s.qix"}},
        {"Shapefile1", "s.shp", {"s.prj"}, {"s.prj"}},
        {"Excel1", "w.xls", {"w.xls", "w.xlsx"}, {"w.xls"}},
        {"GeoPackage1", "g.gpkg", {"g.gpkg"}, {"g.gpkg"}},
        {"Tab1", "m.tab", {"m.tab", "m.map", "m.dat", "n.tab"}, {"m.tab", "m.dat", "m.map"}},
        {"Excel1", "w.xlsx", {"w.xls", "w.xlsx"}, {"w.xlsx"}},
        {"RzBitBtn2", "p.txt", {"p.txt"}, {"p.txt"}},
        {"N2", "new.mif", {"a.mif"}, {}},  // nothing to replace: no question
    };
    for (const Case& C : Cases) {
      for (const bool Yes : {false, true}) {
        QTemporaryDir Dir;
        TWindow W;
        W.SetRect(true, {Dms(116), Dms(39), Dms(116, 30), Dms(39, 20)});
        W.Generate();
        for (const QString& F : C.Existing) Put(Dir.filePath(F), "earlier " + F.toUtf8());
        W.Dialogs->SaveAnswers.push_back(TDialogs::TSaveAnswer{Dir.filePath(C.Chosen), 0});
        W.Dialogs->QuestionAnswers.push_back(Yes);
        const QString Command = QString::fromLatin1(C.Command);
        if (Command.startsWith(QStringLiteral("Rz")))
          W.Button(Command)->click();
        else
          W.Get<QAction>(Command)->trigger();
        const QByteArray Where = QByteArray(C.Command) + ' ' + C.Existing.join(u',').toUtf8() + (Yes ? " yes" : " no");
        QVERIFY2(W.Dialogs->Errors.isEmpty(), Where + ' ' + W.Dialogs->Errors.join(u'|').toUtf8());
        if (C.Named.isEmpty()) {
          QVERIFY2(W.Dialogs->Questions.isEmpty(), Where);
          QVERIFY2(QFile::exists(Dir.filePath(C.Chosen)), Where);
          continue;
        }
        QStringList Paths;
        for (const QString& F : C.Named) Paths << QDir::toNativeSeparators(Dir.filePath(F));
        QVERIFY2(W.Dialogs->Questions == QStringList{ReplaceQuestion(Paths)}, Where + ' ' + W.Dialogs->Questions.join(u'|').toUtf8());
        for (const QString& F : Paths) QVERIFY2(W.Dialogs->Questions[0].contains(F), Where);
        for (const QString& F : C.Existing) {
          const bool Kept = Bytes(Dir.filePath(F)) == "earlier " + F.toUtf8();
          const bool Replaced = C.Named.contains(F) && Yes;
          QVERIFY2(Kept != Replaced, Where + ' ' + F.toUtf8());
        }
        QVERIFY2(QFile::exists(Dir.filePath(C.Chosen)) == (Yes || C.Existing.contains(C.Chosen)), Where);
      }
    }
  }

  void QuestionTexts() {
    QCOMPARE(ReplaceQuestion({QStringLiteral("/d/a.xls")}), QStringLiteral("文件“/d/a.xls”已存在，要替换它吗？"));
    QCOMPARE(ReplaceQuestion({QStringLiteral("/d/a.mif"), QStringLiteral("/d/a.mid")}),
             QStringLiteral("以下 2 个文件已存在，将一起被替换：\n/d/a.mif\n/d/a.mid\n要替换它们吗？"));
  }
};

VARNOLIX_REGISTER_TEST(TestOverwrite);
#include "TestOverwrite.moc"
