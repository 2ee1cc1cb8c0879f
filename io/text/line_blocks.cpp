#include "io/text/line_blocks.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "io/text/io_error.h"

namespace varnolix {

TLineBlockReader::TLineBlockReader(int Fd, std::string Name, std::size_t BlockBytes)
    : Fd_(Fd), Name_(std::move(Name)), BlockBytes_(BlockBytes) {}

bool TLineBlockReader::Next(TLineBlock& Block) {
  std::string& text = Block.Text;
  text.swap(Carry_);
  Carry_.clear();
  Block.FirstLine = NextLine_;
  std::size_t scanned = 0;    // bytes of text searched for line ends
  std::size_t lineStart = 0;  // start of the line not yet ended
  std::size_t lastEnd = std::string::npos;
  std::uint64_t lines = 0;  // line ends found
  auto tooLong = [&] {
    throw TIoError(Name_ + " 第 " + std::to_string(NextLine_ + lines) + " 行长于 1 MiB，不予读取");
  };
  auto scan = [&] {
    const char* const data = text.data();
    while (scanned < text.size()) {
      const void* found = std::memchr(data + scanned, '\n', text.size() - scanned);
      if (!found) break;
      const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - data);
      if (at - lineStart > kMaxLineBytes) tooLong();
      ++lines;
      lastEnd = at;
      lineStart = scanned = at + 1;
    }
    scanned = text.size();
    if (text.size() - lineStart > kMaxLineBytes) tooLong();
  };
  scan();
  // Read until the block holds a line end past BlockBytes_ or the input ends.
  while (!(lastEnd != std::string::npos && text.size() >= BlockBytes_) && !End_) {
    const std::size_t old = text.size();
    const std::size_t want = std::max(BlockBytes_ - std::min(BlockBytes_, old), std::size_t{4096});
    text.resize(old + want);
    ssize_t n = 0;
    do {
      n = ::read(Fd_, text.data() + old, want);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      const int e = errno;
      text.resize(old);
      throw TIoError("无法读取" + Name_ + "：" + ErrnoText(e));
    }
    text.resize(old + static_cast<std::size_t>(n));
    if (n == 0) End_ = true;
    scan();
  }
  // The start of a line whose end is still to come waits for the next block.
  if (!End_ && lastEnd + 1 < text.size()) {
    Carry_.assign(text, lastEnd + 1);
    text.resize(lastEnd + 1);
  }
  NextLine_ += lines;
  return !text.empty();
}

}  // namespace varnolix
