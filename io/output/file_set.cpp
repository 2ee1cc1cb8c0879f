#include "io/output/file_set.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "io/output/output_file.h"
#include "io/output/temp_files.h"
#include "io/text/io_error.h"

namespace fs = std::filesystem;

namespace varnolix {

namespace {

// An existing file the user may not write, as "> file" would find it.
bool ExistsReadOnly(const fs::path& P) {
  return ::faccessat(AT_FDCWD, P.c_str(), F_OK, AT_EACCESS) == 0 &&
         ::faccessat(AT_FDCWD, P.c_str(), W_OK, AT_EACCESS) != 0;
}

// An exclusive lock on a file beside a set, for as long as it lives; the file
// goes again when the lock is let go. A writer that locked a file taken away
// meanwhile locks the new one instead.
struct TSetLock {
  int Fd = -1;
  fs::path Path;
  std::string Error;  // why the lock was not taken; empty when it was

  explicit TSetLock(fs::path P) : Path(std::move(P)) {
    for (int tries = 0; tries < 100; ++tries) {
      Fd = ::open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (Fd < 0) break;
      if (::flock(Fd, LOCK_EX) != 0) break;
      struct stat held {}, named {};
      if (::fstat(Fd, &held) == 0 && ::stat(Path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
          held.st_ino == named.st_ino)
        return;
      ::close(Fd);
      Fd = -1;
    }
    Error = ErrnoText(errno);
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
  }
  ~TSetLock() {
    if (Fd < 0) return;
    ::unlink(Path.c_str());
    ::close(Fd);
  }
  TSetLock(const TSetLock&) = delete;
  TSetLock& operator=(const TSetLock&) = delete;
};

// Tests stretch the renames of a set to reach the moment between two of them
// (VARNOLIX_TEST_RENAME_PAUSE_MS, at most 10 s).
void PauseBetweenRenames() {
  const char* v = std::getenv("VARNOLIX_TEST_RENAME_PAUSE_MS");
  const int ms = v ? std::atoi(v) : 0;
  if (ms > 0 && ms <= 10'000) ::usleep(static_cast<useconds_t>(ms) * 1000);
}

}  // namespace

void KeepModeOf(const std::string& Earlier, const std::string& Fresh) {
  struct stat st {};
  if (::stat(Earlier.c_str(), &st) == 0) ::chmod(Fresh.c_str(), st.st_mode & 07777);
}

TFileSet::TFileSet(const std::string& Path, std::vector<std::string> Parts) : Parts_(std::move(Parts)) {
  std::error_code ec;
  // Through a symbolic link, also one whose file does not exist yet, as every
  // other output is written.
  const fs::path target(WriteTargetOf(Path));
  Target_ = target.string();
  if (fs::exists(target, ec) && !fs::is_regular_file(target, ec)) Fail("不是普通文件");
  if (!target.has_filename()) Fail("没有文件名");
  std::string ext = target.extension().string();
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (ext != Parts_.front()) Fail("文件名应以 " + Parts_.front() + " 结尾");
  Stem_ = target.stem().string();
  // As "> file" would: a file of the set that the user may not write is
  // refused, although the directory would let a rename replace it.
  for (const std::string& e : Parts_) {
    const fs::path part = target.parent_path() / (Stem_ + e);
    if (ExistsReadOnly(part)) {
      Target_ = part.string();
      Fail(ErrnoText(EACCES));
    }
  }
  std::vector<std::string> inside;
  for (const std::string& e : Parts_) inside.push_back(Stem_ + e);
  TempDir_ = MakeListedFolder(Target_, inside, Listed_);
  if (TempDir_.empty()) Fail(ErrnoText(errno));
}

std::string MakeListedFolder(const std::string& Target, const std::vector<std::string>& Inside,
                             std::vector<std::string>& Listed) {
  const fs::path target(Target);
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  // The folder and its files are listed for removal before any interrupting
  // signal can see them unlisted.
  sigset_t held, old;
  sigemptyset(&held);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
  ::pthread_sigmask(SIG_BLOCK, &held, &old);
  const bool made = ::mkdtemp(pattern.data()) != nullptr;
  const int madeErrno = errno;
  if (made) {
    RegisterTempFile(pattern);
    for (const std::string& name : Inside) {
      Listed.push_back((fs::path(pattern) / name).string());
      RegisterTempFile(Listed.back());
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = madeErrno;
  return made ? pattern : std::string();
}

TFileSet::~TFileSet() { Discard(); }

std::string TFileSet::PartPath(const std::string& Ext) const { return (fs::path(TempDir_) / (Stem_ + Ext)).string(); }

void TFileSet::Fail(const std::string& What) const { throw TIoError("无法写入文件 " + Target_ + "：" + What); }

void TFileSet::Commit() {
  // An interrupting signal waits until the files are in place (or the
  // earlier ones back) and the temporary folder is gone.
  TSignalHold hold;
  MoveIntoPlace();
  Discard();
}

void TFileSet::MoveIntoPlace() { MoveSetIntoPlace(Target_, TempDir_, Parts_, Listed_); }

void MoveSetIntoPlace(const std::string& Target, const std::string& TempDir, const std::vector<std::string>& Parts,
                      std::vector<std::string>& Listed) {
  const auto fail = [&](const std::string& What) { throw TIoError("无法写入文件 " + Target + "：" + What); };
  std::error_code ec;
  const fs::path target(Target);
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string stem = target.stem().string();
  // Writers of one set take turns: a set is never mixed from two of them,
  // and the undo of one never takes away what another put in place.
  const TSetLock lock(dir / ("." + target.filename().string() + ".lock"));
  if (!lock.Error.empty()) fail("不能锁定文件组（" + lock.Error + "）");
  const fs::path temp(TempDir);
  const fs::path backup = temp / "earlier";
  fs::create_directory(backup, ec);
  if (ec) fail(ec.message());
  RegisterTempFile(backup.string());
  Listed.push_back(backup.string());
  std::vector<std::string> saved, placed;
  auto undo = [&](const std::string& Why) {
    std::error_code ignored;
    for (const std::string& e : placed) fs::remove(dir / (stem + e), ignored);
    for (const std::string& e : saved) fs::rename(backup / (stem + e), dir / (stem + e), ignored);
    fail(Why);
  };
  for (const std::string& e : Parts) {
    const fs::path old = dir / (stem + e);
    if (!fs::exists(fs::symlink_status(old, ec))) continue;
    fs::rename(old, backup / (stem + e), ec);
    if (ec) undo(ec.message());
    saved.push_back(e);
    PauseBetweenRenames();
  }
  for (const std::string& e : Parts) {
    const fs::path fresh = temp / (stem + e);
    if (!fs::exists(fresh, ec)) continue;
    KeepModeOf(backup / (stem + e), fresh);
    fs::rename(fresh, dir / (stem + e), ec);
    if (ec) undo(ec.message());
    placed.push_back(e);
    PauseBetweenRenames();
  }
}

void TFileSet::Discard() noexcept {
  if (TempDir_.empty()) return;
  std::error_code ec;
  fs::remove_all(TempDir_, ec);
  // Off the list only once removed, so that a signal in between still finds them.
  for (const std::string& p : Listed_) UnregisterTempFile(p);
  Listed_.clear();
  UnregisterTempFile(TempDir_);
  TempDir_.clear();
}

}  // namespace varnolix
