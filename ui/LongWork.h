// Work of the window that may take long (a generate or export of more than
// about 200,000 sheets) runs off the GUI thread while a progress dialog with
// 取消 shows how far it is; the window repaints meanwhile. A cancelled task
// changes nothing: its result is dropped, and a task that writes a file asks
// before putting it in place (Finish), so that a cancel up to that moment
// leaves any earlier file whole.
#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>

namespace varnolix {

class TDialogs;

// Sheets above which a command runs off the GUI thread.
inline constexpr std::size_t kLongWorkSheets = 200'000;
// Sheets above which a generate asks first.
inline constexpr std::size_t kAskAboveSheets = 1'000'000;

// Thrown inside a task when its user cancelled it.
struct TCancelled {};

// What a task sees of its progress dialog. Thread-safe.
class TProgress {
 public:
  // Counts N more units done; throws TCancelled once the user has cancelled.
  void Advance(std::size_t N = 1);
  void ThrowIfCancelled() const;
  // Counts N more units done, whether cancelled or not (for work that looks
  // at CancelFlag itself).
  void Count(std::size_t N) { Done_.fetch_add(N, std::memory_order_relaxed); }
  const std::atomic<bool>& CancelFlag() const { return Cancelled_; }
  // For a task about to put its file in place: waits until the window has
  // seen whether the user cancelled, and throws TCancelled if so.
  void Finish();

  std::size_t Done() const { return Done_.load(std::memory_order_relaxed); }
  void Cancel() { Cancelled_ = true; }
  bool Cancelled() const { return Cancelled_; }
  // The window's side of Finish: true once the task waits for it.
  bool WaitsToFinish() const;
  void Decide();

 private:
  std::atomic<std::size_t> Done_{0};
  std::atomic<bool> Cancelled_{false};
  mutable std::mutex Mutex_;
  std::condition_variable Decided_;
  bool Waiting_ = false;
  bool Decision_ = false;
};

// The progress dialog as the window drives it.
class TProgressView {
 public:
  virtual ~TProgressView() = default;
  virtual void SetValue(std::size_t Done) = 0;
  virtual bool Cancelled() const = 0;
};

// Runs Task. Up to kLongWorkSheets units it runs at once on this thread;
// beyond, on a thread of its own with Dialogs' progress dialog (Label, Total
// units). Returns false when the task stopped because the user cancelled
// (a task that gets through Finish() is not cancelled any more); an error
// Task raises is raised here.
bool RunLongWork(TDialogs& Dialogs, const QString& Label, std::size_t Total,
                 const std::function<void(TProgress&)>& Task);

// "3,428,352": a count as the window shows it.
QString CountText(double Count);

}  // namespace varnolix
