// The window's file, import, export and coordinate commands, driven through
// its buttons and menu items with scripted dialogs. Files are read back with
// readers we did not write: raw bytes, ogrinfo for MIF/MID, xlrd for .xls and
// openpyxl for .xlsx.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "TestMain.h"
#include "WindowFixture.h"
#include "core/angles.h"
#include "io/formats/workbook_export.h"

using namespace varnolix;

namespace {

QByteArray ReadBytes(const QString& Path) {
  QFile F(Path);
  if (!F.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return F.readAll();
}

void WriteBytes(const QString& Path, const QByteArray& Bytes) {
  QFile F(Path);
  if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(Path));
  F.write(Bytes);
}

std::vector<TStandardMapUnion> Flat(const TStandardMapUnions& Rows) {
  std::vector<TStandardMapUnion> Out;
  for (const auto& Row : Rows) Out.insert(Out.end(), Row.begin(), Row.end());
  return Out;
}

QStringList NamesOf(const TStandardMapUnions& Rows) {
  QStringList Out;
  for (const TStandardMapUnion& S : Flat(Rows)) Out << QString::fromStdString(S.Name);
  return Out;
}

QStringList NamesOf(const TCustomMapUnions& Rows) {
  QStringList Out;
  for (const auto& Row : Rows)
    for (const TCustomMapUnion& S : Row) Out << QString::fromStdString(S.Name);
  return Out;
}

TDMS SpinDMS(const TWindow& W, int Deg, int Min, int Sec) {
  return TDMS{W.Spin(Deg)->value(), W.Spin(Min)->value(), W.Spin(Sec)->value()};
}

QAction* Action(const TWindow& W, const QString& Name) { return W.Get<QAction>(Name); }

// What ogrinfo reads from a .mif/.mid pair.
struct TOgr {
  QString Output;
  int Status = -1;
  int FeatureCount = -1;
  QStringList Names;
};

TOgr ReadMif(const QString& Path) {
  QProcess P;
  P.setProcessChannelMode(QProcess::MergedChannels);
  P.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), Path});
  TOgr R;
  if (!P.waitForFinished(60000)) return R;
  R.Output = QString::fromUtf8(P.readAll());
  R.Status = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
  const QRegularExpressionMatch Count = QRegularExpression(QStringLiteral("Feature Count: (\\d+)")).match(R.Output);
  if (Count.hasMatch()) R.FeatureCount = Count.captured(1).toInt();
  QRegularExpressionMatchIterator It =
      QRegularExpression(QStringLiteral("  图幅号 \\(String\\) = ([^\\n]*)")).globalMatch(R.Output);
  while (It.hasNext()) R.Names << It.next().captured(1);
  return R;
}

// Dumps the first worksheet's rows and merged ranges as JSON: xlrd for .xls,
// openpyxl for .xlsx (the kind is told, not guessed from the name).
constexpr const char* kDumpWorkbook = R"PY(
import json, sys
path, kind = sys.argv[1], sys.argv[2]
if kind == 'xlsx':
    import openpyxl
    ws = openpyxl.load_workbook(path).worksheets[0]
    rows = [[c.value for c in r] for r in ws.iter_rows()]
    merged = sorted(str(m) for m in ws.merged_cells.ranges)
else:
    import xlrd
    sh = xlrd.open_workbook(path, formatting_info=True).sheet_by_index(0)
    rows = [sh.row_values(r) for r in range(sh.nrows)]
    merged = sorted('%s%d:%s%d' % (chr(65 + c0), r0 + 1, chr(64 + c1), r1) for r0, r1, c0, c1 in sh.merged_cells)
print(json.dumps({'rows': rows, 'merged': merged}, ensure_ascii=False))
)PY";

struct TWorkbookRead {
  QString Error;
  QJsonArray Rows;
  QStringList Merged;
};

TWorkbookRead ReadWorkbook(const QString& Path, TWorkbookKind Kind) {
  TWorkbookRead R;
  QProcess P;
  P.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"), QString::fromUtf8(kDumpWorkbook), Path,
           Kind == TWorkbookKind::Xlsx ? QStringLiteral("xlsx") : QStringLiteral("xls")});
  if (!P.waitForFinished(60000) || P.exitCode() != 0) {
    R.Error = QString::fromUtf8(P.readAllStandardError());
    return R;
  }
  const QJsonObject O = QJsonDocument::fromJson(P.readAllStandardOutput()).object();
  R.Rows = O.value(QStringLiteral("rows")).toArray();
  for (const QJsonValue V : O.value(QStringLiteral("merged")).toArray()) R.Merged << V.toString();
  return R;
}

// The workbook holds Title over its header's columns, the header and one row
// per sheet with the sheet's values; xlrd gives the doubles exactly,
// openpyxl the 16 significant digits libxlsxwriter writes.
void CheckStandardWorkbook(const QString& Path, TWorkbookKind Kind, std::string_view Title,
                           const TStandardMapUnions& Expected) {
  const QByteArray Magic = ReadBytes(Path).left(4);
  QCOMPARE(Magic, Kind == TWorkbookKind::Xls ? QByteArray("\xD0\xCF\x11\xE0") : QByteArray("PK\x03\x04"));
  const TWorkbookRead R = ReadWorkbook(Path, Kind);
  QVERIFY2(R.Error.isEmpty(), qPrintable(R.Error));
  QCOMPARE(R.Merged, QStringList({QStringLiteral("A1:M1")}));
  const std::vector<TStandardMapUnion> Sheets = Flat(Expected);
  QCOMPARE(R.Rows.size(), static_cast<qsizetype>(Sheets.size() + 2));
  QCOMPARE(R.Rows[0].toArray()[0].toString(), QString::fromUtf8(Title.data(), static_cast<qsizetype>(Title.size())));
  QStringList Header;
  for (const QJsonValue V : R.Rows[1].toArray()) Header << V.toString();
  QCOMPARE(Header.join(u','), QString::fromUtf8(kXlsStandardHeader.data()));
  for (std::size_t i = 0; i < Sheets.size(); ++i) {
    const TStandardMapUnion& S = Sheets[i];
    const QJsonArray Row = R.Rows[static_cast<qsizetype>(i + 2)].toArray();
    QCOMPARE(Row[0].toString(), QString::fromStdString(S.Name));
    const double Want[] = {DMSToDegrees(S.MinLon), DMSToDegrees(S.MinLat), DMSToDegrees(S.MaxLon),
                           DMSToDegrees(S.MaxLat), S.UpperLeft.X,         S.UpperLeft.Y,
                           S.UpperRight.X,         S.UpperRight.Y,        S.LowerRight.X,
                           S.LowerRight.Y,         S.LowerLeft.X,         S.LowerLeft.Y};
    for (int c = 0; c < 12; ++c) {
      const double Got = Row[c + 1].toDouble();
      const double W = Want[c];
      if (Kind == TWorkbookKind::Xls)
        QCOMPARE(Got, W);
      else
        QVERIFY2(std::abs(Got - W) <= 1e-14 * std::max(1.0, std::abs(W)), qPrintable(QString::number(Got, 'g', 17)));
    }
  }
}

void CheckCustomWorkbook(const QString& Path, TWorkbookKind Kind, const TCustomMapUnions& Expected) {
  const TWorkbookRead R = ReadWorkbook(Path, Kind);
  QVERIFY2(R.Error.isEmpty(), qPrintable(R.Error));
  QCOMPARE(R.Merged, QStringList({QStringLiteral("A1:E1")}));
  QCOMPARE(R.Rows[0].toArray()[0].toString(), QString::fromUtf8(kXlsTitleCustom.data()));
  QStringList Header;
  for (const QJsonValue V : R.Rows[1].toArray()) Header << V.toString();
  QCOMPARE(Header.join(u','), QString::fromUtf8(kXlsCustomHeader.data()));
  qsizetype r = 2;
  for (const auto& Row : Expected)
    for (const TCustomMapUnion& S : Row) {
      const QJsonArray Cells = R.Rows[r++].toArray();
      QCOMPARE(Cells[0].toString(), QString::fromStdString(S.Name));
      QCOMPARE(Cells[1].toDouble(), S.MinX);
      QCOMPARE(Cells[2].toDouble(), S.MinY);
      QCOMPARE(Cells[3].toDouble(), S.MaxX);
      QCOMPARE(Cells[4].toDouble(), S.MaxY);
    }
  QCOMPARE(R.Rows.size(), r);
}

// The fourth line of a .mif file: the coordinate system.
QByteArray CoordSysLine(const QString& MifPath) { return ReadBytes(MifPath).split('\n').value(3).trimmed(); }

TDialogs::TSaveAnswer Saved(const QString& Path, int Filter = 0) { return TDialogs::TSaveAnswer{Path, Filter}; }

// 16 sheets of 1:1万 over 116°–116°15′ E, 39°50′–40° N.
const TGeoRect kSmallRect{Dms(116), Dms(39, 50), Dms(116, 15), Dms(40)};

void GenerateSmallRect(TWindow& W, int Page) {
  W.SetPage(Page);
  W.SetRect(Page == 0, kSmallRect);
  W.Generate();
}

void GenerateGrid(TWindow& W) { W.GenerateGrid(1000, 800, 500, 400); }

// J-50-5 to 1:5万 on page 3 with the datum button Radio.
void GenerateConversion(TWindow& W, int Radio) {
  W.SetPage(3);
  W.Dialogs->InputAnswers.push_back(QStringLiteral("J-50-5"));
  W.Tool(20)->click();
  W.Radio(Radio)->click();
  W.Combo(5)->setCurrentIndex(4);
  W.Generate();
}

void GeneratePoint(TWindow& W, int Radio) {
  W.SetPage(4);
  W.SetAngle(32, 33, 35, 116, 28, 25);
  W.SetAngle(36, 37, 38, 39, 54, 30);
  W.Tool(23)->click();
  W.Radio(Radio)->click();
  W.Generate();
}

void ShowActive(TWindow& W) {
  W.Form->show();
  QApplication::setActiveWindow(W.Form.get());
  QVERIFY(QTest::qWaitForWindowActive(W.Form.get()));
}

const QString kTextFilter = QStringLiteral("文本文件（*.txt）|*.txt");
const QString kMifFilter = QStringLiteral("MapInfo 交换格式（*.mif）|*.mif");
const QString kXlsFilter =
    QStringLiteral("Microsoft Excel 工作簿（*.xls）|*.xls|Excel 工作簿（*.xlsx）|*.xlsx");

}  // namespace

class TestCommands : public QObject {
  Q_OBJECT

 private slots:
  // ---- save and the parameter files

  void SaveAndReloadParameterFiles() {
    for (const int Page : {0, 1}) {
      QTemporaryDir Dir;
      TWindow W;
      W.SetPage(Page);
      const int B = Page == 0 ? 1 : 14;
      W.SetRect(Page == 0, TGeoRect{Dms(115, 30), Dms(39, 20), Dms(116), Dms(40, 0, 15.125)});
      W.Combo(Page == 0 ? 1 : 3)->setCurrentIndex(1);
      W.Spin(Page == 0 ? 13 : 26)->setValue(117);
      W.Numeric(Page == 0 ? 1 : 3)->setValue(-1234);
      W.Numeric(Page == 0 ? 2 : 4)->setValue(38000000);
      // A name typed without an extension gets ".txt".
      W.Dialogs->SaveAnswers.push_back(Saved(Dir.filePath(QStringLiteral("page"))));
      W.Button(QStringLiteral("RzBitBtn2"))->click();
      QCOMPARE(W.Dialogs->Errors, QStringList());
      QCOMPARE(W.Dialogs->SaveRequests.size(), 1u);
      QCOMPARE(W.Dialogs->SaveRequests[0].Filter, kTextFilter);
      QCOMPARE(W.Dialogs->SaveRequests[0].DefaultExt, QStringLiteral("txt"));
      QCOMPARE(W.Dialogs->SaveRequests[0].FileName, QString());
      const QString File = Dir.filePath(QStringLiteral("page.txt"));
      QCOMPARE(ReadBytes(File), QByteArray("115 30 0.00\r\n39 20 0.00\r\n116 0 0.00\r\n40 0 15.13\r\n6\r\n117.00\r\n"
                                           "-1234\r\n38000000\r\n"));

      // Back into a fresh window: every field as saved, seconds with two
      // decimals; the list and stored results untouched.
      TWindow R;
      R.Dialogs->OpenAnswers.push_back(File);
      R.Tool(Page == 0 ? 12 : 13)->click();
      QCOMPARE(R.Dialogs->Errors, QStringList());
      QCOMPARE(R.Dialogs->OpenRequests.size(), 1u);
      QCOMPARE(R.Dialogs->OpenRequests[0].Filter, kTextFilter);
      QCOMPARE(SpinDMS(R, B, B + 1, B + 2), Dms(115, 30));
      QCOMPARE(SpinDMS(R, B + 3, B + 4, B + 5), Dms(39, 20));
      QCOMPARE(SpinDMS(R, B + 6, B + 7, B + 8), Dms(116));
      QCOMPARE(SpinDMS(R, B + 9, B + 10, B + 11), Dms(40, 0, 15.13));
      QCOMPARE(R.Combo(Page == 0 ? 1 : 3)->currentIndex(), 1);
      QCOMPARE(R.Spin(Page == 0 ? 13 : 26)->value(), 117.0);
      QCOMPARE(R.Numeric(Page == 0 ? 1 : 3)->value(), -1234.0);
      QCOMPARE(R.Numeric(Page == 0 ? 2 : 4)->value(), 38000000.0);
      // The other datum page is not touched.
      QCOMPARE(SpinDMS(R, Page == 0 ? 14 : 1, Page == 0 ? 15 : 2, Page == 0 ? 16 : 3), Dms(0));
      // Saved again: byte for byte the same file; the dialog starts with it.
      R.SetPage(Page);
      R.Dialogs->SaveAnswers.push_back(Saved(Dir.filePath(QStringLiteral("again.txt"))));
      R.Button(QStringLiteral("RzBitBtn2"))->click();
      QCOMPARE(ReadBytes(Dir.filePath(QStringLiteral("again.txt"))), ReadBytes(File));
      // The open dialog starts with the name last opened in it.
      R.Tool(Page == 0 ? 12 : 13)->click();
      QCOMPARE(R.Dialogs->OpenRequests.back().FileName, File);
    }
  }

  // "省略坐标大数" X of page 0 takes decimals: 0.5 from a file is shown as 0.5
  // and subtracted as 0.5.
  void OmittedAmountIsShownAsItIsSubtracted() {
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("half.txt"));
    WriteBytes(File, "116 0 0\r\n39 50 0\r\n116 5 0\r\n39 55 0\r\n3\r\n0\r\n0.5\r\n0\r\n");
    TWindow W;
    W.Dialogs->OpenAnswers.push_back(File);
    W.Tool(12)->click();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QCOMPARE(W.Numeric(1)->value(), 0.5);
    QCOMPARE(W.Numeric(1)->text(), QStringLiteral("0.5"));
    W.Generate();
    const TStandardMapUnion Shown = W.List(1)->sheetModel()->at(0).Object.GetStandardMapUnion();
    W.Numeric(1)->setValue(0);
    W.Generate();
    const TStandardMapUnion Plain = W.List(1)->sheetModel()->at(0).Object.GetStandardMapUnion();
    QCOMPARE(Plain.UpperLeft.X - Shown.UpperLeft.X, 0.5);
  }

  void LoadingResetsWhatTheFileLeavesOut() {
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("short.txt"));
    WriteBytes(File, "115 30\r\n39\r\n");  // fewer than four lines
    TWindow W;
    W.SetRect(true, TGeoRect{Dms(1, 2, 3), Dms(4, 5, 6), Dms(7, 8, 9), Dms(10, 11, 12)});
    W.Combo(1)->setCurrentIndex(1);
    W.Spin(13)->setValue(120);
    W.Numeric(1)->setValue(5);
    W.Dialogs->OpenAnswers.push_back(File);
    W.Tool(12)->click();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    for (int N = 1; N <= 13; ++N) QCOMPARE(W.Spin(N)->value(), 0.0);
    QCOMPARE(W.Combo(1)->currentIndex(), 0);
    QCOMPARE(W.Numeric(1)->value(), 0.0);
  }

  void BadParameterFilesChangeNothing() {
    QTemporaryDir Dir;
    struct Case {
      const char* Name;
      QByteArray Bytes;  // empty: no such file
    };
    const std::vector<Case> Cases = {
        {"not-a-number.txt", "115 30 0\r\n39 20 0\r\n116 0 0\r\n40 0 0\r\n6\r\n117\r\n0\r\nabc\r\n"},
        {"bad-piece.txt", "115 3O 0\r\n39 20 0\r\n116 0 0\r\n40 0 0\r\n"},
        {"not-gbk.txt", "115 30 0\r\n\xFF\xFF\r\n116 0 0\r\n40 0 0\r\n"},
        {"missing.txt", QByteArray()},
    };
    for (const Case& C : Cases) {
      const QString File = Dir.filePath(QString::fromLatin1(C.Name));
      if (!C.Bytes.isEmpty()) WriteBytes(File, C.Bytes);
      TWindow W;
      W.SetRect(true, TGeoRect{Dms(1, 2, 3), Dms(4, 5, 6), Dms(7, 8, 9), Dms(10, 11, 12)});
      W.Spin(13)->setValue(120);
      W.Dialogs->OpenAnswers.push_back(File);
      W.Tool(12)->click();
      QCOMPARE(W.Dialogs->Errors.size(), 1);
      QVERIFY2(W.Dialogs->Errors[0].contains(File), qPrintable(W.Dialogs->Errors[0]));
      QCOMPARE(SpinDMS(W, 1, 2, 3), Dms(1, 2, 3));
      QCOMPARE(SpinDMS(W, 10, 11, 12), Dms(10, 11, 12));
      QCOMPARE(W.Spin(13)->value(), 120.0);
    }
    // Cancelled: nothing asked beyond the dialog, nothing changed.
    TWindow W;
    W.Spin(1)->setValue(5);
    W.Tool(12)->click();
    QCOMPARE(W.Dialogs->OpenRequests.size(), 1u);
    QCOMPARE(W.Spin(1)->value(), 5.0);
  }

  void SaveFailureIsShownAndCancelWritesNothing() {
    QTemporaryDir Dir;
    TWindow W;
    W.Dialogs->SaveAnswers.push_back(std::nullopt);
    W.Button(QStringLiteral("RzBitBtn2"))->click();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QVERIFY(QDir(Dir.path()).isEmpty());
    const QString Bad = Dir.filePath(QStringLiteral("no-such-dir/page.txt"));
    W.Dialogs->SaveAnswers.push_back(Saved(Bad));
    W.Button(QStringLiteral("RzBitBtn2"))->click();
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    QVERIFY2(W.Dialogs->Errors[0].contains(Bad), qPrintable(W.Dialogs->Errors[0]));
    // After a failed write the dialog offers the last name that worked.
    const QString Good = Dir.filePath(QStringLiteral("page.txt"));
    W.Dialogs->SaveAnswers.push_back(Saved(Good));
    W.Button(QStringLiteral("RzBitBtn2"))->click();
    QVERIFY(QFile::exists(Good));
    W.Dialogs->SaveAnswers.push_back(Saved(Bad));
    W.Button(QStringLiteral("RzBitBtn2"))->click();
    QCOMPARE(W.Dialogs->Errors.size(), 2);
    W.Button(QStringLiteral("RzBitBtn2"))->click();
    QCOMPARE(W.Dialogs->SaveRequests.back().FileName, Good);
  }

  // The shared save dialog keeps the last name, but with the extension of the
  // export at hand: a workbook export after a MIF export must not offer the
  // .mif file to be overwritten.
  void SaveDialogStartsWithTheLastNameAndThisExportsExtension() {
    QTemporaryDir Dir;
    TWindow W;
    W.SetRect(true, {Dms(116, 0, 0), Dms(39, 50, 0), Dms(116, 5, 0), Dms(39, 55, 0)});
    W.Generate();
    const QString Mif = Dir.filePath(QStringLiteral("grid.east.mif"));
    W.Dialogs->SaveAnswers.push_back(Saved(Mif));
    QMetaObject::invokeMethod(W.Form.get(), "exportAs", Q_ARG(QString, QStringLiteral("mif")));
    QVERIFY(QFile::exists(Mif));
    W.Dialogs->SaveAnswers.push_back(std::nullopt);
    Action(W, QStringLiteral("Excel1"))->trigger();
    QCOMPARE(W.Dialogs->SaveRequests.back().FileName, Dir.filePath(QStringLiteral("grid.east.xls")));
    W.Dialogs->SaveAnswers.push_back(std::nullopt);
    W.Button(QStringLiteral("RzBitBtn2"))->click();
    QCOMPARE(W.Dialogs->SaveRequests.back().FileName, Dir.filePath(QStringLiteral("grid.east.txt")));
    W.Dialogs->SaveAnswers.push_back(std::nullopt);
    Action(W, QStringLiteral("N2"))->trigger();
    QCOMPARE(W.Dialogs->SaveRequests.back().FileName, Mif);
  }

  // ---- the conversion page's source numbers

  void TypedNumbersSetTheDirection() {
    TWindow W;
    W.SetPage(3);
    struct Case {
      QString Typed;
      QStringList Items;  // the list afterwards
      int Checked;        // the direction button checked afterwards
      QString Error;
    };
    const std::vector<Case> Cases = {
        {QStringLiteral("J50D001005"), {"J50D001005"}, 6, {}},
        {QStringLiteral("J-50-5"), {"J50D001005", "J-50-5"}, 5, {}},
        {QStringLiteral("ABCD"), {"J50D001005", "J-50-5"}, 5, QStringLiteral("ABCD不是标准图幅号！")},
        {QString(), {"J50D001005", "J-50-5"}, 5, QStringLiteral("不是标准图幅号！")},
        {QStringLiteral("J-5X"), {"J50D001005", "J-50-5"}, 5, QStringLiteral("'5X' 不是有效的整数")},
        {QStringLiteral("J50D001005"), {"J50D001005", "J-50-5", "J50D001005"}, 6, {}},
    };
    for (const Case& C : Cases) {
      W.Dialogs->Errors.clear();
      W.Dialogs->InputAnswers.push_back(C.Typed);
      W.Tool(20)->click();
      QCOMPARE(W.Texts(4), C.Items);
      QVERIFY(W.Radio(C.Checked)->isChecked());
      QCOMPARE(W.Dialogs->Errors, C.Error.isEmpty() ? QStringList() : QStringList({C.Error}));
    }
    const auto& In = W.Dialogs->Inputs.front();
    QCOMPARE(In.Caption, QStringLiteral("新增"));
    QCOMPARE(In.Prompt, QStringLiteral("请输入图幅号"));
    QCOMPARE(In.Initial, QString());
    // Cancelled: nothing added.
    W.Tool(20)->click();
    QCOMPARE(W.Texts(4).size(), 3);
  }

  void TypedNumberCornersFollowTheMeridian() {
    TWindow W;
    W.SetPage(3);
    W.Dialogs->InputAnswers = {QStringLiteral("J-50-5"), QStringLiteral("J-50-5")};
    W.Tool(20)->click();
    W.Spin(34)->setValue(117);
    W.Tool(20)->click();
    const TStandardMapUnion None = W.List(4)->sheetModel()->at(0).Object.GetStandardMapUnion();
    const TStandardMapUnion With = W.List(4)->sheetModel()->at(1).Object.GetStandardMapUnion();
    QCOMPARE(None.MinLon, Dms(116));
    QCOMPARE(None.MaxLat, Dms(40));
    QCOMPARE(None.UpperLeft, TPlanePoint{});
    QCOMPARE(None.LowerRight, TPlanePoint{});
    // 3° zone 39 around 117° E.
    QVERIFY(With.UpperLeft.X > 39.4e6 && With.UpperLeft.X < 39.5e6);
    QCOMPARE(With.Rect(), None.Rect());
  }

  void OpenSheetNumberFile() {
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("numbers.txt"));
    WriteBytes(File, "J-50-5\r\nABCD\r\nJ50D001005\r\n\r\nX\r\n");
    TWindow W;
    W.SetPage(3);
    W.Radio(6)->click();
    W.Dialogs->OpenAnswers.push_back(File);
    W.Tool(14)->click();
    QCOMPARE(W.Texts(4), QStringList({"J-50-5", "J50D001005"}));
    QCOMPARE(W.Dialogs->Errors, QStringList({QStringLiteral("ABCD\r\n\r\nX\r\n以上不是标准图幅号！")}));
    QCOMPARE(W.Dialogs->OpenRequests[0].Filter, kTextFilter);
    QVERIFY(W.Radio(6)->isChecked());  // a file leaves the direction alone
    QCOMPARE(W.List(4)->sheetModel()->at(1).Object.GetStandardMapUnion().MinLon, Dms(116));

    // Saved and opened again: the same numbers; an empty list is an empty file.
    W.Dialogs->SaveAnswers.push_back(Saved(Dir.filePath(QStringLiteral("saved.txt"))));
    W.Button(QStringLiteral("RzBitBtn2"))->click();
    QCOMPARE(ReadBytes(Dir.filePath(QStringLiteral("saved.txt"))), QByteArray("J-50-5\r\nJ50D001005\r\n"));
    TWindow R;
    R.SetPage(3);
    R.Dialogs->SaveAnswers.push_back(Saved(Dir.filePath(QStringLiteral("empty.txt"))));
    R.Button(QStringLiteral("RzBitBtn2"))->click();
    QCOMPARE(ReadBytes(Dir.filePath(QStringLiteral("empty.txt"))), QByteArray());
    R.Dialogs->OpenAnswers.push_back(Dir.filePath(QStringLiteral("saved.txt")));
    R.Tool(14)->click();
    QCOMPARE(R.Texts(4), QStringList({"J-50-5", "J50D001005"}));
    QCOMPARE(R.Dialogs->Errors, QStringList());
  }

  // Blanks an editor leaves around a number are no part of it.
  void SheetNumberFileLinesAreTrimmed() {
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("numbers.txt"));
    WriteBytes(File, "J-50 \r\n\t J50D001005\t\r\n");
    TWindow W;
    W.SetPage(3);
    W.Dialogs->OpenAnswers.push_back(File);
    W.Tool(14)->click();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QCOMPARE(W.Texts(4), QStringList({"J-50", "J50D001005"}));
  }

  void SheetNumberFileStopsAtANumberThatDoesNotConvert() {
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("numbers.txt"));
    WriteBytes(File, "J-50-5\r\nABCD\r\nJ-5X\r\nJ50D001005\r\n");
    TWindow W;
    W.SetPage(3);
    W.Dialogs->OpenAnswers.push_back(File);
    W.Tool(14)->click();
    QCOMPARE(W.Texts(4), QStringList({"J-50-5"}));
    QCOMPARE(W.Dialogs->Errors, QStringList({QStringLiteral("'5X' 不是有效的整数")}));

    // A file that is not GBK, or is missing: the error, nothing added.
    WriteBytes(File, "J-50-5\r\n\x81\r\n");
    for (const QString& F : {File, Dir.filePath(QStringLiteral("missing.txt"))}) {
      TWindow E;
      E.SetPage(3);
      E.Dialogs->OpenAnswers.push_back(F);
      E.Tool(14)->click();
      QCOMPARE(E.Texts(4), QStringList());
      QCOMPARE(E.Dialogs->Errors.size(), 1);
      QVERIFY2(E.Dialogs->Errors[0].contains(F), qPrintable(E.Dialogs->Errors[0]));
    }
  }

  // ---- the query page's points

  void AddTypedPoints() {
    TWindow W;
    W.SetPage(4);
    struct Case {
      TDMS Lon, Lat;
      QStringList Items;  // the list afterwards
    };
    const std::vector<Case> Cases = {
        {Dms(116, 30, 15.5), Dms(39, 5), {"116.30155_39.0500"}},
        {Dms(116, 30, 15.5), Dms(39, 5), {"116.30155_39.0500", "116.30155_39.0500"}},  // twice is twice
        {Dms(0), Dms(0), {"116.30155_39.0500", "116.30155_39.0500"}},                  // no point
        {Dms(0), Dms(39, 18), {"116.30155_39.0500", "116.30155_39.0500", "0.0000_39.1800"}},
    };
    for (const Case& C : Cases) {
      W.SetAngle(32, 33, 35, C.Lon.Deg, C.Lon.Min, C.Lon.Sec);
      W.SetAngle(36, 37, 38, C.Lat.Deg, C.Lat.Min, C.Lat.Sec);
      W.Tool(23)->click();
      QCOMPARE(W.Texts(6), C.Items);
    }
    const TStandardMapUnion P = W.List(6)->sheetModel()->at(0).Object.GetStandardMapUnion();
    QCOMPARE(P.MinLon, Dms(116, 30, 15.5));
    QCOMPARE(P.MinLat, Dms(39, 5));
    QCOMPARE(P.Name, std::string());
    QCOMPARE(P.MaxLon, TDMS{});
    QCOMPARE(P.UpperLeft, TPlanePoint{});
  }

  void OpenPointFiles() {
    QTemporaryDir Dir;
    struct Case {
      const char* Name;
      QByteArray Bytes;
      QStringList Items;  // appended after the one point listed before
      bool Error;
    };
    const std::vector<Case> Cases = {
        {"packed.txt", "1\r\n116.30155,39.0500\r\n\r\n   \r\n116.3000,39.3000\r\n0,0\r\n0,39.3\r\n116.3,39.3,\r\n",
         {"116.30155_39.0500", "116.3000_39.3000", "0.0000_39.3000", "116.3000_39.3000"}, false},
        {"degrees.txt", "2\r\n116.5,39.25\r\n116.99999999,40\r\n", {"116.3000_39.1500", "117.0000_40.0000"}, false},
        {"bad-line.txt", "1\r\n116.3,39.3\r\n116.3,,39.3\r\n117,40\r\n", {"116.3000_39.3000"}, true},
        {"bad-number.txt", "2\r\n116.5,39.25\r\n,39.3\r\n", {"116.3000_39.1500"}, true},
        {"bad-marker.txt", "3\r\n116.3,39.3\r\n", {}, true},
        {"coordinates-first.txt", "116.3,39.3\r\n", {}, true},
        {"empty.txt", "", {}, false},
    };
    for (const Case& C : Cases) {
      const QString File = Dir.filePath(QString::fromLatin1(C.Name));
      WriteBytes(File, C.Bytes);
      TWindow W;
      W.SetPage(4);
      W.SetAngle(32, 33, 35, 100, 0, 0);
      W.Tool(23)->click();
      W.Dialogs->OpenAnswers.push_back(File);
      W.Tool(26)->click();
      QCOMPARE(W.Dialogs->OpenRequests[0].Filter, kTextFilter);
      QCOMPARE(W.Texts(6), QStringList({"100.0000_0.0000"}) + C.Items);
      QCOMPARE(W.Dialogs->Errors, C.Error ? QStringList({QStringLiteral("文件格式不符合规定！")}) : QStringList());
    }
    // A file that is not GBK: the error naming it, nothing added.
    const QString File = Dir.filePath(QStringLiteral("not-gbk.txt"));
    WriteBytes(File, "1\r\n116.3,39.3\r\n\xFF\r\n");
    TWindow W;
    W.Dialogs->OpenAnswers.push_back(File);
    W.Tool(26)->click();
    QCOMPARE(W.Texts(6), QStringList());
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    QVERIFY(W.Dialogs->Errors[0].contains(File));
  }

  void SaveAndReopenPoints() {
    QTemporaryDir Dir;
    TWindow W;
    W.SetPage(4);
    W.SetAngle(32, 33, 35, 116, 30, 15.5);
    W.SetAngle(36, 37, 38, 39, 5, 0);
    W.Tool(23)->click();
    W.SetAngle(32, 33, 35, 116, 30, 5.25);
    W.SetAngle(36, 37, 38, 40, 0, 59.999);
    W.Tool(23)->click();
    const QString File = Dir.filePath(QStringLiteral("points.txt"));
    W.Dialogs->SaveAnswers.push_back(Saved(File));
    W.Button(QStringLiteral("RzBitBtn2"))->click();
    QCOMPARE(ReadBytes(File), QByteArray("1\r\n116.30155,39.0500\r\n116.300525,40.0059999\r\n"));
    TWindow R;
    R.Dialogs->OpenAnswers.push_back(File);
    R.Tool(26)->click();
    QCOMPARE(R.Texts(6), W.Texts(6));
    for (std::size_t i = 0; i < 2; ++i)
      QCOMPARE(R.List(6)->sheetModel()->at(i).Object.GetStandardMapUnion(),
               W.List(6)->sheetModel()->at(i).Object.GetStandardMapUnion());
    // An empty list saves the marker alone.
    TWindow E;
    E.SetPage(4);
    E.Dialogs->SaveAnswers.push_back(Saved(File));
    E.Dialogs->QuestionAnswers.push_back(true);  // replaces the file saved above
    E.Button(QStringLiteral("RzBitBtn2"))->click();
    QCOMPARE(ReadBytes(File), QByteArray("1\r\n"));
  }

  // ---- extents back into the inputs

  void SheetExtentBackIntoTheInputs() {
    for (const int Page : {0, 1}) {
      TWindow W;
      GenerateSmallRect(W, Page);
      const int B = Page == 0 ? 1 : 14;
      const int Tool = Page == 0 ? 4 : 7;
      SheetListView* L = W.List(Page == 0 ? 1 : 2);
      QCOMPARE(L->sheetModel()->count(), 16u);
      // Nothing highlighted: nothing changes.
      W.Tool(Tool)->click();
      QCOMPARE(SpinDMS(W, B + 6, B + 7, B + 8), Dms(116, 15));
      L->setCurrentRow(5);
      L->sheetModel()->setChecked(0, true);  // ticks do not count
      W.Tool(Tool)->click();
      const TStandardMapUnion S = L->sheetModel()->at(5).Object.GetStandardMapUnion();
      QCOMPARE(S.MinLon, Dms(116, 3, 45));
      QCOMPARE(SpinDMS(W, B, B + 1, B + 2), S.MinLon);
      QCOMPARE(SpinDMS(W, B + 3, B + 4, B + 5), S.MinLat);
      QCOMPARE(SpinDMS(W, B + 6, B + 7, B + 8), S.MaxLon);
      QCOMPARE(SpinDMS(W, B + 9, B + 10, B + 11), S.MaxLat);
      // The other page keeps its fields.
      QCOMPARE(SpinDMS(W, Page == 0 ? 14 : 1, Page == 0 ? 15 : 2, Page == 0 ? 16 : 3), Dms(0));
    }

    TWindow W;
    GenerateGrid(W);
    QCOMPARE(W.Texts(3).size(), 4);
    W.List(3)->setCurrentRow(3);
    W.Tool(9)->click();
    const TCustomMapUnion S = W.List(3)->sheetModel()->at(3).Object.GetCustomMapUnion();
    QCOMPARE(S, (TCustomMapUnion{S.Name, 500, 400, 1000, 800}));
    QCOMPARE(W.Numeric(5)->value(), 500.0);
    QCOMPARE(W.Numeric(6)->value(), 400.0);
    QCOMPARE(W.Numeric(7)->value(), 1000.0);
    QCOMPARE(W.Numeric(8)->value(), 800.0);
  }

  // ---- exports

  void ExportEveryFormatFromEveryPage() {
    QTemporaryDir Dir;
    TWindow W;
    GenerateSmallRect(W, 0);
    const TStandardMapUnions Page0 = W.Form->results().standard(TDatum::Beijing1954);
    GenerateSmallRect(W, 1);
    GenerateGrid(W);
    QCOMPARE(NamesOf(W.Form->results().custom()).size(), 4);

    struct Case {
      int Page;
      std::function<void(TWindow&)> Before;  // sets the page's datum button
      int Result;                             // 54, 80 or 0 for the grid
    };
    const std::vector<Case> Cases = {
        {0, nullptr, 54},
        {1, nullptr, 80},
        {2, nullptr, 0},
        {3, [](TWindow& X) { GenerateConversion(X, 8); }, 80},  // replaces page 1's result
        {4, [](TWindow& X) { GeneratePoint(X, 13); }, 54},      // replaces page 0's result
    };
    int N = 0;
    for (const Case& C : Cases) {
      if (C.Before) C.Before(W);
      W.SetPage(C.Page);
      const QString Base = Dir.filePath(QStringLiteral("p%1").arg(C.Page));
      const TStandardMapUnions& Std = C.Result == 80 ? W.Form->results().standard(TDatum::Xian1980) : W.Form->results().standard(TDatum::Beijing1954);
      const QStringList Names = C.Result ? NamesOf(Std) : NamesOf(W.Form->results().custom());
      QVERIFY(!Names.isEmpty());

      // Geodetic MIF (none for the grid: no dialog either).
      W.Dialogs->SaveAnswers.push_back(Saved(Base + QStringLiteral("-geo")));
      const std::size_t Asked = W.Dialogs->SaveRequests.size();
      QMetaObject::invokeMethod(W.Form.get(), "exportAs", Q_ARG(QString, QStringLiteral("mif")));
      if (C.Result) {
        QCOMPARE(W.Dialogs->SaveRequests.size(), Asked + 1);
        QCOMPARE(W.Dialogs->SaveRequests.back().Filter, kMifFilter);
        QCOMPARE(W.Dialogs->SaveRequests.back().DefaultExt, QStringLiteral("mif"));
        const TOgr R = ReadMif(Base + QStringLiteral("-geo.mif"));
        QCOMPARE(R.Status, 0);
        QCOMPARE(R.Names, Names);
        QCOMPARE(R.FeatureCount, static_cast<int>(Names.size()));
        QCOMPARE(CoordSysLine(Base + QStringLiteral("-geo.mif")), QByteArray("CoordSys Earth Projection 1, 0"));
      } else {
        QCOMPARE(W.Dialogs->SaveRequests.size(), Asked);
        W.Dialogs->SaveAnswers.clear();
        QVERIFY(!QFile::exists(Base + QStringLiteral("-geo.mif")));
      }

      // Plane MIF.
      W.Dialogs->SaveAnswers.push_back(Saved(Base + QStringLiteral("-plane.mif")));
      Action(W, QStringLiteral("N2"))->trigger();
      const TOgr P = ReadMif(Base + QStringLiteral("-plane.mif"));
      QCOMPARE(P.Status, 0);
      QCOMPARE(P.Names, Names);
      QVERIFY(CoordSysLine(Base + QStringLiteral("-plane.mif")).startsWith("CoordSys NonEarth Units \"m\" Bounds ("));

      // Workbooks: .xls by the first filter, .xlsx by the second, a name
      // without extension getting the chosen filter's.
      for (const auto& [Filter, Kind] : {std::pair{0, TWorkbookKind::Xls}, std::pair{1, TWorkbookKind::Xlsx}}) {
        const QString Name = Base + QStringLiteral("-table%1").arg(Filter);
        W.Dialogs->SaveAnswers.push_back(Saved(Name, Filter));
        Action(W, QStringLiteral("Excel1"))->trigger();
        QCOMPARE(W.Dialogs->SaveRequests.back().Filter, kXlsFilter);
        QCOMPARE(W.Dialogs->SaveRequests.back().DefaultExt, QStringLiteral("xls"));
        const QString File = Name + (Kind == TWorkbookKind::Xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx"));
        if (C.Result)
          CheckStandardWorkbook(File, Kind, C.Result == 54 ? kXlsTitle54 : kXlsTitle80, Std);
        else
          CheckCustomWorkbook(File, Kind, W.Form->results().custom());
        if (QTest::currentTestFailed()) return;
      }
      QCOMPARE(W.Dialogs->Errors, QStringList());
      ++N;
    }
    QCOMPARE(N, 5);
    // Page 3's datum button chooses the result: with "54坐标" it is the point
    // query's, which replaced page 0's.
    W.SetPage(3);
    W.Radio(7)->click();
    const QString File = Dir.filePath(QStringLiteral("p3-54.xls"));
    W.Dialogs->SaveAnswers.push_back(Saved(File));
    Action(W, QStringLiteral("Excel1"))->trigger();
    CheckStandardWorkbook(File, TWorkbookKind::Xls, kXlsTitle54, W.Form->results().standard(TDatum::Beijing1954));
    QCOMPARE(NamesOf(W.Form->results().standard(TDatum::Beijing1954)), QStringList({"J50G003040"}));
    QVERIFY(NamesOf(Page0) != NamesOf(W.Form->results().standard(TDatum::Beijing1954)));
  }

  void ExportsFollowTheStoredResultNotTheList() {
    QTemporaryDir Dir;
    TWindow W;
    GenerateSmallRect(W, 0);
    const QStringList Names = NamesOf(W.Form->results().standard(TDatum::Beijing1954));
    for (std::size_t i = 0; i < 16; i += 2) W.List(1)->sheetModel()->setChecked(i, true);
    W.Dialogs->QuestionAnswers.push_back(true);
    W.Tool(1)->click();
    QCOMPARE(W.Texts(1).size(), 8);
    const QString File = Dir.filePath(QStringLiteral("all.mif"));
    W.Dialogs->SaveAnswers.push_back(Saved(File));
    Action(W, QStringLiteral("N1"))->trigger();
    QCOMPARE(ReadMif(File).Names, Names);
    // The dialog starts with the name chosen last, by any command, with this
    // export's extension.
    Action(W, QStringLiteral("Excel1"))->trigger();
    QCOMPARE(W.Dialogs->SaveRequests.back().FileName, Dir.filePath(QStringLiteral("all.xls")));
    // A name with its own extension keeps it, whatever the filter.
    const QString Xlsx = Dir.filePath(QStringLiteral("named.XLSX"));
    W.Dialogs->SaveAnswers.push_back(Saved(Xlsx, 0));
    Action(W, QStringLiteral("Excel1"))->trigger();
    CheckStandardWorkbook(Xlsx, TWorkbookKind::Xlsx, kXlsTitle54, W.Form->results().standard(TDatum::Beijing1954));
  }

  void NoResultNoDialog() {
    // The about page exports nothing and asks for no file; on page 2 the
    // geodetic item is disabled.
    TWindow W;
    W.SetPage(5);
    W.Dialogs->SaveAnswers = {Saved(QStringLiteral("/tmp/never.mif")), Saved(QStringLiteral("/tmp/never.mif")),
                              Saved(QStringLiteral("/tmp/never.xls"))};
    for (const char* Name : {"N1", "N2", "Excel1"}) Action(W, QString::fromLatin1(Name))->trigger();
    QMetaObject::invokeMethod(W.Form.get(), "exportAs", Q_ARG(QString, QStringLiteral("mif")));
    QCOMPARE(W.Dialogs->SaveRequests.size(), 0u);
    W.SetPage(2);
    QVERIFY(!Action(W, QStringLiteral("N1"))->isEnabled());
    QCOMPARE(W.Dialogs->Errors, QStringList());
  }

  void FailedExportsKeepTheEarlierFile() {
    QTemporaryDir Dir;
    TWindow W;
    const QString Mif = Dir.filePath(QStringLiteral("earlier.mif"));
    const QString Mid = Dir.filePath(QStringLiteral("earlier.mid"));
    WriteBytes(Mif, "earlier mif\r\n");
    WriteBytes(Mid, "earlier mid\r\n");
    // Nothing generated: every export of the empty result is refused, as
    // the preview refuses it, before any file is asked for.
    for (const int Page : {0, 2}) {
      W.SetPage(Page);
      for (const char* Name : {"N1", "N2", "Excel1", "Shapefile1", "DxfPlane1"}) {
        if (!Action(W, QString::fromLatin1(Name))->isEnabled()) continue;
        Action(W, QString::fromLatin1(Name))->trigger();
        QCOMPARE(W.Dialogs->Errors, QStringList({QStringLiteral("结果中没有图幅，无法导出")}));
        QCOMPARE(W.Dialogs->SaveRequests.size(), 0u);
        W.Dialogs->Errors.clear();
      }
      QCOMPARE(ReadBytes(Mif), QByteArray("earlier mif\r\n"));
      QCOMPARE(ReadBytes(Mid), QByteArray("earlier mid\r\n"));
    }

    // More sheets than an .xls worksheet holds: refused, the earlier file
    // whole; the same result fits an .xlsx.
    W.SetPage(0);
    W.SetRect(true, TGeoRect{Dms(110), Dms(30), Dms(118), Dms(35, 30)});
    W.Combo(2)->setCurrentIndex(7);
    W.Generate();
    QCOMPARE(W.Dialogs->Errors, QStringList());
    QVERIFY(W.List(1)->sheetModel()->count() > 65534);
    const QString Xls = Dir.filePath(QStringLiteral("big.xls"));
    WriteBytes(Xls, "earlier xls");
    W.Dialogs->SaveAnswers.push_back(Saved(Xls));
    W.Dialogs->QuestionAnswers.push_back(true);
    Action(W, QStringLiteral("Excel1"))->trigger();
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    QVERIFY2(W.Dialogs->Errors[0].contains(QStringLiteral("65,534")), qPrintable(W.Dialogs->Errors[0]));
    QCOMPARE(ReadBytes(Xls), QByteArray("earlier xls"));
    const QString Xlsx = Dir.filePath(QStringLiteral("big.xlsx"));
    W.Dialogs->SaveAnswers.push_back(Saved(Xlsx, 1));
    Action(W, QStringLiteral("Excel1"))->trigger();
    QCOMPARE(W.Dialogs->Errors.size(), 1);
    QCOMPARE(ReadBytes(Xlsx).left(4), QByteArray("PK\x03\x04"));
    // A directory that does not exist.
    const QString Nowhere = Dir.filePath(QStringLiteral("nowhere/t.mif"));
    W.Dialogs->SaveAnswers.push_back(Saved(Nowhere));
    Action(W, QStringLiteral("N1"))->trigger();
    QCOMPARE(W.Dialogs->Errors.size(), 2);
    QVERIFY2(W.Dialogs->Errors[1].contains(Nowhere), qPrintable(W.Dialogs->Errors[1]));
    QVERIFY(!QFile::exists(Dir.filePath(QStringLiteral("nowhere"))));
    // The next dialog offers the last name that worked, not the failed one.
    W.Dialogs->SaveAnswers.push_back(std::nullopt);
    Action(W, QStringLiteral("N1"))->trigger();
    QCOMPARE(W.Dialogs->SaveRequests.back().FileName, Dir.filePath(QStringLiteral("big.mif")));
  }

  // ---- coordinate tools

  void DegreesIntoTheFocusedGroup() {
    TWindow W;
    ShowActive(W);
    W.SetRect(true, TGeoRect{Dms(1, 2, 3), Dms(4, 5, 6), Dms(7, 8, 9), Dms(10, 11, 12)});
    W.Spin(7)->setFocus();
    W.Dialogs->PointAnswers.push_back(std::array<double, 2>{116.5, 39.25});
    Action(W, QStringLiteral("N3"))->trigger();
    QCOMPARE(W.Dialogs->PointInputs.size(), 1u);
    QCOMPARE(W.Dialogs->PointInputs[0].Caption, QStringLiteral("输入"));
    QCOMPARE(W.Dialogs->PointInputs[0].Label1, QStringLiteral("经度"));
    QCOMPARE(W.Dialogs->PointInputs[0].Label2, QStringLiteral("纬度"));
    QCOMPARE(W.Dialogs->PointInputs[0].Values, (std::array<double, 2>{0, 0}));
    QCOMPARE(SpinDMS(W, 7, 8, 9), Dms(116, 30));
    QCOMPARE(SpinDMS(W, 10, 11, 12), Dms(39, 15));
    QCOMPARE(SpinDMS(W, 1, 2, 3), Dms(1, 2, 3));
    QCOMPARE(SpinDMS(W, 4, 5, 6), Dms(4, 5, 6));

    // The carry rule; page 4's group.
    W.SetPage(4);
    W.Spin(32)->setFocus();
    W.Dialogs->PointAnswers.push_back(std::array<double, 2>{116.99999999, 40});
    Action(W, QStringLiteral("N3"))->trigger();
    QCOMPARE(SpinDMS(W, 32, 33, 35), Dms(117));
    QCOMPARE(SpinDMS(W, 36, 37, 38), Dms(40));
    QCOMPARE(SpinDMS(W, 14, 15, 16), Dms(0));

    // The focus in a field of no group: asked, nothing written. Cancelled:
    // nothing written.
    W.SetPage(0);
    W.Spin(8)->setFocus();
    W.Dialogs->PointAnswers.push_back(std::array<double, 2>{100, 30});
    Action(W, QStringLiteral("N3"))->trigger();
    W.Spin(1)->setFocus();
    Action(W, QStringLiteral("N3"))->trigger();
    QCOMPARE(W.Dialogs->PointInputs.size(), 4u);
    QCOMPARE(SpinDMS(W, 7, 8, 9), Dms(116, 30));
    QCOMPARE(SpinDMS(W, 1, 2, 3), Dms(1, 2, 3));
  }

  void PlaneCoordinatesIntoTheFocusedGroup() {
    struct Case {
      int Page, FocusField, FirstLat;
      double X, Y;
      TDMS Lon, Lat;
    };
    // Page 1 is Xi'an 1980; 3° zones, 117° E: the prefix 39 is added to an
    // easting typed without it.
    const std::vector<Case> Cases = {
        {1, 14, 17, 456993.165, 4374135.518, Dms(116, 30), Dms(39, 30)},
        {1, 20, 23, 39456993.165, 4374135.518, Dms(116, 30), Dms(39, 30)},
        {4, 32, 36, 456993.165, 4374135.518, Dms(116, 30), Dms(39, 30)},  // "80坐标系"
    };
    for (const Case& C : Cases) {
      TWindow W;
      ShowActive(W);
      W.SetPage(C.Page);
      W.Spin(C.Page == 1 ? 26 : 39)->setValue(117);
      if (C.Page == 4) W.Radio(14)->click();
      W.Spin(C.FocusField)->setFocus();
      W.Dialogs->PointAnswers.push_back(std::array<double, 2>{C.X, C.Y});
      Action(W, QStringLiteral("N4"))->trigger();
      QCOMPARE(W.Dialogs->Errors, QStringList());
      QCOMPARE(W.Dialogs->PointInputs.size(), 1u);
      QCOMPARE(W.Dialogs->PointInputs[0].Label1, QStringLiteral("X"));
      QCOMPARE(W.Dialogs->PointInputs[0].Label2, QStringLiteral("Y"));
      const int Sec = C.FocusField == 32 ? 35 : C.FocusField + 2;
      QCOMPARE(SpinDMS(W, C.FocusField, C.FocusField + 1, Sec), C.Lon);
      QCOMPARE(SpinDMS(W, C.FirstLat, C.FirstLat + 1, C.FirstLat + 2), C.Lat);
    }

    // Page 0 is Beijing 1954; 6° zones: 756206.416 is taken as 20,756,206.416,
    // the exact inverse of 120° 40° (its footpoint series alone would give
    // 119°59′59.998″ 39°59′59.959″).
    TWindow W;
    ShowActive(W);
    W.Combo(1)->setCurrentIndex(1);
    W.Spin(13)->setValue(117);
    W.Spin(1)->setFocus();
    W.Dialogs->PointAnswers.push_back(std::array<double, 2>{756206.416, 4433921.004});
    Action(W, QStringLiteral("N4"))->trigger();
    QCOMPARE(W.Spin(1)->value(), 120.0);
    QCOMPARE(W.Spin(2)->value(), 0.0);
    QCOMPARE(W.Spin(3)->value(), 0.0);
    QCOMPARE(W.Spin(4)->value(), 40.0);
    QCOMPARE(W.Spin(5)->value(), 0.0);
    QCOMPARE(W.Spin(6)->value(), 0.0);

    // An easting of another zone (a 6° easting in 3° zones) is refused with
    // both prefixes; the fields keep what they held.
    TWindow V;
    ShowActive(V);
    V.Spin(13)->setValue(117);
    V.Spin(1)->setValue(118);
    V.Spin(1)->setFocus();
    V.Dialogs->PointAnswers.push_back(std::array<double, 2>{20'500'000, 4'000'000});
    Action(V, QStringLiteral("N4"))->trigger();
    QCOMPARE(V.Dialogs->Errors,
             QStringList({QStringLiteral("东坐标 20500000 的带号是 20，不是中央经线 117° 的带号 39")}));
    QCOMPARE(V.Spin(1)->value(), 118.0);
  }

  void CentralMeridianZeroShowsTheMessageAndNoDialog() {
    for (const int Page : {0, 1, 4}) {
      TWindow W;
      ShowActive(W);
      W.SetPage(Page);
      const int Field = Page == 0 ? 1 : Page == 1 ? 14 : 32;
      W.Spin(Field)->setFocus();
      W.Spin(Field)->setValue(5);
      W.Dialogs->PointAnswers.push_back(std::array<double, 2>{456993.165, 4374135.518});
      Action(W, QStringLiteral("N4"))->trigger();
      QCOMPARE(W.Dialogs->Errors, QStringList({QStringLiteral("中央经度必须是大于0的值！")}));
      QCOMPARE(W.Dialogs->PointInputs.size(), 0u);
      QCOMPARE(W.Spin(Field)->value(), 5.0);
    }
  }
};

VARNOLIX_REGISTER_TEST(TestCommands);
#include "TestCommands.moc"
