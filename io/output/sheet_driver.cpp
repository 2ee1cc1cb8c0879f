#include "io/output/sheet_driver.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/angles.h"
#include "core/errors.h"
#include "io/output/ordered_pool.h"
#include "io/text/text_file.h"

namespace varnolix {

void ISheetSink::AddBlock(const TSheetBlock&) {}

namespace {

// Aborts the sink unless the job reached its end.
class TAbortUnlessDone {
 public:
  explicit TAbortUnlessDone(ISheetSink& Sink) : Sink_(Sink) {}
  ~TAbortUnlessDone() {
    if (!Done_) Sink_.Abort();
  }
  void Done() { Done_ = true; }

 private:
  ISheetSink& Sink_;
  bool Done_ = false;
};

void CheckCancel(const TSheetRun& Run) {
  if (Run.Cancel && Run.Cancel->load(std::memory_order_relaxed)) throw TSheetJobCancelled();
}

void ReportProgress(const TSheetRun& Run, std::uint64_t Sheets) {
  if (Run.Progress && Sheets > 0) Run.Progress(Sheets);
}

class TToSink final : public IStandardSheetVisitor {
 public:
  explicit TToSink(ISheetSink& Sink) : Sink_(Sink) {}
  void Sheet(const TStandardMapUnion& S, const TSheetExtras& E) override { Sink_.Add(S, E); }

 private:
  ISheetSink& Sink_;
};

class TToFormatter final : public IStandardSheetVisitor {
 public:
  TToFormatter(ISheetBlockFormatter& F, TSheetBlock& B) : F_(F), B_(B) {}
  void Sheet(const TStandardMapUnion& S, const TSheetExtras& E) override { F_.Add(S, E, B_); }

 private:
  ISheetBlockFormatter& F_;
  TSheetBlock& B_;
};

// A block of a threaded job: its range, and either its bytes (sinks with
// formatters) or its sheets, made on a worker and added in order.
struct TStandardJobBlock {
  TSheetBlock Bytes;
  std::vector<TStandardMapUnion> Sheets;
  std::vector<TSheetExtras> Extras;
};

class TToBlock final : public IStandardSheetVisitor {
 public:
  explicit TToBlock(TStandardJobBlock& B) : B_(B) {}
  void Sheet(const TStandardMapUnion& S, const TSheetExtras& E) override {
    B_.Sheets.push_back(S);
    B_.Extras.push_back(E);
  }

 private:
  TStandardJobBlock& B_;
};

}  // namespace

void WriteSheets(const IStandardSheets& Sheets, ISheetSink& Sink, const TSheetJob& Job, const TSheetRun& Run) {
  const std::uint64_t count = Sheets.Count();
  if (Run.MaxSheets > 0 && count > Run.MaxSheets) throw TSheetLimitError(static_cast<double>(count), Run.MaxSheets);
  CheckCancel(Run);
  if (Run.Start) Run.Start(count);
  TAbortUnlessDone abort(Sink);
  Sink.Open(Job);
  const unsigned threads = Sheets.Parallel() && count > Run.ThreadedFrom ? Run.Threads : 1;
  if (threads <= 1) {
    TToSink toSink(Sink);
    for (std::uint64_t first = 0; first < count; first += kSheetBlockSize) {
      CheckCancel(Run);
      const std::uint64_t last = std::min(count, first + kSheetBlockSize);
      Sheets.Walk(first, last, toSink);
      ReportProgress(Run, last - first);
    }
  } else {
    // One formatter per worker, made here: its caches are kept from block to
    // block, and none is made or grown on the workers.
    std::vector<std::unique_ptr<ISheetBlockFormatter>> formatters;
    if (std::unique_ptr<ISheetBlockFormatter> f = Sink.NewBlockFormatter()) {
      formatters.push_back(std::move(f));
      while (formatters.size() < threads) formatters.push_back(Sink.NewBlockFormatter());
    }
    // Blocks are quick to make and large to write: a few more in flight than
    // there are workers keep every worker busy, and more would only wait for
    // the writer, in memory.
    const std::size_t inFlight = threads + 2;
    // The room of a block is made on this thread, as large as the largest
    // block so far: grown on a worker, a buffer would leave its earlier
    // copies in that worker's heap.
    std::size_t mainRoom = std::size_t{1} << 18, sideRoom = std::size_t{1} << 15;
    std::uint64_t next = 0;
    RunOrdered<TStandardJobBlock>(
        threads,
        [&](TStandardJobBlock& B) {
          CheckCancel(Run);
          if (next >= count) return false;
          B.Bytes.First = next;
          B.Bytes.Sheets = std::min(count - next, kSheetBlockSize);
          next += B.Bytes.Sheets;
          if (!formatters.empty()) {
            B.Bytes.Main.Clear();
            B.Bytes.Side.Clear();
            B.Bytes.Main.Reserve(mainRoom);
            B.Bytes.Side.Reserve(sideRoom);
          }
          return true;
        },
        [&](TStandardJobBlock& B, unsigned Worker) {
          const std::uint64_t first = B.Bytes.First, last = first + B.Bytes.Sheets;
          if (!formatters.empty()) {
            B.Bytes.Tally = 0;
            TToFormatter f(*formatters[Worker], B.Bytes);
            Sheets.Walk(first, last, f);
          } else {
            B.Sheets.clear();
            B.Extras.clear();
            TToBlock b(B);
            Sheets.Walk(first, last, b);
          }
        },
        [&](TStandardJobBlock& B) {
          if (!formatters.empty()) {
            mainRoom = std::max(mainRoom, B.Bytes.Main.Size() + B.Bytes.Main.Size() / 8);
            sideRoom = std::max(sideRoom, B.Bytes.Side.Size() + B.Bytes.Side.Size() / 8);
            Sink.AddBlock(B.Bytes);
          } else {
            for (std::size_t i = 0; i < B.Sheets.size(); ++i) Sink.Add(B.Sheets[i], B.Extras[i]);
          }
          ReportProgress(Run, B.Bytes.Sheets);
        },
        inFlight);
  }
  CheckCancel(Run);
  if (Run.BeforeCommit) Run.BeforeCommit();
  CheckCancel(Run);
  Sink.Commit();
  abort.Done();
}

void WriteSheets(const TCustomSheetWalk& Walk, ISheetSink& Sink, TSheetJob Job, const TSheetRun& Run) {
  static const TSheetExtras none;
  WriteSheetsWithExtras(
      [&](const TCustomSheetVisit& Visit) { Walk([&](const TCustomMapUnion& S) { Visit(S, none); }); }, Sink,
      std::move(Job), Run);
}

void WriteSheetsWithExtras(const TCustomExtrasWalk& Walk, ISheetSink& Sink, TSheetJob Job, const TSheetRun& Run) {
  CheckCancel(Run);
  // What the sink must know before the first sheet, and the grid's checks.
  std::uint64_t count = 0;
  std::optional<TPlaneRange> extent;
  Walk([&](const TCustomMapUnion& S, const TSheetExtras&) {
    if (count == 0) Job.FirstCustom = S;
    Job.LastCustom = S;
    ++count;
    NoteName(Job, S.Name, Job.Encoding == "utf-8");
    if (!extent) extent = TPlaneRange{S.MinX, S.MinY, S.MaxX, S.MaxY};
    extent->MinX = std::min(extent->MinX, S.MinX);
    extent->MinY = std::min(extent->MinY, S.MinY);
    extent->MaxX = std::max(extent->MaxX, S.MaxX);
    extent->MaxY = std::max(extent->MaxY, S.MaxY);
  });
  Job.Count = count;
  if (!Job.Bounds) Job.Bounds = extent;
  if (Run.MaxSheets > 0 && count > Run.MaxSheets) throw TSheetLimitError(static_cast<double>(count), Run.MaxSheets);
  if (Run.Start) Run.Start(count);
  TAbortUnlessDone abort(Sink);
  Sink.Open(Job);
  std::uint64_t pending = 0;
  Walk([&](const TCustomMapUnion& S, const TSheetExtras& E) {
    Sink.Add(S, E);
    if (++pending == kSheetBlockSize) {
      CheckCancel(Run);
      ReportProgress(Run, pending);
      pending = 0;
    }
  });
  ReportProgress(Run, pending);
  CheckCancel(Run);
  if (Run.BeforeCommit) Run.BeforeCommit();
  CheckCancel(Run);
  Sink.Commit();
  abort.Done();
}

TStandardMapUnion LessOmitted(const TStandardMapUnion& Sheet, double OmitX, double OmitY) {
  TStandardMapUnion s = Sheet;
  for (TPlanePoint* p : {&s.UpperLeft, &s.UpperRight, &s.LowerRight, &s.LowerLeft}) {
    p->X -= OmitX;
    p->Y -= OmitY;
  }
  return s;
}

void NoteName(TSheetJob& Job, std::string_view Name, bool Utf8) {
  bool ascii = true;
  for (const char c : Name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    Job.LongestName = std::max(Job.LongestName, Name.size());
    Job.LongestGbkName = std::max(Job.LongestGbkName, Name.size());
    return;
  }
  thread_local TGbkConverter converter;
  thread_local std::string gbk;
  if (!converter.ToGbk(Name, gbk)) {
    if (Job.FirstNonGbkName.empty()) Job.FirstNonGbkName = std::string(Name);
    if (Utf8) Job.LongestName = std::max(Job.LongestName, Name.size());
    return;
  }
  Job.LongestGbkName = std::max(Job.LongestGbkName, gbk.size());
  Job.LongestName = std::max(Job.LongestName, Utf8 ? Name.size() : gbk.size());
}

TStandardSheetList::TStandardSheetList(const TStandardMapUnions& Sheets,
                                       std::function<TSheetExtras(std::size_t Source)> Extras)
    : Sheets_(Sheets), Extras_(std::move(Extras)) {
  Starts_.reserve(Sheets.size() + 1);
  std::uint64_t n = 0;
  for (const auto& inner : Sheets) {
    Starts_.push_back(n);
    n += inner.size();
  }
  Starts_.push_back(n);
}

void TStandardSheetList::Walk(std::uint64_t First, std::uint64_t Last, IStandardSheetVisitor& Visit) const {
  if (First >= Last) return;
  // The source that holds sheet First.
  std::size_t source =
      static_cast<std::size_t>(std::upper_bound(Starts_.begin(), Starts_.end(), First) - Starts_.begin()) - 1;
  std::uint64_t index = First;
  while (index < Last && source < Sheets_.size()) {
    const auto& inner = Sheets_[source];
    const TSheetExtras extras = Extras_ ? Extras_(source) : TSheetExtras{};
    for (std::uint64_t j = index - Starts_[source]; j < inner.size() && index < Last; ++j, ++index)
      Visit.Sheet(inner[j], extras);
    ++source;
  }
}

void TStandardSheetList::Describe(TSheetJob& Job, bool Utf8Names) const {
  Job.Count = Count();
  std::optional<TPlaneRange> extent;
  for (const auto& inner : Sheets_)
    for (const TStandardMapUnion& s : inner) {
      NoteName(Job, s.Name, Utf8Names);
      const TPlaneRange r{DMSToDegrees(s.MinLon), DMSToDegrees(s.MinLat), DMSToDegrees(s.MaxLon),
                          DMSToDegrees(s.MaxLat)};
      if (!extent) {
        extent = r;
        continue;
      }
      extent->MinX = std::min(extent->MinX, r.MinX);
      extent->MinY = std::min(extent->MinY, r.MinY);
      extent->MaxX = std::max(extent->MaxX, r.MaxX);
      extent->MaxY = std::max(extent->MaxY, r.MaxY);
    }
  if (!Job.Bounds) Job.Bounds = extent;
  for (const auto& inner : Sheets_)
    if (!inner.empty()) {
      Job.SouthWest = LessOmitted(inner.back(), Job.OmitX, Job.OmitY);
      break;
    }
  for (auto it = Sheets_.rbegin(); it != Sheets_.rend(); ++it)
    if (!it->empty()) {
      Job.NorthEast = LessOmitted(it->front(), Job.OmitX, Job.OmitY);
      break;
    }
}

TStandardGridList::TStandardGridList(const std::vector<std::optional<TStandardGrid>>& Grids,
                                     std::function<TSheetExtras(std::size_t Source)> Extras)
    : Grids_(Grids), Extras_(std::move(Extras)) {
  std::uint64_t n = 0;
  for (const auto& grid : Grids) {
    Starts_.push_back(n);
    if (grid) n += grid->Count();
  }
  Starts_.push_back(n);
}

void TStandardGridList::Walk(std::uint64_t First, std::uint64_t Last, IStandardSheetVisitor& Visit) const {
  class TVisit final : public TSheetSink {
   public:
    explicit TVisit(IStandardSheetVisitor& V) : V_(V) {}
    void BeginGrid(std::size_t, std::size_t) override {}
    void Sheet(const TStandardMapUnion& S) override { V_.Sheet(S, Extras); }
    TSheetExtras Extras;

   private:
    IStandardSheetVisitor& V_;
  } visit(Visit);
  if (First >= Last) return;
  std::size_t source =
      static_cast<std::size_t>(std::upper_bound(Starts_.begin(), Starts_.end(), First) - Starts_.begin()) - 1;
  for (std::uint64_t at = First; at < Last && source < Grids_.size(); ++source) {
    if (!Grids_[source] || Starts_[source + 1] == Starts_[source]) continue;
    const std::uint64_t from = at - Starts_[source];
    const std::uint64_t to = std::min(Grids_[source]->Count(), from + (Last - at));
    visit.Extras = Extras_ ? Extras_(source) : TSheetExtras{};
    Grids_[source]->Walk(from, to, visit);
    at += to - from;
  }
}

void TStandardGridList::Describe(TSheetJob& Job) const {
  Job.Count = Count();
  std::optional<TPlaneRange> extent;
  const TStandardGrid* first = nullptr;
  const TStandardGrid* last = nullptr;
  for (const auto& grid : Grids_) {
    if (!grid || grid->Count() == 0) continue;
    if (!first) first = &*grid;
    last = &*grid;
    Job.LongestName = std::max(Job.LongestName, grid->LongestName());
    Job.LongestGbkName = std::max(Job.LongestGbkName, grid->LongestName());
    // The north-west sheet comes first and the south-east one last.
    const TStandardMapUnion nw = grid->SheetAt(0), se = grid->SheetAt(grid->Count() - 1);
    const TPlaneRange r{DMSToDegrees(nw.MinLon), DMSToDegrees(se.MinLat), DMSToDegrees(se.MaxLon),
                        DMSToDegrees(nw.MaxLat)};
    if (!extent) extent = r;
    extent->MinX = std::min(extent->MinX, r.MinX);
    extent->MinY = std::min(extent->MinY, r.MinY);
    extent->MaxX = std::max(extent->MaxX, r.MaxX);
    extent->MaxY = std::max(extent->MaxY, r.MaxY);
  }
  if (!Job.Bounds) Job.Bounds = extent;
  if (!first) return;
  Job.SouthWest = LessOmitted(first->SheetAt(first->Count() - 1), Job.OmitX, Job.OmitY);
  Job.NorthEast = LessOmitted(last->SheetAt(0), Job.OmitX, Job.OmitY);
}

void TStandardGridSheets::Walk(std::uint64_t First, std::uint64_t Last, IStandardSheetVisitor& Visit) const {
  class TVisit final : public TSheetSink {
   public:
    explicit TVisit(IStandardSheetVisitor& V) : V_(V) {}
    void BeginGrid(std::size_t, std::size_t) override {}
    void Sheet(const TStandardMapUnion& S) override { V_.Sheet(S, Extras_); }

   private:
    IStandardSheetVisitor& V_;
    const TSheetExtras Extras_;
  } visit(Visit);
  Grid_.Walk(First, Last, visit);
}

void TStandardGridSheets::Describe(TSheetJob& Job) const {
  Job.Count = Grid_.Count();
  // Sheet numbers are ASCII in every encoding.
  Job.LongestName = Job.LongestGbkName = Grid_.LongestName();
  if (Grid_.Count() == 0) return;
  // The north-west sheet comes first and the south-east one last; the
  // south-west one ends the first column and the north-east one begins the
  // last.
  const TStandardMapUnion nw = Grid_.SheetAt(0), se = Grid_.SheetAt(Grid_.Count() - 1);
  if (!Job.Bounds)
    Job.Bounds = TPlaneRange{DMSToDegrees(nw.MinLon), DMSToDegrees(se.MinLat), DMSToDegrees(se.MaxLon),
                             DMSToDegrees(nw.MaxLat)};
  Job.SouthWest = LessOmitted(Grid_.SheetAt(Grid_.Rows() - 1), Job.OmitX, Job.OmitY);
  Job.NorthEast =
      LessOmitted(Grid_.SheetAt((Grid_.Columns() - 1) * static_cast<std::uint64_t>(Grid_.Rows())), Job.OmitX, Job.OmitY);
}

}  // namespace varnolix
