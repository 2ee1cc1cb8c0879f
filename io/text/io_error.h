// The error of a file that could not be read or written, and the words for
// the cause an operating system gives.
#pragma once

#include <string>

#include "core/errors.h"

namespace varnolix {

// A file could not be written or read; what() names the file and the cause.
class TIoError : public TVarnolixError {
 public:
  using TVarnolixError::TVarnolixError;
};

// The cause of errno as text: Chinese for the common causes (no such file
// or folder, permission denied, disk full, read-only, is a folder), the C
// library's words for the rest.
std::string ErrnoText(int Errno);

}  // namespace varnolix
