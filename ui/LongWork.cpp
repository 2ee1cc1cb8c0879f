#include "ui/LongWork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "ui/Dialogs.h"
#include "ui/FormatFloat.h"

namespace varnolix {

void TProgress::Advance(std::size_t N) {
  Done_.fetch_add(N, std::memory_order_relaxed);
  ThrowIfCancelled();
}

void TProgress::ThrowIfCancelled() const {
  if (Cancelled_) throw TCancelled{};
}

void TProgress::Finish() {
  std::unique_lock<std::mutex> Lock(Mutex_);
  Waiting_ = true;
  Decided_.wait(Lock, [this] { return Decision_; });
  ThrowIfCancelled();
}

bool TProgress::WaitsToFinish() const {
  const std::lock_guard<std::mutex> Lock(Mutex_);
  return Waiting_;
}

void TProgress::Decide() {
  {
    const std::lock_guard<std::mutex> Lock(Mutex_);
    Decision_ = true;
  }
  Decided_.notify_all();
}

bool RunLongWork(TDialogs& Dialogs, const QString& Label, std::size_t Total,
                 const std::function<void(TProgress&)>& Task) {
  TProgress Progress;
  if (Total <= kLongWorkSheets) {
    // A task that asks to finish is let through at once.
    Progress.Decide();
    Task(Progress);
    return true;
  }
  std::exception_ptr Error;
  bool Cancelled = false;
  std::atomic<bool> Done{false};
  std::unique_ptr<QThread> Worker(QThread::create([&] {
    try {
      Task(Progress);
    } catch (const TCancelled&) {
      Cancelled = true;
    } catch (...) {
      Error = std::current_exception();
    }
    Done = true;
  }));
  const std::unique_ptr<TProgressView> View = Dialogs.Progress(Label, Total);
  Worker->start();
  QEventLoop Loop;
  QTimer Poll;
  Poll.setInterval(30);
  QObject::connect(&Poll, &QTimer::timeout, &Loop, [&] {
    if (View->Cancelled()) Progress.Cancel();
    // Read once: a task that ends between two reads would quit the loop
    // without the bar ever being shown full.
    const bool Finished = Done;
    // The bar stays short of the end until the task is over: the sheets may
    // all be made while the file is still being finished and put in place.
    if (Finished)
      View->SetValue(Total);
    else
      View->SetValue(std::min(Progress.Done(), Total - 1));
    // The cancel button has been looked at: a task waiting to put its file
    // in place may go on (or stop, if cancelled).
    if (Progress.WaitsToFinish()) Progress.Decide();
    if (Finished) Loop.quit();
  });
  Poll.start();
  // The progress dialog is modal: the window repaints, but takes no command.
  Loop.exec();
  Worker->wait();
  if (Error) std::rethrow_exception(Error);
  return !Cancelled;
}

QString CountText(double Count) { return FormatFloat(QStringLiteral(",0"), Count); }

}  // namespace varnolix
