// The sheet number file of the conversion page: one sheet number a line, in
// list order, no header; an empty list is an empty file.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "io/text/text_reader.h"

namespace varnolix {

// Writes Numbers one a line (GBK, CR LF), replacing any earlier file whole.
void WriteSheetNumberFile(const std::string& Path, const std::vector<std::string>& Numbers);

// The lines of Path, each trimmed of blanks (spaces, tabs) at both ends; an
// empty line stays an empty line; a line that starts with "#" (after blanks)
// is a comment and left out. Which of them are sheet numbers is for the
// caller to decide.
std::vector<std::string> ReadSheetNumberFile(const std::string& Path);

// The same with the 1-based line of each, for Source a file or standard input
// (kStandardInputName), without the empty lines.
std::vector<TSourceLine> ReadSheetNumberLines(const std::string& Source);

// The lines of a sheet number file sorted by a classifier, each list in file
// order.
struct TSortedLines {
  std::vector<std::string> Accepted;
  std::vector<std::string> Rejected;
  // Set when IsAccepted threw (a number whose integer parts do not read):
  // sorting stopped at that line, Accepted holds the lines before it, and the
  // caller reports this error instead of the rejected lines.
  std::exception_ptr Error;
};

// Puts each line into Accepted when IsAccepted says so, else into Rejected.
TSortedLines SortLines(const std::vector<std::string>& Lines,
                       const std::function<bool(std::string_view)>& IsAccepted);

// The text of the message about rejected lines: each line followed by CR LF,
// then Tail (for example "以上不是标准图幅号！").
std::string RejectedLinesText(const std::vector<std::string>& Rejected, std::string_view Tail);

}  // namespace varnolix
