// Files written whole or not at all.
//
// A regular file is written to a temporary file beside it and renamed into
// place by Commit(), so a failed export leaves any earlier file of that name
// whole. A target that is not a regular file (a pipe, a device, "-" for
// standard output) is written directly and never replaced. Every write is
// checked, the last flush and close included: a full disk is an error.
//
// The target is the file the user names as the shell would take it: an
// existing file the user may not write is refused (as "> file" would be), not
// replaced by the rename; a symbolic link is written through to the file it
// points to, whose temporary file sits beside that file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "io/output/byte_buffer.h"
#include "io/text/io_error.h"
#include "io/text/text_encoding.h"

namespace varnolix {

// The file that writing to Path changes: Path itself, or the file at the end
// of the chain of symbolic links that starts at Path (which need not exist).
std::string WriteTargetOf(const std::string& Path);

// A temporary file beside the target of Path (WriteTargetOf), listed for
// removal on an interrupting signal, and removed again unless Replace() puts it
// in place. The constructor refuses (TIoError naming Path) an existing target
// that the user may not write, and a temporary file that cannot be made.
class TReplacementFile {
 public:
  explicit TReplacementFile(std::string Path);
  ~TReplacementFile();
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;

  // The open descriptor of the temporary file; the caller may take it over
  // (TakeDescriptor), which leaves closing it to the caller.
  int TakeDescriptor();
  const std::string& TempPath() const { return TempPath_; }
  // Gives the temporary file the permissions of the earlier target (or of a
  // new file) and renames it over the target. Throws TIoError.
  void Replace();

 private:
  std::string Path_;    // as the user named it, for messages
  std::string Target_;  // the file that is replaced
  std::string TempPath_;
  int Fd_ = -1;
  bool Replaced_ = false;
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

  // Bytes go through a buffer of kBufferSize and reach the file one full
  // buffer per write; a block of at least kDirectBytes is written as it is.
  void Write(std::string_view Bytes);
  static constexpr std::size_t kBufferSize = 1 << 19;
  static constexpr std::size_t kDirectBytes = 1 << 13;
  // The buffer itself, for writers that format straight into it; Drain()
  // after each piece writes it out once it holds kBufferSize bytes.
  TByteBuffer& Buffer() { return Buffer_; }
  void Drain() {
    if (Buffer_.Size() >= kBufferSize) FlushBuffer();
  }
  // Flushes and closes the file without putting it in place yet, so that a
  // writer of several files can finish them all before any is renamed.
  // Throws TIoError; Commit() after Close() only renames.
  void Close();
  // Flushes, closes and renames the file into place. Throws TIoError.
  void Commit();

  const std::string& Path() const { return Path_; }
  // True for a target written as it is (standard output, a pipe, a device)
  // rather than through a temporary file.
  bool WritesDirectly() const { return !Replacement_; }

 private:
  [[noreturn]] void Fail(const std::string& What, int Errno);
  void Unbuffered();
  void FlushBuffer();
  void WriteThrough(std::string_view Bytes);

  std::string Path_;
  std::unique_ptr<TReplacementFile> Replacement_;  // null when writing directly
  std::FILE* File_ = nullptr;
  bool OwnsFile_ = true;
  bool Closed_ = false;
  TByteBuffer Buffer_{kBufferSize + (1 << 16)};
  std::unique_ptr<TTextEncoder> Encoder_;  // none for plain UTF-8
};


}  // namespace varnolix
