// Files written whole or not at all.
//
// A regular file is written to a temporary file beside it and renamed into
// place by Commit(), so a failed export leaves any earlier file of that name
// whole. A target that is not a regular file (a pipe, a device, "-" for
// standard output) is written directly and never replaced. Every write is
// checked, the last flush and close included: a full disk is an error.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "io/byte_buffer.h"

namespace varnolix {

// A file could not be written or read; what() names the file and the cause.
class TIoError : public TVarnolixError {
 public:
  using TVarnolixError::TVarnolixError;
};

class TOutputFile {
 public:
  // Opens the file for writing; throws TIoError when it cannot be created.
  explicit TOutputFile(std::string Path);
  ~TOutputFile();  // discards the temporary file when Commit() was not reached
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  // Bytes go through a buffer of kBufferSize and reach the file one full
  // buffer per write; a block of at least that size is written as it is.
  void Write(std::string_view Bytes);
  static constexpr std::size_t kBufferSize = 1 << 20;
  // The buffer itself, for writers that format straight into it; Drain()
  // after each piece writes it out once it holds kBufferSize bytes.
  TByteBuffer& Buffer() { return Buffer_; }
  void Drain() {
    if (Buffer_.Size() >= kBufferSize) FlushBuffer();
  }
  // Flushes, closes and renames the file into place. Throws TIoError.
  void Commit();

  const std::string& Path() const { return Path_; }
  // True for a target written as it is (standard output, a pipe, a device)
  // rather than through a temporary file.
  bool WritesDirectly() const { return TempPath_.empty(); }

 private:
  [[noreturn]] void Fail(const std::string& What, int Errno);
  void FlushBuffer();
  void WriteThrough(std::string_view Bytes);

  std::string Path_;
  std::string TempPath_;  // empty when writing directly
  std::FILE* File_ = nullptr;
  bool OwnsFile_ = true;
  bool Committed_ = false;
  TByteBuffer Buffer_{kBufferSize + (1 << 16)};
};

// The cause of errno as text.
std::string ErrnoText(int Errno);

}  // namespace varnolix
