#include "cli/progress.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "cli/args.h"

#ifdef __EMSCRIPTEN__
// The page's progress display (web/wasm/entry.cpp): the line, and the
// fraction done, or -1 when the total is unknown.
extern "C" void varnolix_web_progress(const char* Line, double Fraction);
#endif

namespace varnolix::cli {

namespace {

#ifndef __EMSCRIPTEN__
constexpr char kClear[] = "\r\x1b[K";

// While a line is on the terminal, SIGINT and SIGTERM first clear it and then
// go on to the handlers that were there before (the removal of temporary
// files, or the default action), so the program still ends by the signal.
std::atomic<bool> LineOnTerminal{false};
constexpr int kSignals[] = {SIGINT, SIGTERM};
struct sigaction Previous[2];

extern "C" void ClearLineOnSignal(int Signal) {
  if (LineOnTerminal.load()) {
    const ssize_t ignored = ::write(STDERR_FILENO, kClear, sizeof kClear - 1);
    (void)ignored;
  }
  for (int i = 0; i < 2; ++i)
    if (kSignals[i] == Signal) ::sigaction(Signal, &Previous[i], nullptr);
  // Blocked while this handler runs; delivered to the previous handler as soon
  // as it returns.
  ::raise(Signal);
}

void InstallSignalHandlers() {
  for (int i = 0; i < 2; ++i) {
    struct sigaction old {};
    if (::sigaction(kSignals[i], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    Previous[i] = old;
    struct sigaction action {};
    action.sa_handler = ClearLineOnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(kSignals[i], &action, nullptr);
  }
}

void RestoreSignalHandlers() {
  for (int i = 0; i < 2; ++i) {
    struct sigaction current {};
    if (::sigaction(kSignals[i], nullptr, &current) == 0 && current.sa_handler == ClearLineOnSignal)
      ::sigaction(kSignals[i], &Previous[i], nullptr);
  }
}

void WriteAll(std::string_view Text) {
  while (!Text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, Text.data(), Text.size());
    if (n <= 0) return;  // a closed or full standard error loses the line, not the work
    Text.remove_prefix(static_cast<std::size_t>(n));
  }
}

#endif

std::string Grouped(std::uint64_t N) {
  std::string digits = std::to_string(N), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string Duration(double Seconds) {
  const auto s = static_cast<std::uint64_t>(std::ceil(std::max(Seconds, 0.0)));
  char buf[64];
  if (s < 60)
    std::snprintf(buf, sizeof buf, "%llu 秒", static_cast<unsigned long long>(s));
  else if (s < 3600)
    std::snprintf(buf, sizeof buf, "%llu 分 %02llu 秒", static_cast<unsigned long long>(s / 60),
                  static_cast<unsigned long long>(s % 60));
  else
    std::snprintf(buf, sizeof buf, "%llu 小时 %02llu 分", static_cast<unsigned long long>(s / 3600),
                  static_cast<unsigned long long>(s / 60 % 60));
  return buf;
}

// Terminal columns of UTF-8 text: the Chinese characters and full-width
// punctuation of the line take two.
int Columns(std::string_view Text) {
  int n = 0;
  for (const char c : Text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) ++n;
    else if (u >= 0xE0) n += 2;  // the three-byte characters used here are all wide
  }
  return n;
}

#ifndef __EMSCRIPTEN__
int TerminalColumns() {
  struct winsize ws {};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return 80;
}
#endif

}  // namespace

TProgressMode ReadProgressMode(const TArgs& Args) {
  const bool on = Args.Has("--progress"), off = Args.Has("--no-progress");
  if (on && off) throw TUsageError("--progress 和 --no-progress 不能同时给出");
  return on ? TProgressMode::On : off ? TProgressMode::Off : TProgressMode::Auto;
}

std::string TProgress::Line(std::uint64_t Done, std::uint64_t Total, double Seconds, std::string_view Unit,
                            int Width) {
  std::vector<std::string> parts;
  const std::string unit(Unit);
  if (Done == 0) {
    // Work that does not count as it goes (a workbook being assembled).
    parts.push_back(Total > 0 ? "正在处理 " + Grouped(Total) + " " + unit : "正在处理");
    parts.push_back("，已用 " + Duration(Seconds));
  } else {
    std::string head = "已处理 " + Grouped(Done);
    if (Total > 0) {
      char pct[32];
      std::snprintf(pct, sizeof pct, "%.1f%%", 100.0 * static_cast<double>(std::min(Done, Total)) /
                                                   static_cast<double>(Total));
      head += " / " + Grouped(Total) + " " + unit + "（" + pct + "）";
    } else {
      head += " " + unit;
    }
    parts.push_back(head);
    if (Seconds >= 0.2) {
      const double rate = static_cast<double>(Done) / Seconds;
      parts.push_back("，每秒 " + Grouped(static_cast<std::uint64_t>(rate)) + " " + unit);
      if (Total > Done) parts.push_back("，还需 " + Duration(static_cast<double>(Total - Done) / rate));
    }
  }
  // On a narrow terminal the line must not wrap, or the carriage return would
  // only go back to its last row: drop parts from the end.
  std::string line;
  for (const std::string& p : parts) {
    if (Width > 0 && !line.empty() && Columns(line + p) >= Width) break;
    line += p;
  }
  return line;
}

#ifdef __EMSCRIPTEN__
TProgress::TProgress(TProgressMode Mode, std::string_view Unit, std::uint64_t Total)
    : Terminal_(false),
      Forced_(Mode == TProgressMode::On),
      Enabled_(Mode != TProgressMode::Off),
      Unit_(Unit),
      Total_(Total),
      Start_(std::chrono::steady_clock::now()) {}

TProgress::~TProgress() { Finish(); }

void TProgress::SetTotal(std::uint64_t Total) {
  Total_.store(Total, std::memory_order_relaxed);
  if (Enabled_ && Total > kProgressThreshold) Draw();
}

void TProgress::Tick(std::uint64_t Items) {
  // The clock is read every 64 items or more, a drawing four times a second.
  SinceLook_ += Items;
  if (SinceLook_ < 64) return;
  SinceLook_ = 0;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start_).count();
  const bool big = Total_.load(std::memory_order_relaxed) > kProgressThreshold ||
                   Done_.load(std::memory_order_relaxed) > kProgressThreshold;
  if (!(Forced_ || big || seconds >= 1.0) || (LastDraw_ >= 0 && seconds - LastDraw_ < 0.25)) return;
  LastDraw_ = seconds;
  Draw();
}

void TProgress::Draw() {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start_).count();
  const std::uint64_t done = Done_.load(std::memory_order_relaxed), total = Total_.load(std::memory_order_relaxed);
  const std::string text = Line(done, total, seconds, Unit_, 0);
  const double fraction =
      total > 0 ? static_cast<double>(std::min(done, total)) / static_cast<double>(total) : -1.0;
  varnolix_web_progress(text.c_str(), fraction);
  Shown_ = true;
}

void TProgress::Finish() {
  if (!Enabled_ || Stop_) return;
  Stop_ = true;
  if (Shown_) Draw();  // the last count
}
#else
TProgress::TProgress(TProgressMode Mode, std::string_view Unit, std::uint64_t Total)
    : Terminal_(::isatty(STDERR_FILENO) == 1),
      Forced_(Mode == TProgressMode::On),
      Enabled_(Forced_ || (Mode == TProgressMode::Auto && Terminal_)),
      Unit_(Unit),
      Total_(Total),
      Start_(std::chrono::steady_clock::now()) {
  if (!Enabled_) return;
  if (Terminal_) InstallSignalHandlers();
  Timer_ = std::thread([this] { Run(); });
}

TProgress::~TProgress() { Finish(); }

void TProgress::SetTotal(std::uint64_t Total) {
  Total_.store(Total, std::memory_order_relaxed);
  if (!Enabled_ || Total <= kProgressThreshold) return;
  // Big work shows its line at once, not at the next tick.
  {
    std::lock_guard lock(Mutex_);
    Kick_ = true;
  }
  Wake_.notify_all();
}

void TProgress::Run() {
  using namespace std::chrono_literals;
  // A terminal line is redrawn five times a second; elsewhere one line a
  // second is plenty for a log.
  const auto period = Terminal_ ? 200ms : 1000ms;
  std::unique_lock lock(Mutex_);
  while (!Stop_) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start_).count();
    const bool big = Total_.load(std::memory_order_relaxed) > kProgressThreshold ||
                     Done_.load(std::memory_order_relaxed) > kProgressThreshold;
    if (Forced_ || big || seconds >= 1.0) Draw();
    Wake_.wait_for(lock, period, [this] { return Stop_ || Kick_; });
    Kick_ = false;
  }
}

void TProgress::Draw() {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start_).count();
  const std::string text = Line(Done_.load(std::memory_order_relaxed), Total_.load(std::memory_order_relaxed),
                                seconds, Unit_, Terminal_ ? TerminalColumns() : 0);
  if (Terminal_) {
    WriteAll("\r" + text + "\x1b[K");
    LineOnTerminal.store(true);
  } else {
    WriteAll("varnolix-cli: " + text + "\n");
  }
  Shown_ = true;
}

void TProgress::Finish() {
  if (!Enabled_) return;
  {
    std::lock_guard lock(Mutex_);
    if (Stop_) return;
    Stop_ = true;
  }
  Wake_.notify_all();
  if (Timer_.joinable()) Timer_.join();
  if (Terminal_) {
    if (Shown_) WriteAll(kClear);
    LineOnTerminal.store(false);
    RestoreSignalHandlers();
  } else if (Shown_ || Forced_) {
    Draw();  // the last count, so that a log ends with the whole figure
  }
}
#endif

}  // namespace varnolix::cli
