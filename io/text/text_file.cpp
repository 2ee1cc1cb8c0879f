#include "io/text/text_file.h"

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>

#include "io/text/text_reader.h"

namespace varnolix {

namespace {

constexpr const char* kGbk = "GBK";

iconv_t OpenConverter(const char* To, const char* From) {
  iconv_t cd = ::iconv_open(To, From);
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw TIoError(std::string("无法建立编码转换 ") + From + " -> " + To + "：" + ErrnoText(errno));
  return cd;
}

// glibc's GBK converter takes the Unicode tag characters U+E0000 to U+E007F
// and writes nothing for them (every other character it takes comes back
// unchanged). Their UTF-8 forms all start with F3 A0 80 or F3 A0 81.
bool HasTagCharacter(std::string_view Utf8) {
  for (std::size_t i = Utf8.find('\xF3'); i != std::string_view::npos; i = Utf8.find('\xF3', i + 1))
    if (i + 2 < Utf8.size() && Utf8[i + 1] == '\xA0' && (Utf8[i + 2] == '\x80' || Utf8[i + 2] == '\x81'))
      return true;
  return false;
}

// The code point of the UTF-8 sequence at Text[I], and its length; length 0
// for bytes that do not start a well-formed sequence.
std::pair<char32_t, std::size_t> CodePointAt(std::string_view Text, std::size_t I) {
  const auto b = static_cast<unsigned char>(Text[I]);
  std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || I + n > Text.size() || !IsValidUtf8(Text.substr(I, n))) return {0, 0};
  char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(Text[I + k]) & 0x3F);
  return {c, n};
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
  if (FileName == kStandardInputName) return "标准输入第 " + std::to_string(Line) + " 行：";
  return "文件 " + FileName + " 第 " + std::to_string(Line) + " 行：";
}

std::string OutputLinePrefix(const std::string& FileName, std::size_t Line) {
  if (FileName == kStandardInputName) return "标准输出第 " + std::to_string(Line) + " 行：";
  return FileLinePrefix(FileName, Line);
}

std::string VisibleText(std::string_view Text) {
  // A message names a long text by its start: a line of a megabyte would
  // bury the message.
  constexpr std::size_t kShown = 200;
  std::string_view shown = Text;
  if (Text.size() > kShown) {
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(Text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    shown = Text.substr(0, cut);
  }
  std::string out;
  out.reserve(shown.size() + 32);
  for (const char c : shown) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0) {
      out += "\\0";
    } else if ((b < 0x20 && c != '\t') || b == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  if (shown.size() < Text.size()) out += "…（共 " + std::to_string(Text.size()) + " 字节）";
  return out;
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

bool TGbkConverter::ToGbk(std::string_view Utf8, std::string& Gbk) {
  if (HasTagCharacter(Utf8)) return false;
  return Convert(ToGbk_, Utf8, Gbk);
}

std::string TGbkConverter::RefusalText(std::string_view Utf8) {
  std::string gbk;
  for (std::size_t i = 0; i < Utf8.size();) {
    const auto [c, n] = CodePointAt(Utf8, i);
    if (n == 0) return "不是有效的 UTF-8 文本";
    if (!ToGbk(Utf8.substr(i, n), gbk)) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      // Tag and other invisible characters are named by their code alone.
      const bool visible = !(c >= 0xE0000 && c <= 0xE007F) && !(c >= 0x200B && c <= 0x200F) && c != 0xFEFF;
      return "含有 GBK 编码无法表示的字符 " + (visible ? "“" + std::string(Utf8.substr(i, n)) + "”（" + code + "）"
                                                      : std::string(code));
    }
    i += n;
  }
  return "含有 GBK 编码无法表示的字符";
}

bool TGbkConverter::ToUtf8(std::string_view Gbk, std::string& Utf8) { return Convert(ToUtf8_, Gbk, Utf8); }

std::string EncodeGbkLine(TGbkConverter& Converter, std::string_view Utf8, const std::string& FileName,
                          std::size_t Line) {
  std::string gbk;
  if (!Converter.ToGbk(Utf8, gbk))
    throw TFileFormatError(OutputLinePrefix(FileName, Line) + Converter.RefusalText(Utf8) + "：" +
                               VisibleText(Utf8),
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
  TTextLineReader reader(Bytes, FileName);
  std::vector<std::string> lines;
  std::string line;
  while (reader.Next(line)) lines.push_back(std::move(line));
  return lines;
}

std::string EncodeTextLines(const std::vector<std::string>& Lines, const std::string& FileName) {
  TGbkConverter converter;
  std::string bytes;
  std::string gbk;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (!converter.ToGbk(Lines[i], gbk))
      throw TFileFormatError(
          OutputLinePrefix(FileName, i + 1) + converter.RefusalText(Lines[i]) + "：" + VisibleText(Lines[i]), i + 1);
    bytes += gbk;
    bytes += "\r\n";
  }
  return bytes;
}

std::vector<std::string> ReadTextLines(const std::string& Path) {
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw TIoError("无法打开文件 " + Path + "：" + ErrnoText(errno));
  struct TFd {
    int Fd;
    ~TFd() { ::close(Fd); }
  } closer{fd};
  TTextLineReader reader(fd, Path);
  std::vector<std::string> lines;
  std::string line;
  while (reader.Next(line)) lines.push_back(std::move(line));
  return lines;
}

}  // namespace varnolix
