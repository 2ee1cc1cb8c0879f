// A stored result of the window: the sheets of a grid, computed when they are
// read (a rectangle's result, an independent grid), or the sheets themselves
// (conversion, look-up, an area's coverage, square sheets). Read inner array
// by inner array, as the two-level arrays of records are: a grid's array is
// made when the reader reaches it, so reading a grid of millions of sheets
// takes the memory of one array. May be read from any thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/SheetRows.h"

namespace varnolix {

// TGrid has Count(), SheetAt(Index) and NameAt(Index); the derived class says
// how its sheets fall into inner arrays (Inner sheets each) and may change a
// made sheet (Finish).
template <class TSheet, class TGrid>
class TStoredSheets : public TListSource {
 public:
  using TRows = std::vector<std::vector<TSheet>>;

  std::uint64_t Count() const override { return Count_; }
  std::string Text(std::uint64_t Index) const override {
    if (Grid_ && Index < Count_) return Grid_->NameAt(Index);
    return At(Index).Name;
  }
  TMapUnionObject Object(std::uint64_t Index) const override { return ObjectOf(At(Index)); }
  void Walk(std::uint64_t First, std::uint64_t Last,
            const std::function<void(const TMapUnionObject&)>& Item) const override {
    WalkSheets(First, Last, [&Item](const TSheet& S) { Item(ObjectOf(S)); });
  }

  TSheet At(std::uint64_t Index) const {
    if (Index >= Count_) throw std::out_of_range("stored sheets: no sheet " + std::to_string(Index));
    if (Grid_) return Made(Index);
    // The last inner array that starts at or before Index holds it.
    const auto It = std::upper_bound(Starts_.begin(), Starts_.end(), Index) - 1;
    return Rows_[static_cast<std::size_t>(It - Starts_.begin())][static_cast<std::size_t>(Index - *It)];
  }
  // Sheets First to Last - 1 to Sheet, in order.
  virtual void WalkSheets(std::uint64_t First, std::uint64_t Last,
                          const std::function<void(const TSheet&)>& Sheet) const {
    Last = std::min(Last, Count_);
    for (std::uint64_t I = First; I < Last; ++I) Sheet(At(I));
  }

  // The grid behind a computed result; null for kept sheets.
  const TGrid* Grid() const { return Grid_ ? &*Grid_ : nullptr; }
  // The kept sheets; empty for a grid.
  const TRows& Rows() const { return Rows_; }
  // Every sheet in the two-level array.
  TRows Gather() const {
    if (!Grid_) return Rows_;
    TRows Out;
    Out.reserve(Arrays());
    for (const auto& Array : *this) Out.push_back(Array);
    return Out;
  }

  // The inner arrays in order.
  class TArrays {
   public:
    TArrays(const TStoredSheets& Sheets, std::size_t Array) : Sheets_(&Sheets), Array_(Array) {}
    const std::vector<TSheet>& operator*() const {
      if (!Sheets_->Grid_) return Sheets_->Rows_.at(Array_);
      if (MadeArray_ != Array_) {
        const std::uint64_t N = Sheets_->Inner();
        Made_.clear();
        Made_.reserve(static_cast<std::size_t>(N));
        Sheets_->WalkSheets(Array_ * N, (Array_ + 1) * N, [this](const TSheet& S) { Made_.push_back(S); });
        MadeArray_ = Array_;
      }
      return Made_;
    }
    TArrays& operator++() {
      ++Array_;
      return *this;
    }
    bool operator!=(const TArrays& Other) const { return Array_ != Other.Array_; }

   private:
    const TStoredSheets* Sheets_;
    std::size_t Array_;
    mutable std::vector<TSheet> Made_;  // a grid's array
    mutable std::size_t MadeArray_ = static_cast<std::size_t>(-1);
  };
  std::size_t Arrays() const { return Grid_ ? static_cast<std::size_t>(Outer()) : Rows_.size(); }
  TArrays begin() const { return TArrays(*this, 0); }
  TArrays end() const { return TArrays(*this, Arrays()); }

 protected:
  TStoredSheets() = default;
  explicit TStoredSheets(TRows Rows) : Rows_(std::move(Rows)) {
    Starts_.reserve(Rows_.size());
    for (const auto& Row : Rows_) {
      Starts_.push_back(Count_);
      Count_ += Row.size();
    }
  }
  explicit TStoredSheets(TGrid Grid) : Grid_(std::move(Grid)), Count_(Grid_->Count()) {}

  // Sheets in each of a grid's inner arrays, and the number of arrays.
  virtual std::uint64_t Inner() const = 0;
  virtual std::uint64_t Outer() const = 0;
  // A grid's sheet Index as the result holds it.
  virtual TSheet Made(std::uint64_t Index) const { return Grid_->SheetAt(Index); }
  static TMapUnionObject ObjectOf(const TStandardMapUnion& S) { return TMapUnionObject::CreateStandard(S); }
  static TMapUnionObject ObjectOf(const TCustomMapUnion& S) { return TMapUnionObject::CreateCustom(S); }

  TRows Rows_;
  std::vector<std::uint64_t> Starts_;  // index of each inner array's first sheet
  std::optional<TGrid> Grid_;
  std::uint64_t Count_ = 0;
};

}  // namespace varnolix
