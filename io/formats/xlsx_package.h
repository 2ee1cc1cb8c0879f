// Checks of a finished .xlsx package before it is put in place, and the
// silencing of libxlsxwriter's own messages.
#pragma once

#include <cstdio>
#include <string>

namespace varnolix {

// Reads every entry of the zip package at Path and throws TIoError (naming
// Target, the file the user asked for) unless the package is whole: every
// entry of a one-sheet workbook present, each read to its end with a matching
// CRC, and each XML part ending with the closing tag of its root element (a
// part cut short by a failed write to a temporary file has a matching CRC but
// no end).
void CheckXlsxPackage(const std::string& Path, const std::string& Target);

// libxlsxwriter reports its failures by English lines on standard error. While
// any of these lives, standard error's stream is swapped for a scratch stream,
// so that the failure reaches the user once, in the caller's own words. The
// file descriptor 2 stays untouched (what writes to it directly still shows);
// instances may nest and live in several threads at once.
class TLibraryMessagesSilenced {
 public:
  TLibraryMessagesSilenced();
  ~TLibraryMessagesSilenced();
  TLibraryMessagesSilenced(const TLibraryMessagesSilenced&) = delete;
  TLibraryMessagesSilenced& operator=(const TLibraryMessagesSilenced&) = delete;
};

}  // namespace varnolix
