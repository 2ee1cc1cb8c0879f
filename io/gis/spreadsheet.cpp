#include "io/gis/spreadsheet.h"

#include <zip.h>

#include <map>
#include <memory>
#include <regex>

#include "io/gis/gis_module.h"
#include "io/output/output_file.h"
#include "io/text/io_error.h"

namespace varnolix {

namespace {

// Text with the five XML entities and the numeric character references
// replaced by their characters.
std::string XmlText(std::string_view S) {
  std::string out;
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (S[i] != '&') {
      out += S[i];
      continue;
    }
    const std::size_t semi = S.find(';', i);
    if (semi == std::string_view::npos) {
      out += S[i];
      continue;
    }
    const std::string_view e = S.substr(i + 1, semi - i - 1);
    unsigned long code = 0;
    if (e == "amp") code = '&';
    else if (e == "lt") code = '<';
    else if (e == "gt") code = '>';
    else if (e == "quot") code = '"';
    else if (e == "apos") code = '\'';
    else if (!e.empty() && e[0] == '#')
      code = e.size() > 1 && (e[1] == 'x' || e[1] == 'X') ? std::stoul(std::string(e.substr(2)), nullptr, 16)
                                                           : std::stoul(std::string(e.substr(1)));
    if (code == 0) {
      out += S[i];
      continue;
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
    i = semi;
  }
  return out;
}

std::string XmlEscaped(std::string_view S) {
  std::string out;
  for (const char ch : S) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch;
    }
  }
  return out;
}

// The value of attribute Name in the start tag Tag.
std::string Attribute(const std::string& Tag, const std::string& Name) {
  std::smatch m;
  if (std::regex_search(Tag, m, std::regex("\\s" + Name + "\\s*=\\s*\"([^\"]*)\""))) return XmlText(m[1].str());
  return "";
}

struct TZipDiscard {
  void operator()(zip_t* Z) const { zip_discard(Z); }
};

std::string ReadEntry(zip_t* Zip, const std::string& Name, const std::string& Path) {
  zip_stat_t st;
  if (zip_stat(Zip, Name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    throw TIoError("文件 " + Path + " 不是完整的 .xlsx 工作簿：缺少 " + Name);
  zip_file_t* f = zip_fopen(Zip, Name.c_str(), 0);
  if (!f) throw TIoError("无法读取文件 " + Path + " 中的 " + Name);
  std::string data(st.size, '\0');
  const zip_int64_t n = zip_fread(f, data.data(), st.size);
  zip_fclose(f);
  if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) throw TIoError("无法读取文件 " + Path + " 中的 " + Name);
  return data;
}

// Column number (1 = A) of a cell reference such as "AB12".
std::size_t ColumnNumber(std::string_view Ref) {
  std::size_t n = 0;
  for (const char ch : Ref) {
    if (ch < 'A' || ch > 'Z') break;
    n = n * 26 + static_cast<std::size_t>(ch - 'A' + 1);
  }
  return n;
}

}  // namespace

TPointTable ReadWorkbookSheet(const std::string& Path, const std::string& Sheet) {
  return GisModule().ReadWorkbookSheet(Path, Sheet);
}

TWorkbookValues ReadWorkbookValues(const std::string& Path) { return GisModule().ReadWorkbookValues(Path); }

void WriteOdsWorkbook(const TWorkbookValues& Workbook, const std::string& Target) {
  std::string bytes;
  try {
    bytes = GisModule().OdsWorkbookBytes(Workbook);
  } catch (const TIoError& e) {
    throw TIoError("无法写出文件 " + Target + "：" + e.what());
  }
  TOutputFile file(Target);
  file.Write(bytes);
  file.Commit();
}

void WriteXlsxWithColumns(const std::string& Source, const std::string& SheetName, const TAppendedColumns& Columns,
                          const std::string& Target) {
  int error = 0;
  std::unique_ptr<zip_t, TZipDiscard> in(zip_open(Source.c_str(), ZIP_RDONLY, &error));
  if (!in) throw TIoError("无法把文件 " + Source + " 读作 .xlsx 工作簿");
  // The sheet's part: workbook.xml names it, its relations give the path.
  const std::string workbook = ReadEntry(in.get(), "xl/workbook.xml", Source);
  const std::string rels = ReadEntry(in.get(), "xl/_rels/workbook.xml.rels", Source);
  std::string id;
  const std::regex sheetTag("<(?:\\w+:)?sheet\\b[^>]*>");
  for (auto it = std::sregex_iterator(workbook.begin(), workbook.end(), sheetTag); it != std::sregex_iterator(); ++it)
    if (Attribute(it->str(), "name") == SheetName) id = Attribute(it->str(), "r:id");
  std::string part;
  const std::regex relTag("<(?:\\w+:)?Relationship\\b[^>]*>");
  for (auto it = std::sregex_iterator(rels.begin(), rels.end(), relTag); it != std::sregex_iterator(); ++it)
    if (!id.empty() && Attribute(it->str(), "Id") == id) part = Attribute(it->str(), "Target");
  if (part.empty()) throw TIoError("工作簿 " + Source + " 中找不到工作表 " + SheetName);
  part = part[0] == '/' ? part.substr(1) : "xl/" + part;
  std::string sheet = ReadEntry(in.get(), part, Source);

  // The last used column of the sheet.
  std::size_t last = 0;
  const std::regex cellRef("<c\\b[^>]*\\sr=\"([A-Z]+)[0-9]+\"");
  for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cellRef); it != std::sregex_iterator(); ++it)
    last = std::max(last, ColumnNumber((*it)[1].str()));
  // A merged range reaches as far as its right edge, though only its first cell is written.
  const std::regex mergeRef("<(?:\\w+:)?mergeCell\\b[^>]*\\sref=\"[A-Z]+[0-9]+:([A-Z]+)[0-9]+\"");
  for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), mergeRef); it != std::sregex_iterator(); ++it)
    last = std::max(last, ColumnNumber((*it)[1].str()));
  const auto letter = [](std::size_t N) {
    std::string s;
    for (; N > 0; N = (N - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (N - 1) % 26));
    return s;
  };
  // The new cells of each row.
  std::map<std::size_t, std::string> add;
  for (std::size_t k = 0; k < Columns.Headers.size(); ++k) {
    const std::string col = letter(last + 1 + k);
    const auto cell = [&](std::size_t Row, const std::string& Text) {
      add[Row] += "<c r=\"" + col + std::to_string(Row) + "\" t=\"inlineStr\"><is><t>" + XmlEscaped(Text) +
                  "</t></is></c>";
    };
    cell(1, Columns.Headers[k]);
    for (std::size_t i = 0; i < Columns.Rows.size(); ++i) cell(Columns.Rows[i], Columns.Cells[k][i]);
  }
  // Into the rows: <row r="N" …>…</row> or <row r="N" …/>.
  std::string out;
  std::size_t pos = 0;
  const std::regex rowTag("<row\\b[^>]*>");
  std::smatch m;
  std::string::const_iterator from = sheet.cbegin();
  while (std::regex_search(from, sheet.cend(), m, rowTag)) {
    const std::size_t start = static_cast<std::size_t>(m.position(0) + (from - sheet.cbegin()));
    const std::string tag = m.str(0);
    const std::size_t row = static_cast<std::size_t>(std::strtoull(Attribute(tag, "r").c_str(), nullptr, 10));
    const bool selfClosing = tag.size() >= 2 && tag[tag.size() - 2] == '/';
    std::size_t end = start + tag.size();
    out.append(sheet, pos, start - pos);
    const auto it = add.find(row);
    if (selfClosing) {
      if (it != add.end()) out += tag.substr(0, tag.size() - 2) + ">" + it->second + "</row>";
      else out += tag;
    } else {
      const std::size_t close = sheet.find("</row>", end);
      if (close == std::string::npos) throw TIoError("工作簿 " + Source + " 的工作表 " + SheetName + " 不完整");
      out += sheet.substr(start, close - start);
      if (it != add.end()) out += it->second;
      end = close;
    }
    if (it != add.end()) add.erase(it);
    pos = end;
    from = sheet.cbegin() + static_cast<std::ptrdiff_t>(end);
  }
  out.append(sheet, pos, std::string::npos);
  if (!add.empty())
    throw TIoError("工作簿 " + Source + " 的工作表 " + SheetName + " 中没有第 " + std::to_string(add.begin()->first) +
                   " 行");
  // The dimension, when the sheet gives one, takes in the new columns.
  out = std::regex_replace(out, std::regex("(<dimension ref=\"[A-Z]+[0-9]+:)[A-Z]+([0-9]+\")"),
                           "$1" + letter(last + Columns.Headers.size()) + "$2", std::regex_constants::format_first_only);

  // The new package in memory, every other entry copied as it is.
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zerr);
  if (!buffer) throw TIoError("无法生成工作簿 " + Target);
  zip_source_keep(buffer);
  std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keep(buffer, &zip_source_free);
  zip_t* outZip = zip_open_from_source(buffer, ZIP_TRUNCATE, &zerr);
  if (!outZip) throw TIoError("无法生成工作簿 " + Target);
  const zip_int64_t count = zip_get_num_entries(in.get(), 0);
  bool ok = true;
  for (zip_int64_t i = 0; i < count && ok; ++i) {
    const char* name = zip_get_name(in.get(), static_cast<zip_uint64_t>(i), 0);
    zip_source_t* src = name == part ? zip_source_buffer(outZip, out.data(), out.size(), 0)
                                     : zip_source_zip(outZip, in.get(), static_cast<zip_uint64_t>(i), 0, 0, -1);
    ok = src && zip_file_add(outZip, name, src, ZIP_FL_ENC_UTF_8) >= 0;
    if (!ok && src) zip_source_free(src);
  }
  if (!ok || zip_close(outZip) != 0) {
    if (ok) zip_discard(outZip);
    throw TIoError("无法生成工作簿 " + Target);
  }
  zip_stat_t st;
  if (zip_source_open(buffer) != 0 || zip_source_stat(buffer, &st) != 0) throw TIoError("无法生成工作簿 " + Target);
  std::string bytes(st.size, '\0');
  const zip_int64_t n = zip_source_read(buffer, bytes.data(), st.size);
  zip_source_close(buffer);
  if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) throw TIoError("无法生成工作簿 " + Target);
  TOutputFile file(Target);
  file.Write(bytes);
  file.Commit();
}

}  // namespace varnolix
