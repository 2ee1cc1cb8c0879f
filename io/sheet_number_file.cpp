#include "io/sheet_number_file.h"

#include "io/text_file.h"

namespace varnolix {

void WriteSheetNumberFile(const std::string& Path, const std::vector<std::string>& Numbers) {
  WriteTextLines(Path, Numbers);
}

std::vector<std::string> ReadSheetNumberFile(const std::string& Path) { return ReadTextLines(Path); }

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
