// Memory and time of the window's sheet list for the China box (73°–135° E,
// 18°–54° N) on the offscreen platform: the generate command fills the list,
// the view is scrolled through and drawn, a sheet near the end is found and
// every second one of a stretch is ticked and deleted. Prints the peak
// resident set (getrusage) and the times; one job per run, so that the peak
// is that job's:
//
//   varnolix-bench-ui-memory 1:5000          the generate command, as the user runs it
//   varnolix-bench-ui-memory 1:2000          the grid shown without the window's
//                                            5,000,000-sheet limit (30.9 million sheets)
//   varnolix-bench-ui-memory 1:5000 --items  the same sheets kept as records and
//                                            items, as the lists held them before
//   varnolix-bench-ui-memory grid [--items]  the independent grid's generate command,
//                                            2236 by 2236 sheets of 1 km (4,999,696)
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/resource.h>

#include "core/customgrid.h"
#include "core/sheets.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "BenchDialogs.h"
#include "ui/MainWindow.h"
#include "ui/ResultStore.h"
#include "ui/SheetList.h"
#include "ui/SheetListPanel.h"
#include "ui/WindowPage.h"

using namespace varnolix;

namespace {


const TGeoRect kChina{{73, 0, 0}, {18, 0, 0}, {135, 0, 0}, {54, 0, 0}};

double PeakMiB() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return static_cast<double>(U.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The resident set now (MiB), from /proc.
double NowMiB() {
  long Pages = 0, Resident = 0;
  if (FILE* F = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(F, "%ld %ld", &Pages, &Resident) != 2) Resident = 0;
    std::fclose(F);
  }
  return static_cast<double>(Resident) * 4096.0 / (1024.0 * 1024.0);
}

double Ms(const QElapsedTimer& T) { return static_cast<double>(T.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  const bool Scale2000 = argc > 1 && std::strcmp(argv[1], "1:2000") == 0;
  const bool Independent = argc > 1 && std::strcmp(argv[1], "grid") == 0;
  const bool Items = argc > 2 && std::strcmp(argv[2], "--items") == 0;
  const int Scale = Scale2000 ? 8 : 7;

  auto* Dialogs = new TBenchDialogs;
  MainWindow Window{std::unique_ptr<TDialogs>(Dialogs)};
  auto* Page = Window.findChild<WindowPage*>(Independent ? QStringLiteral("TabSheet4") : QStringLiteral("TabSheet2"));
  auto* Panel = Page->findChild<SheetListPanel*>();
  SheetListView* List = Panel->list();
  Window.show();
  QApplication::processEvents();
  const double Baseline = PeakMiB();

  // Filled: from the command to the first rows on the screen.
  QElapsedTimer T;
  T.start();
  if (Independent) {
    const TPlaneRange Range{0, 0, 2236000, 2236000};
    if (Items) {
      TCustomResult R = PrepareCustomResult(CreateCustomMapUnions(Range, 1, 1, true, "[ROW]+[COL]", 1000, 1000).Sheets);
      Window.results().show(std::move(R), *List->sheetModel());
    } else {
      const double Fields[4] = {0, 0, 2236000, 2236000};
      for (int i = 0; i < 4; ++i)
        Window.findChild<NumericField*>(QStringLiteral("RzNumericEdit%1").arg(i + 5))->setValue(Fields[i]);
      Window.findChild<SpinField*>(QStringLiteral("RzSpinEdit28"))->setValue(1000);
      Window.findChild<SpinField*>(QStringLiteral("RzSpinEdit29"))->setValue(1000);
      Window.findChild<QTabWidget*>(QStringLiteral("RzPageControl1"))->setCurrentIndex(3);
      Window.generate();
    }
  } else if (Scale2000 || Items) {
    // The window's limit refuses 30.9 million sheets; the list is shown
    // the grid directly, as the generate command shows its result.
    const TStandardGrid Grid(kChina, Scale, true, TProjectionSettings{}, 40'000'000);
    TStandardResult R = Items ? PrepareStandardResult(GenerateStandardSheets(kChina, Scale, true, {}, 40'000'000), 0, 0)
                              : PrepareStandardResult(Grid, 0, 0);
    Window.results().show(TDatum::Beijing1954, std::move(R), *List->sheetModel());
  } else {
    const double Fields[12] = {73, 0, 0, 18, 0, 0, 135, 0, 0, 54, 0, 0};
    for (int i = 0; i < 12; ++i)
      Window.findChild<SpinField*>(QStringLiteral("RzSpinEdit%1").arg(i + 1))->setValue(Fields[i]);
    Window.findChild<QComboBox*>(QStringLiteral("RzComboBox2"))->setCurrentIndex(Scale);
    Window.findChild<QTabWidget*>(QStringLiteral("RzPageControl1"))->setCurrentIndex(0);
    Window.generate();
  }
  (void)List->viewport()->grab();
  const double FillMs = Ms(T);
  const double FilledPeak = PeakMiB(), FilledNow = NowMiB();
  const std::size_t Count = List->sheetModel()->count();

  // Scrolled: 200 jumps across the whole list, each drawn.
  QScrollBar* Bar = List->verticalScrollBar();
  double WorstScrollMs = 0;
  T.start();
  for (int Step = 0; Step < 200; ++Step) {
    QElapsedTimer One;
    One.start();
    Bar->setValue(static_cast<int>((static_cast<long long>(Step) * 7919 * 104729) % (Bar->maximum() + 1)));
    (void)List->viewport()->grab();
    WorstScrollMs = std::max(WorstScrollMs, Ms(One));
  }
  const double ScrollMs = Ms(T) / 200;
  if (Bar->maximum() + Bar->pageStep() != static_cast<int>(Count)) qFatal("the scroll bar does not span the list");
  if (argc > 3) {
    QApplication::processEvents();
    List->window()->grab().save(QString::fromLocal8Bit(argv[3]));
  }

  // Found: a sheet near the end, typed in small letters.
  Dialogs->Text = QString::fromStdString(List->sheetModel()->text(Count - 2)).toLower();
  T.start();
  Panel->findItem();
  const double FindMs = Ms(T);
  if (List->currentRow() != static_cast<int>(Count) - 2) qFatal("find missed the sheet");

  // Deleted: every second sheet of the first 100,000 ticked, then removed.
  T.start();
  for (std::size_t Row = 0; Row < 100'000; Row += 2) List->sheetModel()->setChecked(Row, true);
  const double TickMs = Ms(T);
  T.start();
  Panel->deleteChecked();
  (void)List->viewport()->grab();
  const double DeleteMs = Ms(T);

  std::printf("%s%s: %zu sheets, %zu after the deletion\n",
              Independent ? "independent grid" : Scale2000 ? "scale 1:2000" : "scale 1:5000",
              Items ? " (kept items)" : "", Count, static_cast<std::size_t>(List->sheetModel()->count()));
  std::printf("peak RSS %.1f MiB (window alone %.1f MiB; filled: peak %.1f, now %.1f MiB; at the end now %.1f MiB)\n",
              PeakMiB(), Baseline, FilledPeak, FilledNow, NowMiB());
  std::printf("fill %.1f ms; scroll %.2f ms a jump (worst %.2f ms); find %.1f ms; tick 50,000 %.1f ms; delete %.1f ms\n",
              FillMs, ScrollMs, WorstScrollMs, FindMs, TickMs, DeleteMs);
  return 0;
}
