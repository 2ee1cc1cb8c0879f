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

  void Write(std::string_view Bytes);
  // Flushes, closes and renames the file into place. Throws TIoError.
  void Commit();

  const std::string& Path() const { return Path_; }

 private:
  [[noreturn]] void Fail(const std::string& What, int Errno);

  std::string Path_;
  std::string TempPath_;  // empty when writing directly
  std::FILE* File_ = nullptr;
  bool OwnsFile_ = true;
  bool Committed_ = false;
};

// The cause of errno as text: Chinese for the common causes (no such file
// or folder, permission denied, disk full, read-only, is a folder), the C
// library's words for the rest.
std::string ErrnoText(int Errno);

}  // namespace varnolix
