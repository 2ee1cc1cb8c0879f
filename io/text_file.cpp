#include "io/text_file.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace varnolix {

namespace {

constexpr const char* kGbk = "GBK";

iconv_t OpenConverter(const char* To, const char* From) {
  iconv_t cd = ::iconv_open(To, From);
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw TIoError(std::string("无法建立编码转换 ") + From + " -> " + To + "：" + ErrnoText(errno));
  return cd;
}

bool IsAscii(std::string_view Text) {
  for (const char c : Text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Runs the whole of In through the converter. False on an invalid or
// incomplete sequence or a character that the target cannot hold.
bool Convert(void* Handle, std::string_view In, std::string& Out) {
  Out.clear();
  // Plain ASCII is the same in both encodings; most lines of every file are.
  if (IsAscii(In)) {
    Out.assign(In);
    return true;
  }
  iconv_t cd = static_cast<iconv_t>(Handle);
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  Out.resize(In.size() * 2 + 16);
  char* inPtr = const_cast<char*>(In.data());
  std::size_t inLeft = In.size();
  std::size_t done = 0;
  while (true) {
    char* outPtr = Out.data() + done;
    std::size_t outLeft = Out.size() - done;
    const std::size_t rc = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    done = Out.size() - outLeft;
    if (rc != static_cast<std::size_t>(-1)) {
      // Flush any shift state (none for these encodings, but cheap).
      outPtr = Out.data() + done;
      outLeft = Out.size() - done;
      if (::iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return false;
      done = Out.size() - outLeft;
      // glibc counts characters that it replaced in an irreversible way; a
      // strict conversion must have none.
      if (rc != 0) return false;
      break;
    }
    if (errno != E2BIG) return false;  // EILSEQ or EINVAL: the text is bad
    Out.resize(Out.size() * 2);
  }
  Out.resize(done);
  return true;
}

}  // namespace

std::string FileLinePrefix(const std::string& FileName, std::size_t Line) {
  return "文件 " + FileName + " 第 " + std::to_string(Line) + " 行：";
}

TGbkConverter::TGbkConverter() {
  ToGbk_ = OpenConverter(kGbk, "UTF-8");
  try {
    ToUtf8_ = OpenConverter("UTF-8", kGbk);
  } catch (...) {
    ::iconv_close(static_cast<iconv_t>(ToGbk_));
    throw;
  }
}

TGbkConverter::~TGbkConverter() {
  ::iconv_close(static_cast<iconv_t>(ToGbk_));
  ::iconv_close(static_cast<iconv_t>(ToUtf8_));
}

bool TGbkConverter::ToGbk(std::string_view Utf8, std::string& Gbk) { return Convert(ToGbk_, Utf8, Gbk); }

bool TGbkConverter::ToUtf8(std::string_view Gbk, std::string& Utf8) { return Convert(ToUtf8_, Gbk, Utf8); }

std::string EncodeGbkLine(TGbkConverter& Converter, std::string_view Utf8, const std::string& FileName,
                          std::size_t Line) {
  std::string gbk;
  if (!Converter.ToGbk(Utf8, gbk))
    throw TFileFormatError(FileLinePrefix(FileName, Line) + "含有 GBK 编码无法表示的字符：" + std::string(Utf8),
                           Line);
  return gbk;
}

std::vector<std::string> SplitTextLines(std::string_view Bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < Bytes.size(); ++i) {
    const char c = Bytes[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(Bytes.substr(start, i - start));
    if (c == '\r' && i + 1 < Bytes.size() && Bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < Bytes.size()) lines.emplace_back(Bytes.substr(start));
  return lines;
}

std::vector<std::string> DecodeTextLines(std::string_view Bytes, const std::string& FileName) {
  std::vector<std::string> lines = SplitTextLines(Bytes);
  TGbkConverter converter;
  std::string utf8;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!converter.ToUtf8(lines[i], utf8))
      throw TFileFormatError(FileLinePrefix(FileName, i + 1) + "含有不是 GBK 编码的字节", i + 1);
    lines[i].swap(utf8);
  }
  return lines;
}

std::string EncodeTextLines(const std::vector<std::string>& Lines, const std::string& FileName) {
  TGbkConverter converter;
  std::string bytes;
  std::string gbk;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (!converter.ToGbk(Lines[i], gbk))
      throw TFileFormatError(FileLinePrefix(FileName, i + 1) + "含有 GBK 编码无法表示的字符：" + Lines[i], i + 1);
    bytes += gbk;
    bytes += "\r\n";
  }
  return bytes;
}

std::string ReadFileBytes(const std::string& Path) {
  struct TCloser {
    void operator()(std::FILE* F) const { std::fclose(F); }
  };
  std::unique_ptr<std::FILE, TCloser> file(std::fopen(Path.c_str(), "rb"));
  if (!file) throw TIoError("无法打开文件 " + Path + "：" + ErrnoText(errno));
  std::string bytes;
  char buf[65536];
  while (true) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, file.get());
    bytes.append(buf, n);
    if (n < sizeof buf) break;
  }
  if (std::ferror(file.get())) throw TIoError("无法读取文件 " + Path + "：" + ErrnoText(errno));
  return bytes;
}

std::vector<std::string> ReadTextLines(const std::string& Path) { return DecodeTextLines(ReadFileBytes(Path), Path); }

void WriteTextLines(const std::string& Path, const std::vector<std::string>& Lines) {
  // Encode first: a line that GBK cannot hold must not leave a half file.
  const std::string bytes = EncodeTextLines(Lines, Path);
  TOutputFile file(Path);
  file.Write(bytes);
  file.Commit();
}

}  // namespace varnolix
