#include "io/inputs/point_table.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "io/text/io_error.h"
#include "io/text/number_format.h"
#include "io/text/text_file.h"

namespace varnolix {

namespace {

constexpr std::size_t kMaxTableBytes = std::size_t{1} << 30;

bool IsValidUtf8(std::string_view S) {
  for (std::size_t i = 0; i < S.size();) {
    const auto c = static_cast<unsigned char>(S[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > S.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(S[i + k]) >> 6) != 2) return false;
    i += n;
  }
  return true;
}

// Fields of one CSV line; nothing when a quote is left open.
std::optional<std::vector<std::string>> CsvLineFields(std::string_view Line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false, wasQuoted = false;
  for (std::size_t i = 0; i < Line.size(); ++i) {
    const char ch = Line[i];
    if (quoted) {
      if (ch == '"') {
        if (i + 1 < Line.size() && Line[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += ch;
      }
    } else if (ch == '"' && std::string(TrimBlanks(field)).empty() && !wasQuoted) {
      quoted = wasQuoted = true;
      field.clear();
    } else if (ch == ',') {
      fields.push_back(wasQuoted ? field : std::string(TrimBlanks(field)));
      field.clear();
      wasQuoted = false;
    } else if (!wasQuoted || (ch != ' ' && ch != '\t')) {
      field += ch;
    }
  }
  if (quoted) return std::nullopt;
  fields.push_back(wasQuoted ? field : std::string(TrimBlanks(field)));
  return fields;
}

}  // namespace

TPointTable ReadCsvTable(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) throw TIoError("无法读取文件 " + Path + "：" + ErrnoText(errno));
  std::string bytes;
  char buf[1 << 16];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.append(buf, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxTableBytes) throw TIoError("文件 " + Path + " 超过 1 GiB，拒绝读取");
  }
  TPointTable t;
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
    t.Encoding = TTextEncoding::Utf8Bom;
  } else if (IsValidUtf8(bytes)) {
    t.Encoding = TTextEncoding::Utf8;
    bytes.insert(0, "\xEF\xBB\xBF");  // read as UTF-8
  } else {
    t.Encoding = TTextEncoding::Gbk;
  }
  const std::vector<std::string> lines = DecodeTextLines(bytes, Path);
  bool header = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (TrimBlanks(lines[i]).empty()) continue;
    // A quoted field may hold line breaks (a cell of several lines): the
    // record goes on until its quote closes.
    const std::size_t first = i;
    std::string record = lines[i];
    auto fields = CsvLineFields(record);
    while (!fields && i + 1 < lines.size()) {
      record += '\n';
      record += lines[++i];
      fields = CsvLineFields(record);
    }
    if (!fields)
      throw TFileFormatError(FileLinePrefix(Path, first + 1) + "引号没有配对：" + VisibleText(lines[first]), first + 1);
    if (header) {
      t.Header = std::move(*fields);
      header = false;
      continue;
    }
    t.Rows.push_back(std::move(*fields));
    t.RowNumbers.push_back(first + 1);
  }
  if (header) throw TFileFormatError("文件 " + Path + " 是空的：没有表头", 0);
  return t;
}

std::string ColumnLetter(std::size_t Column) {
  std::string s;
  for (std::size_t n = Column + 1; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
  return s;
}

std::size_t ColumnOf(const TPointTable& T, std::string_view Name, const std::string& FileName) {
  const std::string_view n = TrimBlanks(Name);
  for (std::size_t i = 0; i < T.Header.size(); ++i)
    if (TrimBlanks(T.Header[i]) == n) return i;
  bool letters = !n.empty() && n.size() <= 3;
  std::size_t column = 0;
  for (const char ch : n) {
    const char up = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    letters = letters && up >= 'A' && up <= 'Z';
    column = column * 26 + static_cast<std::size_t>(up - 'A' + 1);
  }
  if (letters && column >= 1 && column <= T.Header.size()) return column - 1;
  std::string names;
  for (std::size_t i = 0; i < T.Header.size(); ++i)
    names += (i ? "、" : "") + ColumnLetter(i) + " " + (T.Header[i].empty() ? "（无表头）" : T.Header[i]);
  throw TFileFormatError("文件 " + FileName + (T.Sheet.empty() ? "" : " 的工作表 " + T.Sheet) + " 中没有列 " +
                             std::string(n) + "；有的列是：" + names,
                         0);
}

std::optional<double> AngleOfText(std::string_view Text) {
  std::string t(TrimBlanks(Text));
  if (t.empty()) return std::nullopt;
  double sign = 1;
  if (t[0] == '-' || t[0] == '+') {
    if (t[0] == '-') sign = -1;
    t.erase(0, 1);
  }
  // A hemisphere letter at the end (E, N positive; W, S negative).
  if (!t.empty()) {
    const char last = t.back();
    if (last == 'E' || last == 'N' || last == 'e' || last == 'n') t.pop_back();
    else if (last == 'W' || last == 'S' || last == 'w' || last == 's') {
      t.pop_back();
      sign = -sign;
    }
  }
  if (auto v = ParseDecimal(t); v && t.find_first_of("eE") == std::string::npos) return sign * *v;
  // Separators: ':', the degree, minute and second signs in their usual forms.
  static const char* const kSeparators[] = {"°", "º", "度", "′", "’", "'", "分", "″", "”", "\"", "秒", "''", ":"};
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < t.size();) {
    bool matched = false;
    for (const char* s : kSeparators) {
      const std::string_view sep(s);
      if (t.compare(i, sep.size(), sep) == 0) {
        parts.emplace_back();
        i += sep.size();
        matched = true;
        break;
      }
    }
    if (!matched) parts.back() += t[i++];
  }
  while (!parts.empty() && TrimBlanks(parts.back()).empty()) parts.pop_back();
  if (parts.empty() || parts.size() > 3) return std::nullopt;
  double v[3] = {0, 0, 0};
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const auto x = ParseDecimal(parts[k]);
    if (!x || *x < 0 || parts[k].find_first_of("eE+-") != std::string::npos) return std::nullopt;
    if (k > 0 && *x >= 60) return std::nullopt;
    v[k] = *x;
  }
  return sign * (v[0] + v[1] / 60 + v[2] / 3600);
}

}  // namespace varnolix
