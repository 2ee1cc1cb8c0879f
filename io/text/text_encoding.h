// The encoding of a text output: UTF-8, UTF-8 with a byte-order mark (which
// Chinese Excel needs to read a CSV file as UTF-8), or GBK (code page 936,
// which Chinese Excel reads without one).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace varnolix {

enum class TTextEncoding { Utf8, Utf8Bom, Gbk };

class TGbkConverter;

// Turns a stream of UTF-8 text into the bytes of the encoding. The pieces may
// cut the text anywhere; GBK is converted a whole line at a time, so that a
// character GBK cannot hold is reported with its line, as every GBK writer
// reports it: "文件 NAME 第 N 行：含有 GBK 编码无法表示的字符：…"
// (TFileFormatError).
class TTextEncoder {
 public:
  TTextEncoder(TTextEncoding Encoding, std::string FileName);
  ~TTextEncoder();
  TTextEncoder(const TTextEncoder&) = delete;
  TTextEncoder& operator=(const TTextEncoder&) = delete;

  // The bytes to write for the next piece; valid until the next call.
  std::string_view Encode(std::string_view Utf8);
  // The bytes of a last line without a line end.
  std::string_view Finish();

 private:
  std::string_view ConvertLines(std::string_view Lines);

  TTextEncoding Encoding_;
  std::string FileName_;
  std::unique_ptr<TGbkConverter> Gbk_;
  bool Started_ = false;
  std::size_t LinesDone_ = 0;  // whole lines converted so far
  std::string Pending_;        // the start of a line not yet whole
  std::string Out_;
};

}  // namespace varnolix
