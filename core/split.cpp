#include <string>
#include <string_view>
#include <vector>

#include "core/parse.h"

namespace varnolix {

std::vector<std::string> SplitString(std::string_view Text, char Delimiter) {
  std::vector<std::string> pieces;
  std::string_view rest = Text;
  for (std::size_t p = rest.find(Delimiter); p != std::string_view::npos; p = rest.find(Delimiter)) {
    pieces.emplace_back(rest.substr(0, p));
    rest.remove_prefix(p + 1);
  }
  // The last piece counts only when it holds more than blanks and control
  // characters; it is kept as it stands, untrimmed.
  for (const char c : rest) {
    if (static_cast<unsigned char>(c) > 32) {
      pieces.emplace_back(rest);
      break;
    }
  }
  return pieces;
}

}  // namespace varnolix
