#include "cli/exports.h"

#include "io/inputs/point_file.h"
#include "io/inputs/sheet_number_file.h"

namespace varnolix::cli {

std::vector<std::string> ReadSheetNumberFile(const std::string& Path) { return varnolix::ReadSheetNumberFile(Path); }

TFilePoints ReadPointFile(const std::string& Path) {
  TPointFileRead read = varnolix::ReadPointFile(Path);
  if (read.FormatError)
    throw TBadInput(Path + " 第 " + std::to_string(read.ErrorLine) + " 行：" + kPointFileFormatMessage);
  return {std::move(read.Points), std::move(read.Lines)};
}

}  // namespace varnolix::cli
