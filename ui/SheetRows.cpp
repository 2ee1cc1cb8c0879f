#include "ui/SheetRows.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace varnolix {

namespace {

std::uint64_t WordsFor(std::uint64_t N) { return (N + 63) / 64; }

// The bits of the last word that stand for indices below N.
std::uint64_t TailMask(std::uint64_t N) {
  const unsigned Bits = static_cast<unsigned>(N % 64);
  return Bits == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << Bits) - 1;
}

}  // namespace

void TIndexBits::Reset(std::uint64_t N, bool Full) {
  std::vector<std::uint64_t>().swap(Words_);
  std::vector<std::uint64_t>().swap(Before_);
  N_ = N;
  Full_ = Full;
  Count_ = Full ? N : 0;
  Counted_ = true;
  if (!Full) {
    // An empty set is all zero words: counting below any of them gives 0.
    Words_.assign(WordsFor(N), 0);
    Before_.assign(Words_.size(), 0);
  }
}

void TIndexBits::Materialise() {
  if (!Full_) return;
  Words_.assign(WordsFor(N_), ~std::uint64_t{0});
  if (!Words_.empty()) Words_.back() &= TailMask(N_);
  Before_.resize(Words_.size());
  Full_ = false;
  Counted_ = false;
}

std::uint64_t TIndexBits::Recount() const {
  std::uint64_t Sum = 0;
  for (std::size_t W = 0; W < Words_.size(); ++W) {
    Before_[W] = Sum;
    Sum += static_cast<std::uint64_t>(std::popcount(Words_[W]));
  }
  Counted_ = true;
  return Sum;
}

bool TIndexBits::Contains(std::uint64_t Index) const {
  if (Index >= N_) return false;
  return Full_ || ((Words_[Index / 64] >> (Index % 64)) & 1) != 0;
}

bool TIndexBits::Set(std::uint64_t Index, bool On) {
  if (Index >= N_) throw std::out_of_range("TIndexBits::Set: index " + std::to_string(Index));
  if (Contains(Index) == On) return false;
  Materialise();
  std::uint64_t& W = Words_[Index / 64];
  W ^= std::uint64_t{1} << (Index % 64);
  Count_ += On ? 1 : std::uint64_t(-1);
  // The counts below the later words change by one: made again before the
  // next Select or Rank, so that ticking many rows costs constant time each.
  Counted_ = false;
  return true;
}

std::uint64_t TIndexBits::Select(std::uint64_t Row) const {
  if (Row >= Count_) throw std::out_of_range("TIndexBits::Select: row " + std::to_string(Row));
  if (Full_) return Row;
  if (!Counted_) Recount();
  // The last word with fewer members before it than Row + 1.
  const auto It = std::upper_bound(Before_.begin(), Before_.end(), Row);
  const std::size_t W = static_cast<std::size_t>(It - Before_.begin()) - 1;
  std::uint64_t Bits = Words_[W];
  for (std::uint64_t Skip = Row - Before_[W]; Skip > 0; --Skip) Bits &= Bits - 1;
  return 64 * static_cast<std::uint64_t>(W) + static_cast<std::uint64_t>(std::countr_zero(Bits));
}

std::uint64_t TIndexBits::Rank(std::uint64_t Index) const {
  if (Index >= N_) return Count_;
  if (Full_) return Index;
  if (!Counted_) Recount();
  const std::size_t W = static_cast<std::size_t>(Index / 64);
  const std::uint64_t Below = (std::uint64_t{1} << (Index % 64)) - 1;
  return Before_[W] + static_cast<std::uint64_t>(std::popcount(Words_[W] & Below));
}

void TIndexBits::Remove(const TIndexBits& Other) {
  if (Other.N_ != N_) throw std::invalid_argument("TIndexBits::Remove: sets of different sizes");
  if (Other.Count_ == 0) return;
  if (Other.Full_) {
    Reset(N_, false);
    return;
  }
  Materialise();
  for (std::size_t W = 0; W < Words_.size(); ++W) Words_[W] &= ~Other.Words_[W];
  Count_ = Recount();
}

void TIndexBits::ForEachRun(const std::function<void(std::uint64_t, std::uint64_t)>& Run) const {
  if (Full_) {
    if (N_ > 0) Run(0, N_);
    return;
  }
  std::uint64_t Start = 0;
  bool Open = false;
  for (std::size_t W = 0; W < Words_.size(); ++W) {
    std::uint64_t Bits = Words_[W];
    const std::uint64_t Base = 64 * static_cast<std::uint64_t>(W);
    // Whole words of one kind pass at once.
    if (Open && Bits == ~std::uint64_t{0}) continue;
    if (!Open && Bits == 0) continue;
    for (unsigned B = 0; B < 64; ++B) {
      const bool On = ((Bits >> B) & 1) != 0;
      if (On && !Open) Start = Base + B, Open = true;
      if (!On && Open) Run(Start, Base + B), Open = false;
    }
  }
  if (Open) Run(Start, std::min<std::uint64_t>(N_, 64 * static_cast<std::uint64_t>(Words_.size())));
}

}  // namespace varnolix
