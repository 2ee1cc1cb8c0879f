// Text input read in large blocks of whole lines, for commands that stream
// one record a line (standard input of project and unproject, ...).
//
// Each block holds whole lines only (the last one may lack its line end when
// it ends the input) and knows the number of its first line, so that blocks
// can be parsed apart, on other threads, and still name a bad line. A line
// longer than kMaxLineBytes is refused with its number, never read on without
// bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnolix {

struct TLineBlock {
  std::string Text;            // whole lines
  std::uint64_t FirstLine = 0;  // number of the first line, from 1
};

class TLineBlockReader {
 public:
  static constexpr std::size_t kMaxLineBytes = 1 << 20;

  // Reads the open file descriptor Fd (not closed here) in blocks of about
  // BlockBytes; Name names it in messages ("标准输入").
  TLineBlockReader(int Fd, std::string Name, std::size_t BlockBytes = 1 << 20);

  // The next block into Block (its text replaced); false at the end of the
  // input. Throws TIoError for a read error or a line that is too long.
  bool Next(TLineBlock& Block);

 private:
  int Fd_;
  std::string Name_;
  std::size_t BlockBytes_;
  std::string Carry_;  // the start of a line whose end is not read yet
  std::uint64_t NextLine_ = 1;
  bool End_ = false;
};

// Calls Each(Line, Number) for every line of Block, without its line end
// (LF or CR LF). Blank lines are handed on too; Each returns false to stop.
template <typename TEach>
void ForEachLine(const TLineBlock& Block, TEach&& Each) {
  std::string_view rest = Block.Text;
  std::uint64_t number = Block.FirstLine;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!Each(line, number)) return;
    ++number;
  }
}

}  // namespace varnolix
