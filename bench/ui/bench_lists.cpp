// The window's sheet lists with one million sheets, on the offscreen platform:
// filling a list from a result, the whole generate command, find, delete and
// drawing the rows after a scroll.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTabWidget>
#include <memory>
#include <optional>

#include "core/sheets.h"
#include "ui/Controls.h"
#include "ui/SheetList.h"
#include "ui/DatumPage.h"
#include "BenchDialogs.h"
#include "ui/MainWindow.h"
#include "ui/SheetListPanel.h"

using namespace varnolix;

namespace {


// 1:5000 sheets over 31.25° by 20.83°: 1000 columns of 1000 sheets.
const TGeoRect kMillionRect{{90, 0, 0}, {20, 0, 0}, {121, 15, 0}, {40, 50, 0}};
constexpr int kScale5000 = 7;

struct TFixture {
  TBenchDialogs* Dialogs;
  MainWindow Window;
  DatumPage* Page;
  SheetListPanel* Panel;
  SheetListView* List;
  TStandardMapUnions Million;

  TFixture()
      : Dialogs(new TBenchDialogs),
        Window(std::unique_ptr<TDialogs>(Dialogs)),
        Page(Window.findChild<DatumPage*>(QStringLiteral("TabSheet2"))),
        Panel(Page->sheetPanel()),
        List(Panel->list()),
        Million(GenerateStandardSheets(kMillionRect, kScale5000, true, TProjectionSettings{})) {
    Window.show();
    QApplication::processEvents();
  }
  void Fill() { Show(Million, 0, 0); }
  void Show(TStandardMapUnions Rows, double OmitX, double OmitY) {
    Window.results().show(TDatum::Beijing1954, PrepareStandardResult(std::move(Rows), OmitX, OmitY), *List->sheetModel());
  }
};

// Made on first use, destroyed in main before the application object.
std::unique_ptr<TFixture> GFixture;
TFixture& Fixture() {
  if (!GFixture) GFixture = std::make_unique<TFixture>();
  return *GFixture;
}

std::size_t Count(const TStandardMapUnions& Rows) {
  std::size_t N = 0;
  for (const auto& R : Rows) N += R.size();
  return N;
}

void BM_ShowStandardResult(benchmark::State& State) {
  TFixture& F = Fixture();
  for (auto _ : State) {
    State.PauseTiming();
    TStandardMapUnions Rows = F.Million;
    State.ResumeTiming();
    F.Show(std::move(Rows), 38000000, 4000000);
    // Until the rows are on the screen: the view lays out the new items.
    benchmark::DoNotOptimize(F.List->viewport()->grab());
  }
  State.counters["sheets"] = static_cast<double>(F.List->sheetModel()->count());
}
BENCHMARK(BM_ShowStandardResult)->Unit(benchmark::kMillisecond);

void BM_GenerateCommand(benchmark::State& State) {
  TFixture& F = Fixture();
  const double Fields[12] = {90, 0, 0, 20, 0, 0, 121, 15, 0, 40, 50, 0};
  for (int i = 0; i < 12; ++i)
    F.Window.findChild<SpinField*>(QStringLiteral("RzSpinEdit%1").arg(i + 1))->setValue(Fields[i]);
  F.Window.findChild<QComboBox*>(QStringLiteral("RzComboBox2"))->setCurrentIndex(kScale5000);
  F.Window.findChild<QTabWidget*>(QStringLiteral("RzPageControl1"))->setCurrentIndex(0);
  for (auto _ : State) {
    F.Window.generate();
    benchmark::DoNotOptimize(F.List->viewport()->grab());
  }
  State.counters["sheets"] = static_cast<double>(F.List->sheetModel()->count());
}
BENCHMARK(BM_GenerateCommand)->Unit(benchmark::kMillisecond);

void BM_FindListItem(benchmark::State& State, bool Present) {
  TFixture& F = Fixture();
  F.Fill();
  // The last sheet is the worst case of a find that succeeds.
  F.Dialogs->Text = Present ? QString::fromStdString(F.Million.back().back().Name).toLower()
                            : QStringLiteral("J50H999999");
  for (auto _ : State) {
    F.List->setCurrentRow(-1);
    F.Panel->findItem();
  }
  if (Present && F.List->currentRow() != static_cast<int>(Count(F.Million)) - 1) State.SkipWithError("not found");
  State.counters["sheets"] = static_cast<double>(F.List->sheetModel()->count());
}
BENCHMARK_CAPTURE(BM_FindListItem, last_item, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindListItem, no_item, false)->Unit(benchmark::kMillisecond);

void BM_PaintAfterScroll(benchmark::State& State) {
  TFixture& F = Fixture();
  F.Fill();
  QScrollBar* Bar = F.List->verticalScrollBar();
  int Step = 0;
  for (auto _ : State) {
    // A page down somewhere in the list, then the rows drawn.
    Bar->setValue((Step++ * 7919) % Bar->maximum());
    benchmark::DoNotOptimize(F.List->viewport()->grab());
  }
}
BENCHMARK(BM_PaintAfterScroll)->Unit(benchmark::kMicrosecond);

void BM_DeleteEverySecondItem(benchmark::State& State) {
  TFixture& F = Fixture();
  for (auto _ : State) {
    State.PauseTiming();
    F.Fill();
    SheetListModel* M = F.List->sheetModel();
    for (std::size_t i = 0; i < M->count(); i += 2) M->setChecked(i, true);
    State.ResumeTiming();
    F.Panel->deleteChecked();
  }
  State.counters["left"] = static_cast<double>(F.List->sheetModel()->count());
}
BENCHMARK(BM_DeleteEverySecondItem)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  GFixture.reset();
  return 0;
}
