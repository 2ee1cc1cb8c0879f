#include "io/output/temp_files.h"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace varnolix {

namespace {

// The state of this process's list and holds. The program owns one; a module
// it loads (the GIS module) is handed the program's and uses that instead of
// its own copy, so that one signal handler sees every file and every hold.
TTempFileState OwnState;
std::atomic<TTempFileState*> Current{&OwnState};

TTempFileState& State() { return *Current.load(std::memory_order_acquire); }

sigset_t InterruptingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
  return set;
}

extern "C" void OnTerminatingSignal(int Signal) {
  // Noted first, then the holds looked at: a hold that ends in between finds
  // the note and raises the signal itself.
  State().HeldSignal.store(Signal);
  if (State().Holds.load() > 0) return;
  State().HeldSignal.store(0);
  const int savedErrno = errno;
  RemoveTempFilesNow();
  errno = savedErrno;
  // The handler stays in place until every file is gone: a second signal that
  // another thread takes meanwhile (Ctrl-C sent to the process and then to its
  // group) runs it again instead of ending the program half-way. Then the
  // default action, and the signal again, which is held back in this thread
  // until the handler returns: the program ends as if the signal had come
  // without a handler (status 128 + signal).
  ::signal(Signal, SIG_DFL);
  ::raise(Signal);
}

}  // namespace

TSignalHold::TSignalHold() {
  const sigset_t held = InterruptingSignals();
  ::pthread_sigmask(SIG_BLOCK, &held, &Old_);
  State().Holds.fetch_add(1);
}

TSignalHold::~TSignalHold() {
  const bool last = State().Holds.fetch_sub(1) == 1;
  ::pthread_sigmask(SIG_SETMASK, &Old_, nullptr);
  if (!last) return;
  if (const int signal = State().HeldSignal.exchange(0)) ::raise(signal);
}

int MakeRegisteredTempFile(std::string& Pattern) {
  sigset_t old;
  const sigset_t held = InterruptingSignals();
  ::pthread_sigmask(SIG_BLOCK, &held, &old);
  const int fd = ::mkstemp(Pattern.data());
  const int savedErrno = errno;
  if (fd >= 0) RegisterTempFile(Pattern);
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = savedErrno;
  return fd;
}

void RegisterTempFile(const std::string& Path) {
  char* copy = ::strdup(Path.c_str());
  if (!copy) return;
  for (auto& slot : State().Slots) {
    char* expected = nullptr;
    if (slot.compare_exchange_strong(expected, copy)) return;
  }
  std::free(copy);
}

void UnregisterTempFile(const std::string& Path) {
  for (auto& slot : State().Slots) {
    char* p = slot.load();
    if (p && Path == p && slot.compare_exchange_strong(p, nullptr)) {
      std::free(p);
      return;
    }
  }
}

void RemoveTempFilesNow() noexcept {
  for (auto& slot : State().Slots)
    if (const char* p = slot.load()) ::unlink(p);
  // Listed folders (a dataset of several files is written in one), once the
  // files in them are gone; twice, for a listed folder inside another.
  for (int pass = 0; pass < 2; ++pass)
    for (auto& slot : State().Slots)
      if (const char* p = slot.load()) ::rmdir(p);
}

void InstallTempFileCleanup() {
  // A write beyond the file size limit (ulimit -f) would end the program by
  // SIGXFSZ and leave the temporary file; ignored, the write fails with EFBIG
  // and the export reports it like a full disk.
  ::signal(SIGXFSZ, SIG_IGN);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnTerminatingSignal;
    sigemptyset(&action.sa_mask);
    // A signal noted during a TSignalHold returns to the interrupted call.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }
}

TTempFileState* TempFileState() { return &State(); }

void UseTempFileState(TTempFileState* State) { Current.store(State ? State : &OwnState, std::memory_order_release); }

}  // namespace varnolix
