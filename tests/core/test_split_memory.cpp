// SplitString and the parsers take memory in proportion to what they keep: a
// long run of delimiters on one line must not take hundreds of megabytes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/parse.h"

// Every allocation of this test program goes through these, which keep the
// bytes in use and the most in use at once. The size sits in front of each
// block.
namespace {
std::atomic<std::size_t> InUse{0};
std::atomic<std::size_t> Peak{0};
constexpr std::size_t kHeader = alignof(std::max_align_t);
}  // namespace

void* operator new(std::size_t Size) {
  void* p = std::malloc(Size + kHeader);
  if (!p) throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = Size;
  const std::size_t now = InUse += Size;
  for (std::size_t peak = Peak.load(); now > peak && !Peak.compare_exchange_weak(peak, now);) {
  }
  return static_cast<char*>(p) + kHeader;
}

void operator delete(void* P) noexcept {
  if (!P) return;
  void* block = static_cast<char*>(P) - kHeader;
  InUse -= *static_cast<std::size_t*>(block);
  std::free(block);
}

void operator delete(void* P, std::size_t) noexcept { operator delete(P); }

// The nothrow forms must take the same blocks: a library that allocates with
// new (std::nothrow) frees with plain delete. (The toolchain's own nothrow new
// forwards to the one above, but a sanitizer runtime brings its own.)
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
  try {
    return operator new(Size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void operator delete(void* P, const std::nothrow_t&) noexcept { operator delete(P); }

using namespace varnolix;

namespace {

// The most bytes in use at once while Work runs, beyond those in use before.
template <typename TWork>
std::size_t PeakOf(TWork Work) {
  const std::size_t before = InUse.load();
  Peak = before;
  Work();
  return Peak.load() - before;
}

}  // namespace

TEST(SplitStringMemory, ParsingALongRunOfDelimitersTakesNoMemory) {
  const std::string dashes(5'000'000, '-');
  // An old number has at most five pieces; nothing is cut beyond that.
  EXPECT_LT(PeakOf([&] { EXPECT_EQ(NumberStandardOf(dashes), TNumberStandard::None); }), std::size_t{4096});
  EXPECT_LT(PeakOf([&] { EXPECT_FALSE(SplitStringAtMost(dashes, '-', 5).has_value()); }), std::size_t{4096});
}

TEST(SplitStringMemory, TheListTakesTheRoomOfItsPiecesAndNoMore) {
  const std::string dashes(1'000'000, '-');
  std::size_t pieces = 0;
  const std::size_t peak = PeakOf([&] { pieces = SplitString(dashes, '-').size(); });
  EXPECT_EQ(pieces, 1'000'000u);
  EXPECT_LE(peak, pieces * sizeof(std::string) + 4096) << "spare room of a growing list";
}

TEST(SplitStringMemory, AtMostGivesThePiecesOfAShortText) {
  EXPECT_EQ(SplitStringAtMost("J-50-5", '-', 5), (std::vector<std::string>{"J", "50", "5"}));
  EXPECT_EQ(SplitStringAtMost("a,b, ", ',', 2), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SplitStringAtMost("a,b,c", ',', 2), std::nullopt);
  EXPECT_EQ(SplitStringAtMost("a,b,", ',', 2), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SplitStringAtMost(",,,", ',', 2), std::nullopt);
}
