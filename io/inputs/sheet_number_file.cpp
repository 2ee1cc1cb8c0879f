#include "io/inputs/sheet_number_file.h"

#include "io/output/text_lines_file.h"
#include "io/text/text_file.h"

namespace varnolix {

void WriteSheetNumberFile(const std::string& Path, const std::vector<std::string>& Numbers) {
  WriteTextLines(Path, Numbers);
}

namespace {

// "J-50 " is J-50: blanks a text editor leaves at either end of a line are
// no part of the number.
std::string Trimmed(const std::string& Line) {
  const std::size_t first = Line.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return Line.substr(first, Line.find_last_not_of(" \t") - first + 1);
}

bool IsComment(const std::string& TrimmedLine) { return !TrimmedLine.empty() && TrimmedLine.front() == '#'; }

}  // namespace

std::vector<std::string> ReadSheetNumberFile(const std::string& Path) {
  std::vector<std::string> lines;
  for (const std::string& line : ReadTextLines(Path)) {
    std::string t = Trimmed(line);
    if (!IsComment(t)) lines.push_back(std::move(t));
  }
  return lines;
}

std::vector<TSourceLine> ReadSheetNumberLines(const std::string& Source) {
  std::vector<TSourceLine> lines;
  for (TSourceLine& line : ReadNonBlankLines(Source)) {
    line.Text = Trimmed(line.Text);
    if (!IsComment(line.Text)) lines.push_back(std::move(line));
  }
  return lines;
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
