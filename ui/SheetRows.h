// What a list knows of rows that it computes rather than keeps: the source
// that makes a row's text and object on demand, and which of the source's
// rows are still in the list. A list of millions of grid sheets costs a few
// bits per sheet this way, never a record each.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/MapUnionObject.h"

namespace varnolix {

// The rows of a computed list: Count() items numbered 0 to Count() - 1 in
// list order, each made when asked for. May be read from any thread.
class TListSource {
 public:
  virtual ~TListSource() = default;
  virtual std::uint64_t Count() const = 0;
  // What the list shows of item Index (UTF-8).
  virtual std::string Text(std::uint64_t Index) const = 0;
  virtual TMapUnionObject Object(std::uint64_t Index) const = 0;
  // Items First to Last - 1 to Item, in order; cheaper per item than Object.
  virtual void Walk(std::uint64_t First, std::uint64_t Last,
                    const std::function<void(const TMapUnionObject&)>& Item) const = 0;
};

// A set of the indices 0 to N - 1, as a bit each: which items of a source are
// kept in a list, or which are ticked. Rank and select go through a count of
// the set bits before every 64-bit word, so that a row's index is found in
// logarithmic time.
class TIndexBits {
 public:
  // Every index of 0 to N - 1 in the set (Full) or none; a full set takes no
  // memory until its first removal.
  void Reset(std::uint64_t N, bool Full);

  std::uint64_t Size() const { return N_; }
  std::uint64_t Count() const { return Count_; }
  bool Contains(std::uint64_t Index) const;
  // Sets or clears Index; true when that changed the set.
  bool Set(std::uint64_t Index, bool On);

  // The index of the Row-th member (from 0); Row < Count().
  std::uint64_t Select(std::uint64_t Row) const;
  // How many members lie below Index.
  std::uint64_t Rank(std::uint64_t Index) const;

  // Takes every member of Other out of this set (both of the same Size()).
  void Remove(const TIndexBits& Other);

  // The runs of consecutive members in order: Run(First, Last) for each
  // [First, Last).
  void ForEachRun(const std::function<void(std::uint64_t First, std::uint64_t Last)>& Run) const;

 private:
  void Materialise();
  // Makes Before_ match Words_ and returns the number of members.
  std::uint64_t Recount() const;

  std::uint64_t N_ = 0;
  std::uint64_t Count_ = 0;
  bool Full_ = false;                 // every index is a member; Words_ unused
  std::vector<std::uint64_t> Words_;  // bit i of word w is index 64 w + i
  // Members below each word, for Select and Rank; made again on the first
  // of them after a change.
  mutable std::vector<std::uint64_t> Before_;
  mutable bool Counted_ = true;
};

}  // namespace varnolix
