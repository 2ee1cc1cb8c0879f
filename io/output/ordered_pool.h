// Blocks of work done on worker threads and handed back in their own order.
//
// The calling thread makes the jobs one after another (Next), worker threads
// do them in any order (Work), and the calling thread takes the finished jobs
// back strictly in the order they were made (Emit), usually to write them. At
// most InFlight jobs exist at once, so memory stays bounded by InFlight times
// the size of one job whatever the number of jobs: 2 * Threads unless the
// caller asks for another number (more than Threads). With Threads of 1 or less
// no thread is started and every job is made, done and emitted in turn on the
// calling thread: the same jobs, so the same result.
//
// Work may take the worker's number as a second argument (0 to Threads - 1;
// 0 on the calling thread), for what a worker keeps from job to job (a
// formatter, its caches): one per worker instead of one per job in flight.
//
// An exception thrown by Work is rethrown by the calling thread when that job's
// turn to be emitted comes, after every earlier job has been emitted; nothing
// after it is emitted. Exceptions of Next and Emit stop the pool at once. In
// either case the workers finish the job in hand and are joined before the
// exception leaves RunOrdered.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace varnolix {

// The number of threads "all cores" means on this machine (at least 1).
unsigned HardwareThreads();

template <typename TJob, typename TWork>
void DoOrderedWork(TWork& Work, TJob& Job, unsigned Worker) {
  if constexpr (std::is_invocable_v<TWork&, TJob&, unsigned>) {
    Work(Job, Worker);
  } else {
    Work(Job);
  }
}

template <typename TJob, typename TNext, typename TWork, typename TEmit>
void RunOrdered(unsigned Threads, TNext&& Next, TWork&& Work, TEmit&& Emit, std::size_t InFlight = 0) {
  if (Threads <= 1) {
    TJob job;
    while (Next(job)) {
      DoOrderedWork(Work, job, 0);
      Emit(job);
    }
    return;
  }
  struct TSlot {
    TJob Job;
    std::exception_ptr Error;
    bool Done = false;
  };
  const std::size_t inFlight = InFlight > Threads ? InFlight : 2 * static_cast<std::size_t>(Threads);
  std::vector<TSlot> slots(inFlight);
  std::mutex mutex;
  std::condition_variable workReady, jobDone;
  std::deque<std::size_t> queue;  // slots waiting for a worker
  bool stop = false;

  std::vector<std::thread> workers;
  struct TJoin {
    std::vector<std::thread>& Workers;
    std::mutex& Mutex;
    bool& Stop;
    std::condition_variable& Ready;
    ~TJoin() {
      {
        const std::lock_guard lock(Mutex);
        Stop = true;
      }
      Ready.notify_all();
      for (std::thread& t : Workers) t.join();
    }
  } join{workers, mutex, stop, workReady};
  for (unsigned i = 0; i < Threads; ++i)
    workers.emplace_back([&, i] {
      for (;;) {
        std::size_t s = 0;
        {
          std::unique_lock lock(mutex);
          workReady.wait(lock, [&] { return stop || !queue.empty(); });
          if (stop) return;
          s = queue.front();
          queue.pop_front();
        }
        TSlot& slot = slots[s];
        try {
          DoOrderedWork(Work, slot.Job, i);
        } catch (...) {
          slot.Error = std::current_exception();
        }
        {
          const std::lock_guard lock(mutex);
          slot.Done = true;
        }
        jobDone.notify_all();
      }
    });

  std::size_t head = 0, tail = 0;  // next job to emit, next job to make
  bool more = true;
  for (;;) {
    while (more && tail - head < inFlight) {
      TSlot& slot = slots[tail % inFlight];
      if (!Next(slot.Job)) {
        more = false;
        break;
      }
      slot.Error = nullptr;
      {
        const std::lock_guard lock(mutex);
        slot.Done = false;
        queue.push_back(tail % inFlight);
      }
      workReady.notify_one();
      ++tail;
    }
    if (head == tail) break;
    TSlot& slot = slots[head % inFlight];
    {
      std::unique_lock lock(mutex);
      jobDone.wait(lock, [&] { return slot.Done; });
    }
    if (slot.Error) std::rethrow_exception(slot.Error);
    Emit(slot.Job);
    ++head;
  }
}

}  // namespace varnolix
