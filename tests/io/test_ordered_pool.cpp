// Jobs done on worker threads come back in the order they were made.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

#include "io/output/ordered_pool.h"

using namespace varnolix;

namespace {

struct TJob {
  int Index = 0;
  long long Result = 0;
};

// A job that takes longer the lower its index, so that later jobs finish first.
long long Work(int Index) {
  long long x = Index;
  for (int i = 0; i < (1000 - Index % 1000) * 50; ++i) x = (x * 31 + i) % 1000003;
  return x;
}

}  // namespace

TEST(OrderedPool, EmitsEveryJobOnceInOrderOnAnyNumberOfThreads) {
  for (const unsigned threads : {1u, 2u, 7u}) {
    int next = 0;
    std::vector<long long> results;
    RunOrdered<TJob>(
        threads,
        [&](TJob& J) {
          if (next == 500) return false;
          J.Index = next++;
          return true;
        },
        [](TJob& J) { J.Result = Work(J.Index); },
        [&](TJob& J) {
          ASSERT_EQ(J.Index, static_cast<int>(results.size()));
          results.push_back(J.Result);
        });
    ASSERT_EQ(results.size(), 500u) << threads;
    for (int i = 0; i < 500; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)], Work(i));
  }
}

TEST(OrderedPool, AFailedJobIsRethrownAfterTheJobsBeforeItAndNothingAfter) {
  for (const unsigned threads : {1u, 4u}) {
    int next = 0;
    std::vector<int> emitted;
    try {
      RunOrdered<TJob>(
          threads,
          [&](TJob& J) {
            if (next == 200) return false;
            J.Index = next++;
            return true;
          },
          [](TJob& J) {
            if (J.Index == 57) throw std::runtime_error("job 57");
            J.Result = Work(J.Index);
          },
          [&](TJob& J) { emitted.push_back(J.Index); });
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "job 57");
    }
    ASSERT_EQ(emitted.size(), 57u) << threads;
    for (int i = 0; i < 57; ++i) EXPECT_EQ(emitted[static_cast<std::size_t>(i)], i);
  }
}

TEST(OrderedPool, AnExceptionOfTheWriterStopsThePool) {
  int next = 0;
  EXPECT_THROW(RunOrdered<TJob>(
                   3,
                   [&](TJob& J) {
                     J.Index = next++;
                     return true;  // jobs without end
                   },
                   [](TJob& J) { J.Result = J.Index; },
                   [](TJob& J) {
                     if (J.Index == 10) throw std::runtime_error("full disk");
                   }),
               std::runtime_error);
  EXPECT_LT(next, 10 + 2 * 3 + 1);  // no more than the jobs in flight were made
}

// A worker's number names one job at a time (what it keeps from job to job,
// a formatter, is never shared), every number is below the count of threads,
// and no more jobs are made ahead of the writer than the caller allows.
TEST(OrderedPool, AWorkerNumberIsInOneJobAtATimeAndNoMoreJobsThanAskedAreInFlight) {
  const struct {
    unsigned Threads;
    std::size_t InFlight, Bound;  // asked, and the most that may be made ahead
  } cases[] = {{1, 0, 1}, {3, 0, 6}, {8, 0, 16}, {8, 10, 10}, {4, 3, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Threads << " threads, " << c.InFlight << " in flight");
    const auto busy = std::make_unique<std::atomic<bool>[]>(c.Threads);
    std::atomic<int> clashes{0}, outside{0};
    int made = 0, emitted = 0;
    std::size_t ahead = 0;
    RunOrdered<TJob>(
        c.Threads,
        [&](TJob& J) {
          if (made == 120) return false;
          J.Index = made++;
          ahead = std::max(ahead, static_cast<std::size_t>(made - emitted));
          return true;
        },
        [&](TJob& J, unsigned Worker) {
          if (Worker >= c.Threads) {
            ++outside;
            return;
          }
          if (busy[Worker].exchange(true)) ++clashes;
          // Jobs of uneven length, so that they finish out of order.
          long long x = J.Index;
          for (int i = 0; i < (J.Index % 7) * 3000; ++i) x = (x * 31 + i) % 1000003;
          J.Result = x;
          busy[Worker] = false;
        },
        [&](TJob& J) {
          EXPECT_EQ(J.Index, emitted);
          ++emitted;
        },
        c.InFlight);
    EXPECT_EQ(emitted, 120);
    EXPECT_EQ(outside.load(), 0);
    EXPECT_EQ(clashes.load(), 0);
    EXPECT_LE(ahead, c.Bound);
  }
}
