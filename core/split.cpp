#include <string>
#include <string_view>
#include <vector>

#include "core/parse.h"

namespace varnolix {

namespace {

// The last piece counts only when it holds more than blanks and control
// characters; it is kept as it stands, untrimmed.
bool LastPieceCounts(std::string_view Rest) {
  for (const char c : Rest)
    if (static_cast<unsigned char>(c) > 32) return true;
  return false;
}

std::size_t PieceCount(std::string_view Text, char Delimiter) {
  std::size_t count = 0;
  std::size_t start = 0;
  for (std::size_t p = Text.find(Delimiter); p != std::string_view::npos; p = Text.find(Delimiter, p + 1)) {
    ++count;
    start = p + 1;
  }
  return count + (LastPieceCounts(Text.substr(start)) ? 1 : 0);
}

}  // namespace

std::vector<std::string> SplitString(std::string_view Text, char Delimiter) {
  // Counted first, so that the list takes exactly the room of its pieces: a
  // long run of delimiters gives as many empty pieces, without the spare room
  // of a growing vector.
  std::vector<std::string> pieces;
  pieces.reserve(PieceCount(Text, Delimiter));
  std::string_view rest = Text;
  for (std::size_t p = rest.find(Delimiter); p != std::string_view::npos; p = rest.find(Delimiter)) {
    pieces.emplace_back(rest.substr(0, p));
    rest.remove_prefix(p + 1);
  }
  if (LastPieceCounts(rest)) pieces.emplace_back(rest);
  return pieces;
}

std::optional<std::vector<std::string>> SplitStringAtMost(std::string_view Text, char Delimiter,
                                                          std::size_t MaxPieces) {
  // More delimiters than MaxPieces always make more than MaxPieces pieces.
  std::size_t delimiters = 0;
  for (std::size_t p = Text.find(Delimiter); p != std::string_view::npos; p = Text.find(Delimiter, p + 1))
    if (++delimiters > MaxPieces) return std::nullopt;
  if (PieceCount(Text, Delimiter) > MaxPieces) return std::nullopt;
  return SplitString(Text, Delimiter);
}

}  // namespace varnolix
