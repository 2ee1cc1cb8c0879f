#include "io/output/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/output/temp_files.h"

namespace varnolix {

// Access is checked for the effective user, as open() will be. The web
// edition's in-memory file system has one user and takes no flags.
#ifdef __EMSCRIPTEN__
constexpr int kEffectiveIds = 0;
#else
constexpr int kEffectiveIds = AT_EACCESS;
#endif

std::string WriteTargetOf(const std::string& Path) {
  std::string target = Path;
  // The kernel follows at most 40 links in a row; a longer chain is a loop,
  // which the open of the target then reports.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string link(static_cast<std::size_t>(PATH_MAX), '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<std::size_t>(n) >= link.size()) break;
    link.resize(static_cast<std::size_t>(n));
    if (link.front() != '/') {
      const std::size_t slash = target.find_last_of('/');
      if (slash != std::string::npos) link.insert(0, target, 0, slash + 1);
    }
    target = link;
  }
  return target;
}

TReplacementFile::TReplacementFile(std::string Path) : Path_(std::move(Path)), Target_(WriteTargetOf(Path_)) {
  // As "> file" would: a file the user may not write is refused, even though
  // the directory would let a rename replace it.
  if (::faccessat(AT_FDCWD, Target_.c_str(), F_OK, kEffectiveIds) == 0 &&
      ::faccessat(AT_FDCWD, Target_.c_str(), W_OK, kEffectiveIds) != 0)
    throw TIoError("无法写入文件 " + Path_ + "：" + ErrnoText(errno));
  // Beside the target, so that the rename stays on one file system and is atomic.
  std::string pattern = Target_ + ".XXXXXX";
  Fd_ = MakeRegisteredTempFile(pattern);
  if (Fd_ < 0) throw TIoError("无法创建文件 " + Path_ + "：" + ErrnoText(errno));
  TempPath_ = pattern;
}

TReplacementFile::~TReplacementFile() {
  if (Fd_ >= 0) ::close(Fd_);
  // Removed before it leaves the list, so that a signal in between still
  // finds it.
  if (!Replaced_) {
    ::unlink(TempPath_.c_str());
    UnregisterTempFile(TempPath_);
  }
}

int TReplacementFile::TakeDescriptor() {
  const int fd = Fd_;
  Fd_ = -1;
  return fd;
}

void TReplacementFile::Replace() {
  // mkstemp makes the file private; give it the permissions of the earlier
  // file, or those a new file gets.
  struct stat st {};
  const bool exists = ::stat(Target_.c_str(), &st) == 0;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(TempPath_.c_str(), exists ? (st.st_mode & 07777) : (0666 & ~mask));
  if (std::rename(TempPath_.c_str(), Target_.c_str()) != 0)
    throw TIoError("无法替换文件 " + Path_ + "：" + ErrnoText(errno));
  Replaced_ = true;
  UnregisterTempFile(TempPath_);
}

TOutputFile::TOutputFile(std::string Path) : Path_(std::move(Path)) {
  if (Path_ == "-") {
    File_ = stdout;
    OwnsFile_ = false;
    return;
  }
  struct stat st {};
  if (::stat(Path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // A pipe or a device: write to it as it is.
    File_ = std::fopen(Path_.c_str(), "wb");
    if (!File_) Fail("无法打开", errno);
    Unbuffered();
    return;
  }
  Replacement_ = std::make_unique<TReplacementFile>(Path_);
  const int fd = Replacement_->TakeDescriptor();
  File_ = ::fdopen(fd, "wb");
  if (!File_) {
    const int e = errno;
    ::close(fd);
    Fail("无法创建", e);
  }
  Unbuffered();
}

// The buffer of this class is the only one: each of its writes is one write
// of the file, not a piece that fills the C library's buffer and the rest.
void TOutputFile::Unbuffered() { std::setvbuf(File_, nullptr, _IONBF, 0); }

TOutputFile::~TOutputFile() {
  if (File_ && OwnsFile_) std::fclose(File_);
}

void TOutputFile::Fail(const std::string& What, int Errno) {
  throw TIoError(What + (Path_ == "-" ? std::string("标准输出") : "文件 " + Path_) + "：" + ErrnoText(Errno));
}

void TOutputFile::SetEncoding(TTextEncoding Encoding) {
  Encoder_ = Encoding == TTextEncoding::Utf8 ? nullptr : std::make_unique<TTextEncoder>(Encoding, Path_);
}

void TOutputFile::WriteThrough(std::string_view Bytes) {
  if (Encoder_) Bytes = Encoder_->Encode(Bytes);
  if (Bytes.empty()) return;
  if (std::fwrite(Bytes.data(), 1, Bytes.size(), File_) != Bytes.size()) Fail("无法写入", errno);
}

void TOutputFile::FlushBuffer() {
  WriteThrough(Buffer_.View());
  Buffer_.Clear();
}

void TOutputFile::Write(std::string_view Bytes) {
  // A block of a threaded writer goes out as it is, after what the buffer
  // holds: copying it would add a pass over its bytes and keep the whole
  // buffer in memory.
  if (Bytes.size() >= kDirectBytes) {
    FlushBuffer();
    WriteThrough(Bytes);
    return;
  }
  Buffer_.Append(Bytes);
  Drain();
}

void TOutputFile::Close() {
  if (Closed_) return;
  FlushBuffer();
  if (Encoder_) {
    const std::string_view last = Encoder_->Finish();
    if (!last.empty() && std::fwrite(last.data(), 1, last.size(), File_) != last.size()) Fail("无法写入", errno);
  }
  if (std::fflush(File_) != 0) Fail("无法写入", errno);
  if (OwnsFile_) {
    std::FILE* f = File_;
    File_ = nullptr;
    if (std::fclose(f) != 0) Fail("无法写入", errno);
  }
  Closed_ = true;
}

void TOutputFile::Commit() {
  Close();
  if (Replacement_) {
    Replacement_->Replace();
    Replacement_.reset();
  }
}

}  // namespace varnolix
