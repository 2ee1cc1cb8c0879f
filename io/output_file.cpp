#include "io/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace varnolix {

std::string ErrnoText(int Errno) {
  // The causes a user meets most, in the language of the tool's messages;
  // the rest as the C library words them.
  switch (Errno) {
    case ENOENT:
      return "文件或文件夹不存在";
    case EACCES:
    case EPERM:
      return "没有权限";
    case ENOSPC:
    case EDQUOT:
      return "磁盘已满";
    case EROFS:
      return "只读文件系统";
    case EISDIR:
      return "是一个文件夹";
    case ENOTDIR:
      return "路径中有一部分不是文件夹";
    default:
      return std::strerror(Errno);
  }
}

TOutputFile::TOutputFile(std::string Path) : Path_(std::move(Path)) {
  if (Path_ == "-") {
    File_ = stdout;
    OwnsFile_ = false;
    return;
  }
  struct stat st {};
  const bool exists = ::stat(Path_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    // A pipe or a device: write to it as it is.
    File_ = std::fopen(Path_.c_str(), "wb");
    if (!File_) Fail("无法打开", errno);
    return;
  }
  // The temporary file sits beside the target so that the rename stays on one
  // file system and is atomic.
  std::string pattern = Path_ + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) Fail("无法创建", errno);
  TempPath_ = pattern;
  // mkstemp makes the file private; give it the permissions a new file gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~mask));
  File_ = ::fdopen(fd, "wb");
  if (!File_) {
    const int e = errno;
    ::close(fd);
    ::unlink(TempPath_.c_str());
    Fail("无法创建", e);
  }
}

TOutputFile::~TOutputFile() {
  if (File_ && OwnsFile_) std::fclose(File_);
  if (!Committed_ && !TempPath_.empty()) ::unlink(TempPath_.c_str());
}

void TOutputFile::Fail(const std::string& What, int Errno) {
  throw TIoError(What + "文件 " + Path_ + "：" + ErrnoText(Errno));
}

void TOutputFile::Write(std::string_view Bytes) {
  if (Bytes.empty()) return;
  if (std::fwrite(Bytes.data(), 1, Bytes.size(), File_) != Bytes.size()) Fail("无法写入", errno);
}

void TOutputFile::Commit() {
  if (std::fflush(File_) != 0) Fail("无法写入", errno);
  if (OwnsFile_) {
    std::FILE* f = File_;
    File_ = nullptr;
    if (std::fclose(f) != 0) Fail("无法写入", errno);
  }
  if (!TempPath_.empty() && std::rename(TempPath_.c_str(), Path_.c_str()) != 0) Fail("无法替换", errno);
  Committed_ = true;
}

}  // namespace varnolix
