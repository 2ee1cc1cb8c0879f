#include "io/inputs/sheet_number_file.h"

#include "io/output/text_lines_file.h"
#include "io/text/text_file.h"

namespace varnolix {

void WriteSheetNumberFile(const std::string& Path, const std::vector<std::string>& Numbers) {
  WriteTextLines(Path, Numbers);
}

std::vector<std::string> ReadSheetNumberFile(const std::string& Path) {
  std::vector<std::string> Lines = ReadTextLines(Path);
  // "J-50 " is J-50: blanks a text editor leaves at either end of a line are
  // no part of the number.
  for (std::string& Line : Lines) {
    const std::size_t First = Line.find_first_not_of(" \t");
    if (First == std::string::npos) {
      Line.clear();
      continue;
    }
    Line = Line.substr(First, Line.find_last_not_of(" \t") - First + 1);
  }
  return Lines;
}

TSortedLines SortLines(const std::vector<std::string>& Lines,
                       const std::function<bool(std::string_view)>& IsAccepted) {
  TSortedLines sorted;
  for (const std::string& line : Lines) {
    bool accepted = false;
    try {
      accepted = IsAccepted(line);
    } catch (...) {
      sorted.Error = std::current_exception();
      break;
    }
    (accepted ? sorted.Accepted : sorted.Rejected).push_back(line);
  }
  return sorted;
}

std::string RejectedLinesText(const std::vector<std::string>& Rejected, std::string_view Tail) {
  std::string text;
  for (const std::string& line : Rejected) {
    text += line;
    text += "\r\n";
  }
  text += Tail;
  return text;
}

}  // namespace varnolix
