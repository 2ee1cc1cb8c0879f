// The one reader of text input: every text file and standard input is read
// line by line through it.
//
// The encoding is UTF-8 when the input starts with the UTF-8 byte-order mark
// (which GBK text cannot start with; the mark is no part of the first line).
// Without a mark the first line with bytes beyond ASCII decides for the whole
// input: UTF-8 when that line is valid UTF-8 and either is not valid GBK or
// holds a character of three or four bytes (as every Chinese character in
// UTF-8 does), else GBK. So GBK Chinese ("中文" D6 D0 CE C4, not UTF-8) stays
// GBK, and UTF-8 Chinese is UTF-8 even where its bytes would also read as GBK.
// An input that starts with the byte-order mark of UTF-16 is refused with a
// message that says so. Lines end at CR LF, LF or CR; a final line break adds
// no empty line. A line longer than kMaxTextLineBytes and an input larger than
// kMaxTextInputBytes are refused before they are held in memory, so reading
// never runs out of memory, whatever the input (/dev/zero included).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/text/text_file.h"

namespace varnolix {

inline constexpr std::size_t kMaxTextLineBytes = std::size_t{1} << 20;      // 1 MiB
inline constexpr std::uint64_t kMaxTextInputBytes = std::uint64_t{1} << 30;  // 1 GiB

// The name by which messages call standard input.
inline constexpr const char* kStandardInputName = "-";

class TTextLineReader {
 public:
  // Reads the open descriptor Fd, which stays open. Source names the input in
  // messages: a file name, or kStandardInputName.
  TTextLineReader(int Fd, std::string Source);
  // Reads bytes held in memory.
  TTextLineReader(std::string_view Bytes, std::string Source);
  TTextLineReader(const TTextLineReader&) = delete;
  TTextLineReader& operator=(const TTextLineReader&) = delete;

  // The next line as UTF-8, false at the end. Throws TIoError when the input
  // cannot be read or is too large, TFileFormatError (naming the source and
  // the line) for a line too long or with bytes that are not of the encoding.
  bool Next(std::string& Line);
  // The 1-based number of the line Next() gave last.
  std::size_t LineNumber() const { return Line_; }
  const std::string& Source() const { return Source_; }
  // True when the input is read as UTF-8 (by its mark, or decided so by its
  // first line beyond ASCII).
  bool IsUtf8() const { return Utf8_; }

 private:
  bool Fill();
  void Start();

  int Fd_ = -1;
  std::string Source_;
  std::string Chunk_;
  const char* Data_ = nullptr;
  std::size_t Size_ = 0;
  std::size_t Pos_ = 0;
  bool MemoryDone_ = false;
  bool Eof_ = false;
  bool Started_ = false;
  bool Utf8_ = false;
  bool Decided_ = false;  // the encoding is known
  bool PendingCr_ = false;
  std::uint64_t Total_ = 0;
  std::size_t Line_ = 0;
  std::string Raw_;
  TGbkConverter Converter_;
};

// One line of an input and its 1-based number.
struct TSourceLine {
  std::size_t Number = 0;
  std::string Text;
};

// The lines of the file Source, or of standard input for kStandardInputName,
// that hold more than blanks (spaces and tabs), with their numbers.
std::vector<TSourceLine> ReadNonBlankLines(const std::string& Source);

// True when Bytes is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF).
bool IsValidUtf8(std::string_view Bytes);

}  // namespace varnolix
