// Jobs done on worker threads come back in the order they were made.
#include <gtest/gtest.h>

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
