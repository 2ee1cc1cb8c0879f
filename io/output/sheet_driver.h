// Runs a job's sheets into a sheet sink: a laid-out grid, a list (sheets of
// converted numbers, of located points) or an area's sheets, standard or of an
// independent grid. The threads, the ordered blocks, the progress, the cancel
// and the sheet limit live here, once for every format: memory stays bounded
// by the blocks in flight whatever the number of sheets, and the output is
// byte for byte the same on one thread and on many.
//
// Any failure or a cancel aborts the sink (the earlier output stays whole)
// and leaves the driver as the exception it was.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "io/output/sheet_sink.h"

namespace varnolix {

// Sheets handed over one at a time.
class IStandardSheetVisitor {
 public:
  virtual ~IStandardSheetVisitor() = default;
  virtual void Sheet(const TStandardMapUnion& Sheet, const TSheetExtras& Extras) = 0;
};

// The standard sheets of a job, numbered 0 to Count() - 1, any range of which
// can be walked.
class IStandardSheets {
 public:
  virtual ~IStandardSheets() = default;
  virtual std::uint64_t Count() const = 0;
  // Whether ranges may be walked on several threads at once (and their
  // extras kept until the range has been written).
  virtual bool Parallel() const { return true; }
  // Hands sheets First to Last - 1 to Visit, in order.
  virtual void Walk(std::uint64_t First, std::uint64_t Last, IStandardSheetVisitor& Visit) const = 0;
};

// The sheets of an independent grid walked whole, in order: the walk checks
// the grid before its first sheet and throws when it refuses it.
using TCustomSheetWalk = std::function<void(const std::function<void(const TCustomMapUnion&)>& Sheet)>;
// The same with each sheet's extras (the sheets of an area).
using TCustomSheetVisit = std::function<void(const TCustomMapUnion& Sheet, const TSheetExtras& Extras)>;
using TCustomExtrasWalk = std::function<void(const TCustomSheetVisit& Sheet)>;

struct TSheetRun {
  unsigned Threads = 1;                                 // 1: on the calling thread alone
  std::uint64_t ThreadedFrom = 0;                       // jobs of this many sheets or fewer: one thread
  std::function<void(std::uint64_t Count)> Start;       // the job's count, once, before the sink opens
  std::function<void(std::uint64_t Sheets)> Progress;  // sheets written since the last call
  const std::atomic<bool>* Cancel = nullptr;            // set from anywhere to stop the job
  std::uint64_t MaxSheets = 0;                          // 0: no limit
  // Called once every sheet is in, before the sink puts the output in place;
  // what it throws aborts the job (the window's last look at 取消).
  std::function<void()> BeforeCommit;
};

// Thrown when Cancel was set; nothing was put in place.
class TSheetJobCancelled : public std::runtime_error {
 public:
  TSheetJobCancelled() : std::runtime_error("已取消") {}
};

// Sheets of one block: a worker's share, some 200 KiB of text.
inline constexpr std::uint64_t kSheetBlockSize = 1024;

void WriteSheets(const IStandardSheets& Sheets, ISheetSink& Sink, const TSheetJob& Job, const TSheetRun& Run);

// Independent-grid sheets. Before the sink is opened the walk runs once
// without output to learn what the job must know before its first sheet
// (count, outer sheets, longest name, bounds): a refused grid opens nothing.
void WriteSheets(const TCustomSheetWalk& Walk, ISheetSink& Sink, TSheetJob Job, const TSheetRun& Run);
void WriteSheetsWithExtras(const TCustomExtrasWalk& Walk, ISheetSink& Sink, TSheetJob Job, const TSheetRun& Run);

// The standard sheets of a gathered result, one inner array per source (a
// converted number, a located point); the extras of sheet j of source i are
// Extras(i). The job's count and outer sheets are filled in from them.
class TStandardSheetList final : public IStandardSheets {
 public:
  TStandardSheetList(const TStandardMapUnions& Sheets, std::function<TSheetExtras(std::size_t Source)> Extras);
  std::uint64_t Count() const override { return Starts_.back(); }
  void Walk(std::uint64_t First, std::uint64_t Last, IStandardSheetVisitor& Visit) const override;
  // Count, outer sheets, longest names (Shapefile: in Utf8 or GBK) and the
  // extent of the sheets in degrees into Job.
  void Describe(TSheetJob& Job, bool Utf8Names) const;

 private:
  const TStandardMapUnions& Sheets_;
  std::function<TSheetExtras(std::size_t)> Extras_;
  std::vector<std::uint64_t> Starts_;  // index of the first sheet of each source; Count() last
};

// A laid-out grid (extras empty).
class TStandardGridSheets final : public IStandardSheets {
 public:
  explicit TStandardGridSheets(const TStandardGrid& Grid) : Grid_(Grid) {}
  std::uint64_t Count() const override { return Grid_.Count(); }
  void Walk(std::uint64_t First, std::uint64_t Last, IStandardSheetVisitor& Visit) const override;
  // Count, outer sheets, longest name and extent into Job.
  void Describe(TSheetJob& Job) const;

 private:
  const TStandardGrid& Grid_;
};

// Grids one after another, one per source (the sheets that tile converted
// numbers), walked in place: memory does not grow with their sheets. A
// source without a grid has none; the extras of source i are Extras(i).
class TStandardGridList final : public IStandardSheets {
 public:
  TStandardGridList(const std::vector<std::optional<TStandardGrid>>& Grids,
                    std::function<TSheetExtras(std::size_t Source)> Extras);
  std::uint64_t Count() const override { return Starts_.back(); }
  void Walk(std::uint64_t First, std::uint64_t Last, IStandardSheetVisitor& Visit) const override;
  // As TStandardSheetList::Describe (sheet numbers are ASCII).
  void Describe(TSheetJob& Job) const;

 private:
  const std::vector<std::optional<TStandardGrid>>& Grids_;
  std::function<TSheetExtras(std::size_t)> Extras_;
  std::vector<std::uint64_t> Starts_;
};

// The corners of a sheet less the job's omitted amounts.
TStandardMapUnion LessOmitted(const TStandardMapUnion& Sheet, double OmitX, double OmitY);

// The longest sheet number in bytes (Utf8 or GBK) and the first that GBK
// cannot hold, gathered sheet by sheet.
void NoteName(TSheetJob& Job, std::string_view Name, bool Utf8);

}  // namespace varnolix
