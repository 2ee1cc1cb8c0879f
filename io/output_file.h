// Files written whole or not at all.
//
// A regular file is written to a temporary file beside it and renamed into
// place by Commit(), so a failed export leaves any earlier file of that name
// whole. A target that is not a regular file (a pipe, a device, "-" for
// standard output) is written directly and never replaced. Every write is
// checked, the last flush and close included: a full disk is an error.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "io/text_encoding.h"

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

  // The encoding of the text written from now on (given as UTF-8); UTF-8,
  // unchanged, until this is called. Call it before the first Write.
  void SetEncoding(TTextEncoding Encoding);

  void Write(std::string_view Bytes);
  // Flushes, closes and renames the file into place. Throws TIoError.
  void Commit();

  const std::string& Path() const { return Path_; }

 private:
  [[noreturn]] void Fail(const std::string& What, int Errno);
  void WriteBytes(std::string_view Bytes);

  std::string Path_;
  std::string TempPath_;  // empty when writing directly
  std::FILE* File_ = nullptr;
  bool OwnsFile_ = true;
  bool Committed_ = false;
  std::unique_ptr<TTextEncoder> Encoder_;  // none for plain UTF-8
};

// The cause of errno as text.
std::string ErrnoText(int Errno);

}  // namespace varnolix
