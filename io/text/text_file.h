// Text files of lines in the Simplified Chinese Windows code page (GBK, code
// page 936). In memory every string is UTF-8; the conversion happens here and
// nowhere else.
//
// Written lines each end in CR LF, the last one too. Read lines end at CR LF,
// LF or CR; a final line break adds no empty line. Bytes that are not GBK (on
// reading) and text that GBK cannot hold (on writing) are errors that name the
// file and the line; nothing is ever dropped or replaced silently.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "io/text/io_error.h"

namespace varnolix {

// A file's content does not have the form its reader expects. what() names
// the file and the line.
class TFileFormatError : public TIoError {
 public:
  TFileFormatError(const std::string& What, std::size_t Line) : TIoError(What), Line_(Line) {}
  std::size_t Line() const { return Line_; }  // 1-based; 0 when no line applies

 private:
  std::size_t Line_;
};

// "文件 NAME 第 N 行：" — the prefix of every message about one line of a file;
// "标准输入第 N 行：" for the name "-" of standard input.
std::string FileLinePrefix(const std::string& FileName, std::size_t Line);
// The same for a line being written: "标准输出第 N 行：" for the name "-",
// which names standard output there.
std::string OutputLinePrefix(const std::string& FileName, std::size_t Line);

// Text as a message shows it: a NUL byte as \0 (it would end the message),
// other control characters but the tab as \xHH; a text longer than 200 bytes
// by its first 200 and its length.
std::string VisibleText(std::string_view Text);

// Converts between UTF-8 and GBK. One converter can be reused for many texts,
// which keeps large exports fast; it is not shared between threads.
class TGbkConverter {
 public:
  TGbkConverter();
  ~TGbkConverter();
  TGbkConverter(const TGbkConverter&) = delete;
  TGbkConverter& operator=(const TGbkConverter&) = delete;

  // The GBK bytes of Utf8, or false when Utf8 is not valid UTF-8 or holds a
  // character that GBK cannot hold.
  bool ToGbk(std::string_view Utf8, std::string& Gbk);
  // Why ToGbk refuses Utf8, naming the first character GBK cannot hold
  // ("含有 GBK 编码无法表示的字符 U+E0001").
  std::string RefusalText(std::string_view Utf8);
  // The UTF-8 text of Gbk, or false when Gbk holds bytes that are not GBK.
  bool ToUtf8(std::string_view Gbk, std::string& Utf8);

 private:
  void* ToGbk_;   // iconv_t
  void* ToUtf8_;  // iconv_t
};

// The GBK bytes of one line of text; throws TFileFormatError naming FileName
// and Line when GBK cannot hold the text.
std::string EncodeGbkLine(TGbkConverter& Converter, std::string_view Utf8, const std::string& FileName,
                          std::size_t Line);

// Cuts raw bytes into lines at CR LF, LF or CR; a final line break adds no
// empty line; an empty text has no lines.
std::vector<std::string> SplitTextLines(std::string_view Bytes);

// The lines of text bytes, as UTF-8, read by TTextLineReader (GBK or UTF-8,
// as it decides). FileName only names the source in errors.
std::vector<std::string> DecodeTextLines(std::string_view Bytes, const std::string& FileName);

// The GBK bytes of Lines, each followed by CR LF.
std::string EncodeTextLines(const std::vector<std::string>& Lines, const std::string& FileName);

// Reads a text file into UTF-8 lines through TTextLineReader (GBK or UTF-8,
// as it decides; lines up to 1 MiB, files up to 1 GiB).
std::vector<std::string> ReadTextLines(const std::string& Path);


}  // namespace varnolix
