// Text files of lines written whole: GBK, CR LF after each line.
#pragma once

#include <string>
#include <vector>

namespace varnolix {

// Writes Lines to Path in GBK with CR LF after each, replacing the file whole
// (through TOutputFile). An empty Lines gives an empty file.
void WriteTextLines(const std::string& Path, const std::vector<std::string>& Lines);

}  // namespace varnolix
