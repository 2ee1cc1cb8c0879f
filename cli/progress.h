// The progress line of long work: one line on standard error with the count,
// the percentage where the total is known, the rate and the time left,
// redrawn a few times a second by a timer thread and cleared at the end.
//
// The work only counts (Add, one relaxed atomic addition), so the hook costs
// nothing measurable in the streaming loops. The line is shown when standard
// error is a terminal and the work is big (more than kProgressThreshold items)
// or has run for a second; --progress shows it anyway (on a pipe or file as
// one plain line a second), --no-progress never. A Ctrl-C or SIGTERM while the
// line is on the terminal clears it before the program ends by the signal.
//
// The web edition has no threads and its page stands for the terminal: the
// work itself draws the line, at most four times a second, and hands it with
// the fraction done to the page (varnolix_web_progress) instead of standard
// error.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace varnolix::cli {

class TArgs;

enum class TProgressMode { Auto, On, Off };

// --progress or --no-progress (both is a usage error); Auto without either.
TProgressMode ReadProgressMode(const TArgs& Args);

// Items (sheets or points) above which the line is shown from the start.
inline constexpr std::uint64_t kProgressThreshold = 200'000;

class TProgress {
 public:
  // Unit names what is counted ("幅", "点"); Total is 0 while it is unknown.
  TProgress(TProgressMode Mode, std::string_view Unit, std::uint64_t Total = 0);
  ~TProgress();  // Finish()
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;

  void Add(std::uint64_t Items = 1) {
    Done_.fetch_add(Items, std::memory_order_relaxed);
#ifdef __EMSCRIPTEN__
    if (Enabled_) Tick(Items);
#endif
  }
  void SetTotal(std::uint64_t Total);
  // Stops the timer and clears the line. Safe to call more than once.
  void Finish();

  // The text of the line for the given state; Columns bounds its width on the
  // terminal (0: no bound). Public for the tests.
  static std::string Line(std::uint64_t Done, std::uint64_t Total, double Seconds, std::string_view Unit,
                          int Columns);

 private:
  void Run();
  void Draw();
#ifdef __EMSCRIPTEN__
  void Tick(std::uint64_t Items);
  std::uint64_t SinceLook_ = 0;  // items since the clock was last read
  double LastDraw_ = -1;         // seconds after the start
#endif

  const bool Terminal_;
  const bool Forced_;
  const bool Enabled_;
  const std::string Unit_;
  std::atomic<std::uint64_t> Done_{0};
  std::atomic<std::uint64_t> Total_{0};
  const std::chrono::steady_clock::time_point Start_;
  std::mutex Mutex_;
  std::condition_variable Wake_;
  bool Stop_ = false;
  bool Kick_ = false;  // the total was set: draw now
  bool Shown_ = false;
  std::thread Timer_;
};

}  // namespace varnolix::cli
