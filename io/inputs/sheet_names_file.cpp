#include "io/inputs/sheet_names_file.h"

#include "core/errors.h"
#include "io/text/text_reader.h"

namespace varnolix {

namespace {

std::string Trimmed(std::string_view S) {
  const auto first = S.find_first_not_of(" \t"), last = S.find_last_not_of(" \t\r");
  return first == std::string_view::npos ? std::string() : std::string(S.substr(first, last - first + 1));
}

}  // namespace

std::map<std::string, std::string> ReadSheetNamesFile(const std::string& File,
                                                      const std::function<bool(std::string_view)>& IsSheetNumber) {
  std::map<std::string, std::string> names;
  std::map<std::string, std::size_t> lineOf;
  for (const TSourceLine& line : ReadNonBlankLines(File)) {
    const std::string where = File + " 第 " + std::to_string(line.Number) + " 行";
    const std::size_t comma = line.Text.find(',');
    if (comma == std::string::npos)
      throw TInputError(where + "：'" + WithVisibleNul(line.Text) + "' 应为 图幅号,图名");
    const std::string number = Trimmed(std::string_view(line.Text).substr(0, comma));
    const std::string name = Trimmed(std::string_view(line.Text).substr(comma + 1));
    if (!IsSheetNumber(number)) throw TInputError(where + "：'" + WithVisibleNul(number) + "' 不是图幅号");
    if (name.empty()) throw TInputError(where + "：图幅 " + number + " 没有图名");
    if (const auto it = lineOf.find(number); it != lineOf.end())
      throw TInputError(where + "：图幅 " + number + " 在第 " + std::to_string(it->second) + " 行已有图名");
    lineOf[number] = line.Number;
    names[number] = name;
  }
  return names;
}

}  // namespace varnolix
