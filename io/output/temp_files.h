// Temporary files that must not outlive an interrupted program.
//
// Every temporary file that an export writes beside its target is listed here
// while it exists. InstallTempFileCleanup() sets handlers for SIGINT, SIGTERM
// and SIGHUP that remove every listed file and then end the program by the same
// signal, as the default action would: Ctrl-C during an export leaves the
// earlier file whole and nothing beside it.
#pragma once

#include <signal.h>

#include <atomic>
#include <string>

namespace varnolix {

// mkstemp(Pattern) and RegisterTempFile of the file it made, with the
// interrupting signals held back in between, so that no signal can leave the
// file unlisted. The descriptor, or -1 with errno set.
int MakeRegisteredTempFile(std::string& Pattern);

// Lists Path for removal on a signal. Registrations beyond a fixed number of
// slots (far more than any export keeps open at once) are not listed.
void RegisterTempFile(const std::string& Path);
// Takes Path off the list; call after the file is renamed or removed.
void UnregisterTempFile(const std::string& Path);

// Installs the handlers; signals that the caller's parent set to be ignored
// stay ignored. SIGXFSZ is ignored, so that a write beyond the file size
// limit fails (EFBIG) and is reported instead of ending the program. Safe to
// call more than once.
void InstallTempFileCleanup();

// Removes every listed file, then every listed folder that is empty by then.
// Async-signal-safe: the handlers call it.
void RemoveTempFilesNow() noexcept;

// While one lives, SIGINT, SIGTERM and SIGHUP wait: held back in this thread
// by the signal mask, and in every other thread noted by the handler, which
// then returns instead of ending the program. When the last hold ends, a
// signal that came meanwhile ends the program as it would have: a step that
// must not be cut in two (the renames that put a set of files in place, or
// put the earlier set back) runs to its end first.
// The list and the holds, one per process.
struct TTempFileState {
  // Each slot holds a path allocated with strdup, or null. The signal handler
  // only reads the slots and calls unlink(), both async-signal-safe.
  static constexpr int kSlots = 256;
  std::atomic<char*> Slots[kSlots] = {};
  // TSignalHold: how many holds live, and the signal that came during them.
  std::atomic<int> Holds{0};
  std::atomic<int> HeldSignal{0};
};

// The state this code works on: its own, or the one UseTempFileState gave it
// (null: its own again). The GIS module carries a copy of this code and is
// given the program's, so that the program's signal handlers see the module's
// files and holds.
TTempFileState* TempFileState();
void UseTempFileState(TTempFileState* State);

class TSignalHold {
 public:
  TSignalHold();
  ~TSignalHold();
  TSignalHold(const TSignalHold&) = delete;
  TSignalHold& operator=(const TSignalHold&) = delete;

 private:
  sigset_t Old_;
};

}  // namespace varnolix
