// The names file of the frames: one "图幅号,图名" a line (GBK, or UTF-8 with
// its byte-order mark), blank lines skipped, blanks around either part cut.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace varnolix {

// The names by number. Throws TInputError naming the file and the line for a
// line without a comma, an empty name, a number that IsSheetNumber does not
// take, or a number named twice (with the line of its first name).
std::map<std::string, std::string> ReadSheetNamesFile(const std::string& File,
                                                      const std::function<bool(std::string_view)>& IsSheetNumber);

}  // namespace varnolix
