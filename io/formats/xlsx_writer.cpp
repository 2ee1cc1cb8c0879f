#include "io/formats/xlsx_writer.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "io/output/output_file.h"
#include "io/output/temp_files.h"
#include "io/formats/xlsx_package.h"

namespace varnolix {

namespace {

std::string Utf8Of(std::u16string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    char32_t c = Text[i];
    // The cells hold well-formed UTF-16: a high surrogate is always followed by a low one.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Text.size())
      c = 0x10000 + ((c - 0xD800) << 10) + (Text[++i] - 0xDC00);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// libxlsxwriter writes numbers with snprintf, which follows LC_NUMERIC: under a
// locale with a decimal comma it would write "36,5" into the XML. The C
// locale is set for this thread while the workbook is built.
class TCNumericLocale {
 public:
  explicit TCNumericLocale(const std::string& Target)
      : C_(::newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))) {
    if (!C_) throw TIoError("无法写入工作簿 " + Target + "：" + ErrnoText(errno));
    Old_ = ::uselocale(C_);
  }
  ~TCNumericLocale() {
    ::uselocale(Old_);
    ::freelocale(C_);
  }
  TCNumericLocale(const TCNumericLocale&) = delete;
  TCNumericLocale& operator=(const TCNumericLocale&) = delete;

 private:
  locale_t C_;
  locale_t Old_ = nullptr;
};

// The cause of a libxlsxwriter failure, in the words of this tool.
std::string CauseOf(lxw_error Error) {
  switch (Error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
      return "内存不足";
    case LXW_ERROR_CREATING_XLSX_FILE:
      return "无法创建文件";
    case LXW_ERROR_CREATING_TMPFILE:
      return "无法创建临时文件";
    case LXW_ERROR_READING_TMPFILE:
      return "无法读取临时文件";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
      return "写入压缩包失败";
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
      return "单元格文本长于 32767 个字符";
    default:
      return "工作簿写入库报告错误（代码 " + std::to_string(static_cast<int>(Error)) + "）";
  }
}

// Builds the workbook of Book in the file Path with libxlsxwriter. Throws
// TIoError (naming Target, the file the user asked for) on the first error.
void Build(const TCellWorkbook& Book, const std::string& Path, const std::string& Target,
           const std::string& ScratchDirectory) {
  // Row by row, in constant memory, unless a merged range spans several rows:
  // libxlsxwriter can merge only within the row being written in that mode.
  bool singleRowMerges = true;
  for (const TMergedRange& m : Book.MergedRanges()) singleRowMerges &= m.FirstRow == m.LastRow;
  const TCNumericLocale numbersWithFullStop(Target);
  // The library's English lines on standard error would say the same as the
  // one message this throws.
  const TLibraryMessagesSilenced quiet;
  lxw_workbook_options options{};
  options.constant_memory = singleRowMerges ? LXW_TRUE : LXW_FALSE;
  // Its own scratch files go where the workbook goes, not into the system's
  // temporary directory, which may be small or full.
  std::string tmpdir = ScratchDirectory;
  options.tmpdir = tmpdir.data();
  lxw_workbook* book = workbook_new_opt(Path.c_str(), &options);
  if (!book) throw TIoError("无法创建工作簿 " + Target + "：内存不足");

  lxw_error first = LXW_NO_ERROR;
  auto check = [&](lxw_error Error) {
    if (first == LXW_NO_ERROR) first = Error;
  };
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  lxw_format* formats[4] = {nullptr, nullptr, nullptr, nullptr};  // index: centred * 2 + bordered
  for (int i = 1; i < 4; ++i) {
    formats[i] = workbook_add_format(book);
    if (!formats[i]) continue;
    if (i & 2) format_set_align(formats[i], LXW_ALIGN_CENTER);
    if (i & 1) {
      format_set_border(formats[i], LXW_BORDER_THIN);
      format_set_border_color(formats[i], LXW_COLOR_BLACK);
    }
  }
  if (!sheet || !formats[1] || !formats[2] || !formats[3]) {
    workbook_close(book);
    throw TIoError("无法创建工作簿 " + Target + "：内存不足");
  }
  auto formatOf = [&](const TCellStyle& S) { return formats[(S.Centred ? 2 : 0) + (S.Bordered ? 1 : 0)]; };

  const auto& widths = Book.ColumnWidths();
  for (std::size_t c = 0; c < widths.size() && first == LXW_NO_ERROR; ++c)
    check(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c], nullptr));

  const auto& rows = Book.Rows();
  const auto& strings = Book.Strings();
  const auto& merged = Book.MergedRanges();
  auto insideMerge = [&](std::uint32_t Row, std::uint32_t Column) {
    for (const TMergedRange& m : merged)
      if (Row >= m.FirstRow && Row <= m.LastRow && Column >= m.FirstColumn && Column <= m.LastColumn)
        return &m;
    return static_cast<const TMergedRange*>(nullptr);
  };
  auto cellAt = [&](std::uint32_t Row, std::uint32_t Column) -> TCell {
    if (Row - 1 < rows.size() && Column - 1 < rows[Row - 1].size()) return rows[Row - 1][Column - 1];
    return TCell{};
  };
  for (std::uint32_t r = 0; r < rows.size() && first == LXW_NO_ERROR; ++r) {
    const auto row = static_cast<lxw_row_t>(r);
    // A merged range first, written with the value and style of its top-left
    // cell (libxlsxwriter gives the other cells that style too).
    for (const TMergedRange& m : merged) {
      if (m.FirstRow != r + 1) continue;
      const TCell top = cellAt(m.FirstRow, m.FirstColumn);
      const std::string text = top.Type == TCell::Text ? Utf8Of(strings[top.StringIndex]) : std::string();
      check(worksheet_merge_range(sheet, row, static_cast<lxw_col_t>(m.FirstColumn - 1), static_cast<lxw_row_t>(m.LastRow - 1),
                                  static_cast<lxw_col_t>(m.LastColumn - 1), text.c_str(), formatOf(top.Style)));
      if (top.Type == TCell::Number)
        check(worksheet_write_number(sheet, row, static_cast<lxw_col_t>(m.FirstColumn - 1), top.Value, formatOf(top.Style)));
    }
    for (std::uint32_t c = 0; c < rows[r].size() && first == LXW_NO_ERROR; ++c) {
      const TCell& cell = rows[r][c];
      if (insideMerge(r + 1, c + 1)) continue;
      const auto column = static_cast<lxw_col_t>(c);
      lxw_format* format = formatOf(cell.Style);
      switch (cell.Type) {
        case TCell::Blank:
          if (format) check(worksheet_write_blank(sheet, row, column, format));
          break;
        case TCell::Text:
          check(worksheet_write_string(sheet, row, column, Utf8Of(strings[cell.StringIndex]).c_str(), format));
          break;
        case TCell::Number:
          check(worksheet_write_number(sheet, row, column, cell.Value, format));
          break;
      }
    }
  }
  errno = 0;
  const lxw_error closed = workbook_close(book);  // writes the file and frees the workbook
  const int closeErrno = errno;
  check(closed);
  if (first != LXW_NO_ERROR) {
    std::string cause = CauseOf(first);
    if (closed != LXW_NO_ERROR && closeErrno != 0) cause += "（" + ErrnoText(closeErrno) + "）";
    throw TIoError("无法写入工作簿 " + Target + "：" + cause);
  }
  // The library does not see every failed write of its scratch files; the
  // finished package is read back whole before anyone may use it.
  CheckXlsxPackage(Path, Target);
}

std::string DirectoryOf(const std::string& Path) {
  const std::size_t slash = Path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : Path.substr(0, slash);
}

// A scratch file in the temporary directory, for a target that is not a
// regular file; removed again, also on an interrupting signal.
class TScratchFile {
 public:
  explicit TScratchFile(const std::string& Target) {
    const char* tmp = std::getenv("TMPDIR");
    Path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/varnolix-XXXXXX";
    const int fd = MakeRegisteredTempFile(Path_);
    if (fd < 0) throw TIoError("无法创建临时文件 " + Path_ + "（写入 " + Target + "）：" + ErrnoText(errno));
    ::close(fd);
  }
  ~TScratchFile() {
    ::unlink(Path_.c_str());
    UnregisterTempFile(Path_);
  }
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;
  const std::string& Path() const { return Path_; }

 private:
  std::string Path_;
};

}  // namespace

// ---------------------------------------------------------------------------

struct TXlsxRowStream::TImpl {
  std::string Target;
  std::unique_ptr<TReplacementFile> Replacement;  // a regular file (or a new one)
  std::unique_ptr<TScratchFile> Scratch;          // a pipe or a device
  std::string Path;                               // the file libxlsxwriter writes
  std::string Tmpdir;
  std::unique_ptr<TCNumericLocale> Locale;
  std::unique_ptr<TLibraryMessagesSilenced> Quiet;
  lxw_workbook* Book = nullptr;
  lxw_worksheet* Sheet = nullptr;
  lxw_format* Bordered = nullptr;
  lxw_error First = LXW_NO_ERROR;
  lxw_row_t Row = 0;
  lxw_col_t Column = 0;
  std::vector<double> Widest;  // display width per column, as TCellWorkbook::FitColumns measures it

  void Check(lxw_error Error) {
    if (First == LXW_NO_ERROR) First = Error;
  }
  void Measure(double Width) {
    if (Column >= Widest.size()) Widest.resize(Column + 1u, 0.0);
    Widest[Column] = std::max(Widest[Column], Width);
  }
  [[noreturn]] void Fail() { throw TIoError("无法写入工作簿 " + Target + "：" + CauseOf(First)); }
  ~TImpl() {
    // A workbook that was not finished is closed to free it; its file is removed.
    if (Book) workbook_close(Book);
  }
};

TXlsxRowStream::TXlsxRowStream(const std::string& FileName, std::string_view Title,
                               const std::vector<std::string>& Header)
    : Impl_(std::make_unique<TImpl>()) {
  TImpl& m = *Impl_;
  m.Target = FileName;
  struct stat st {};
  if (::stat(FileName.c_str(), &st) != 0 || S_ISREG(st.st_mode)) {
    m.Replacement = std::make_unique<TReplacementFile>(FileName);
    ::close(m.Replacement->TakeDescriptor());
    m.Path = m.Replacement->TempPath();
  } else {
    m.Scratch = std::make_unique<TScratchFile>(FileName);
    m.Path = m.Scratch->Path();
  }
  m.Tmpdir = DirectoryOf(m.Path);
  m.Locale = std::make_unique<TCNumericLocale>(FileName);
  m.Quiet = std::make_unique<TLibraryMessagesSilenced>();
  // Row by row in constant memory: the rows go straight to the library.
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = m.Tmpdir.data();
  m.Book = workbook_new_opt(m.Path.c_str(), &options);
  if (!m.Book) throw TIoError("无法创建工作簿 " + FileName + "：内存不足");
  m.Sheet = workbook_add_worksheet(m.Book, nullptr);
  // The same three formats, in the same order, as the cell workbook's save.
  lxw_format* formats[4] = {nullptr, nullptr, nullptr, nullptr};
  for (int i = 1; i < 4; ++i) {
    formats[i] = workbook_add_format(m.Book);
    if (!formats[i]) continue;
    if (i & 2) format_set_align(formats[i], LXW_ALIGN_CENTER);
    if (i & 1) {
      format_set_border(formats[i], LXW_BORDER_THIN);
      format_set_border_color(formats[i], LXW_COLOR_BLACK);
    }
  }
  if (!m.Sheet || !formats[1] || !formats[2] || !formats[3])
    throw TIoError("无法创建工作簿 " + FileName + "：内存不足");
  m.Bordered = formats[1];
  // Row 1: the title merged over the header's columns (over A1 alone when
  // there are none), centred; merged cells are left out of the fitting.
  const auto last = static_cast<lxw_col_t>(Header.empty() ? 0 : Header.size() - 1);
  if (last > 0) {
    m.Check(worksheet_merge_range(m.Sheet, 0, 0, 0, last, std::string(Title).c_str(), formats[2]));
  } else {
    m.Check(worksheet_write_string(m.Sheet, 0, 0, std::string(Title).c_str(), formats[2]));
    m.Measure(TextDisplayWidth(Title));
  }
  m.Row = 1;
  for (const std::string& h : Header) Text(h);
  EndRow();
}

TXlsxRowStream::~TXlsxRowStream() = default;

void TXlsxRowStream::Text(std::string_view Utf8) {
  TImpl& m = *Impl_;
  CheckCellText(Utf8, m.Row + 1, m.Column + 1u);
  m.Measure(TextDisplayWidth(Utf8));
  m.Check(worksheet_write_string(m.Sheet, m.Row, m.Column, std::string(Utf8).c_str(), m.Bordered));
  ++m.Column;
}

void TXlsxRowStream::Number(double Value) {
  TImpl& m = *Impl_;
  if (!std::isfinite(Value))
    throw TIoError("第 " + std::to_string(m.Row + 1) + " 行的数值不是有限数，工作簿无法保存它");
  m.Measure(static_cast<double>(GeneralNumberText(Value).size()));
  m.Check(worksheet_write_number(m.Sheet, m.Row, m.Column, Value, m.Bordered));
  ++m.Column;
}

void TXlsxRowStream::EndRow() {
  TImpl& m = *Impl_;
  if (m.First != LXW_NO_ERROR) m.Fail();
  ++m.Row;
  m.Column = 0;
}

void TXlsxRowStream::Commit() {
  TImpl& m = *Impl_;
  for (std::size_t c = 0; c < m.Widest.size(); ++c)
    m.Check(worksheet_set_column(m.Sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 FittedColumnWidth(m.Widest[c]), nullptr));
  errno = 0;
  lxw_workbook* book = m.Book;
  m.Book = nullptr;
  const lxw_error closed = workbook_close(book);  // writes the file and frees the workbook
  const int closeErrno = errno;
  m.Check(closed);
  if (m.First != LXW_NO_ERROR) {
    std::string cause = CauseOf(m.First);
    if (closed != LXW_NO_ERROR && closeErrno != 0) cause += "（" + ErrnoText(closeErrno) + "）";
    throw TIoError("无法写入工作簿 " + m.Target + "：" + cause);
  }
  m.Quiet.reset();
  m.Locale.reset();
  CheckXlsxPackage(m.Path, m.Target);
  if (m.Replacement) {
    m.Replacement->Replace();
    return;
  }
  std::FILE* in = std::fopen(m.Path.c_str(), "rb");
  if (!in) throw TIoError("无法读取临时文件 " + m.Path + "：" + ErrnoText(errno));
  TOutputFile out(m.Target);
  char buf[1 << 16];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) out.Write({buf, n});
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) throw TIoError("无法读取临时文件 " + m.Path);
  out.Commit();
}

void TXlsxWriter::SaveAs(const std::string& FileName) {
  struct stat st {};
  if (::stat(FileName.c_str(), &st) != 0 || S_ISREG(st.st_mode)) {
    TReplacementFile replacement(FileName);
    ::close(replacement.TakeDescriptor());
    Build(*this, replacement.TempPath(), FileName, DirectoryOf(replacement.TempPath()));
    replacement.Replace();
    return;
  }
  // A pipe or a device: build the workbook elsewhere and copy it over.
  TScratchFile scratch(FileName);
  Build(*this, scratch.Path(), FileName, DirectoryOf(scratch.Path()));
  std::FILE* in = std::fopen(scratch.Path().c_str(), "rb");
  if (!in) throw TIoError("无法读取临时文件 " + scratch.Path() + "：" + ErrnoText(errno));
  TOutputFile out(FileName);
  char buf[1 << 16];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) out.Write({buf, n});
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) throw TIoError("无法读取临时文件 " + scratch.Path());
  out.Commit();
}

}  // namespace varnolix
