#include "io/text/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace varnolix {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kChunkBytes = 1 << 16;

std::string SourceText(const std::string& Source) {
  return Source == kStandardInputName ? "标准输入" : "文件 " + Source;
}

bool HasHighBytes(std::string_view Bytes) {
  return std::any_of(Bytes.begin(), Bytes.end(), [](char C) { return static_cast<unsigned char>(C) >= 0x80; });
}

// A lead byte of a UTF-8 sequence of three or four bytes (every Chinese
// character in UTF-8 is three).
bool HasLongSequence(std::string_view Bytes) {
  return std::any_of(Bytes.begin(), Bytes.end(), [](char C) { return static_cast<unsigned char>(C) >= 0xE0; });
}

[[noreturn]] void TooLarge(const std::string& Source) {
  throw TIoError(SourceText(Source) + " 大于 1 GiB（" + std::to_string(kMaxTextInputBytes) + " 字节），不予读取");
}

}  // namespace

bool IsValidUtf8(std::string_view Bytes) {
  std::size_t i = 0;
  while (i < Bytes.size()) {
    const auto b = static_cast<unsigned char>(Bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t n = 0;
    char32_t c = 0;
    char32_t min = 0;
    if ((b & 0xE0) == 0xC0) {
      n = 1, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      n = 2, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      n = 3, c = b & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (Bytes.size() - i <= n) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto t = static_cast<unsigned char>(Bytes[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

TTextLineReader::TTextLineReader(int Fd, std::string Source) : Fd_(Fd), Source_(std::move(Source)) {
  struct stat st {};
  if (::fstat(Fd_, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kMaxTextInputBytes)
    TooLarge(Source_);
}

TTextLineReader::TTextLineReader(std::string_view Bytes, std::string Source)
    : Source_(std::move(Source)), Data_(Bytes.data()), Size_(Bytes.size()) {
  if (Bytes.size() > kMaxTextInputBytes) TooLarge(Source_);
}

bool TTextLineReader::Fill() {
  if (Fd_ < 0) {
    // Bytes in memory come as one chunk, handed out by the constructor.
    if (MemoryDone_) return false;
    MemoryDone_ = true;
    return Size_ > Pos_;
  }
  if (Eof_) return false;
  Chunk_.resize(kChunkBytes);
  ssize_t n = 0;
  do {
    n = ::read(Fd_, Chunk_.data(), Chunk_.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) throw TIoError("无法读取" + SourceText(Source_) + "：" + ErrnoText(errno));
  if (n == 0) {
    Eof_ = true;
    return false;
  }
  Total_ += static_cast<std::uint64_t>(n);
  if (Total_ > kMaxTextInputBytes) TooLarge(Source_);
  Chunk_.resize(static_cast<std::size_t>(n));
  Data_ = Chunk_.data();
  Size_ = Chunk_.size();
  Pos_ = 0;
  return true;
}

void TTextLineReader::Start() {
  Started_ = true;
  // The mark may arrive in pieces from a pipe: gather at least its length.
  std::string head;
  if (Fd_ >= 0) {
    while (head.size() < kByteOrderMark.size() && Fill()) head.append(Data_ + Pos_, Size_ - Pos_);
    Chunk_ = std::move(head);
    Data_ = Chunk_.data();
    Size_ = Chunk_.size();
    Pos_ = 0;
  } else {
    MemoryDone_ = true;
  }
  const std::string_view head3 = std::string_view(Data_ ? Data_ : "", Size_).substr(0, kByteOrderMark.size());
  if (head3 == kByteOrderMark) {
    Utf8_ = true;
    Decided_ = true;
    Pos_ = kByteOrderMark.size();
  }
  // The byte-order marks of UTF-16 (and UTF-32), little- and big-endian.
  if (head3.substr(0, 2) == "\xFF\xFE" || head3.substr(0, 2) == "\xFE\xFF")
    throw TFileFormatError(SourceText(Source_) + "：这是 UTF-16 编码的文件，请另存为 GBK 或 UTF-8", 0);
}

bool TTextLineReader::Next(std::string& Line) {
  if (!Started_) Start();
  Raw_.clear();
  bool ended = false;  // a line break was found
  while (!ended) {
    if (Pos_ == Size_ && !Fill()) break;
    if (PendingCr_) {
      PendingCr_ = false;
      if (Data_[Pos_] == '\n') {
        ++Pos_;
        continue;
      }
    }
    const char* begin = Data_ + Pos_;
    const char* end = Data_ + Size_;
    const char* stop = std::find_if(begin, end, [](char C) { return C == '\r' || C == '\n'; });
    if (Raw_.size() + static_cast<std::size_t>(stop - begin) > kMaxTextLineBytes)
      throw TFileFormatError(FileLinePrefix(Source_, Line_ + 1) + "这一行长于 1 MiB（" +
                                 std::to_string(kMaxTextLineBytes) + " 字节），不予读取",
                             Line_ + 1);
    Raw_.append(begin, stop);
    Pos_ = static_cast<std::size_t>(stop - Data_);
    if (stop != end) {
      PendingCr_ = *stop == '\r';
      ++Pos_;
      ended = true;
    }
  }
  if (!ended && Raw_.empty()) return false;
  ++Line_;
  // Without a mark, the first line with bytes beyond ASCII decides: UTF-8
  // when it is valid UTF-8 and either not GBK or holding a character of three
  // or four bytes (GBK text is that only by rare chance, while UTF-8 Chinese
  // often also reads as GBK); GBK otherwise. The rest of the input is then
  // read in the same encoding.
  if (!Decided_ && HasHighBytes(Raw_)) {
    Decided_ = true;
    if (IsValidUtf8(Raw_) && (HasLongSequence(Raw_) || !Converter_.ToUtf8(Raw_, Line))) Utf8_ = true;
  }
  if (Utf8_) {
    if (!IsValidUtf8(Raw_))
      throw TFileFormatError(FileLinePrefix(Source_, Line_) + "含有不是 UTF-8 编码的字节", Line_);
    Line.swap(Raw_);
    return true;
  }
  if (!Converter_.ToUtf8(Raw_, Line))
    throw TFileFormatError(FileLinePrefix(Source_, Line_) + "含有不是 GBK 编码的字节", Line_);
  return true;
}

std::vector<TSourceLine> ReadNonBlankLines(const std::string& Source) {
  int fd = 0;
  if (Source != kStandardInputName) {
    fd = ::open(Source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw TIoError("无法打开文件 " + Source + "：" + ErrnoText(errno));
  }
  struct TFd {
    int Fd;
    ~TFd() {
      if (Fd > 0) ::close(Fd);
    }
  } closer{fd};
  TTextLineReader reader(fd, Source);
  std::vector<TSourceLine> lines;
  std::string line;
  while (reader.Next(line))
    if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back({reader.LineNumber(), std::move(line)});
  return lines;
}

}  // namespace varnolix
