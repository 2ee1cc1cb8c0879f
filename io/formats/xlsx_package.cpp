#include "io/formats/xlsx_package.h"

#include <zip.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include "io/output/output_file.h"

namespace varnolix {

namespace {

// The parts every workbook of one sheet has, whatever its cells.
constexpr const char* kRequiredParts[] = {
    "[Content_Types].xml", "_rels/.rels",        "docProps/app.xml",         "docProps/core.xml",
    "xl/workbook.xml",     "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/theme/theme1.xml",
    "xl/worksheets/sheet1.xml"};

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

// True when Xml ends with the closing tag of its root element (or the root is
// one empty element).
bool EndsWithItsRoot(std::string_view Xml) {
  std::size_t i = 0;
  // The declaration and any other processing instruction come first.
  while (true) {
    while (i < Xml.size() && IsBlank(Xml[i])) ++i;
    if (Xml.compare(i, 2, "<?") != 0) break;
    const std::size_t end = Xml.find("?>", i);
    if (end == std::string_view::npos) return false;
    i = end + 2;
  }
  if (i >= Xml.size() || Xml[i] != '<') return false;
  const std::size_t nameStart = i + 1;
  std::size_t nameEnd = nameStart;
  while (nameEnd < Xml.size() && !IsBlank(Xml[nameEnd]) && Xml[nameEnd] != '>' && Xml[nameEnd] != '/') ++nameEnd;
  if (nameEnd == nameStart) return false;
  const std::string_view name = Xml.substr(nameStart, nameEnd - nameStart);
  std::size_t last = Xml.size();
  while (last > 0 && IsBlank(Xml[last - 1])) --last;
  const std::string_view body = Xml.substr(0, last);
  const std::string closing = "</" + std::string(name) + ">";
  if (body.size() >= closing.size() && body.substr(body.size() - closing.size()) == closing) return true;
  // <root .../> with nothing after it.
  const std::size_t close = Xml.find('>', nameEnd);
  return close != std::string_view::npos && close + 1 == last && Xml[close - 1] == '/';
}

// The cause of a libzip failure in the words of this tool.
std::string ZipCause(int Code) {
  switch (Code) {
    case ZIP_ER_NOZIP:
      return "不是 zip 文件";
    case ZIP_ER_CRC:
      return "校验和（CRC）不符";
    case ZIP_ER_INCONS:
      return "压缩包结构不一致";
    case ZIP_ER_EOF:
      return "文件提前结束";
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_OPEN:
      return "无法读取";
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
      return "压缩数据损坏";
    case ZIP_ER_COMPNOTSUPP:
      return "压缩方法不受支持";
    case ZIP_ER_MEMORY:
      return "内存不足";
    default:
      return "压缩包错误（代码 " + std::to_string(Code) + "）";
  }
}

struct TZipCloser {
  void operator()(zip_t* Z) const { zip_discard(Z); }
};

}  // namespace

void CheckXlsxPackage(const std::string& Path, const std::string& Target) {
  const auto fail = [&Target](const std::string& Cause) {
    throw TIoError("无法写入工作簿 " + Target + "：写成的文件不完整（" + Cause + "），原有文件未被替换");
  };
  int error = 0;
  std::unique_ptr<zip_t, TZipCloser> zip(zip_open(Path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!zip) fail(ZipCause(error));
  std::set<std::string> seen;
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  std::string content;
  char buf[1 << 16];
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(zip.get(), index, 0);
    if (!name) fail("第 " + std::to_string(i + 1) + " 项没有名称");
    zip_file_t* file = zip_fopen_index(zip.get(), index, 0);
    if (!file) fail(std::string(name) + " 无法读取");
    content.clear();
    zip_int64_t n = 0;
    // libzip compares the CRC when the entry has been read to its end. Only
    // the start (the root element's name) and the end (its closing tag) are
    // looked at, so a big sheet is kept as its first and last pieces, in
    // memory that does not grow with the workbook.
    std::string tail;
    while ((n = zip_fread(file, buf, sizeof buf)) > 0) {
      const std::string_view piece(buf, static_cast<std::size_t>(n));
      if (content.size() < sizeof buf) {
        content.append(piece);
      } else {
        tail.append(piece);
        if (tail.size() > 2 * sizeof buf) tail.erase(0, tail.size() - sizeof buf);
      }
    }
    content += tail;
    const std::string readError = n < 0 ? ZipCause(zip_error_code_zip(zip_file_get_error(file))) : "";
    zip_fclose(file);
    if (n < 0) fail(std::string(name) + " 读取出错：" + readError);
    const std::string_view entry(name);
    if (entry.size() > 4 && (entry.substr(entry.size() - 4) == ".xml" || entry.substr(entry.size() - 5) == ".rels") &&
        !EndsWithItsRoot(content))
      fail(std::string(name) + " 被截断");
    seen.insert(name);
  }
  for (const char* part : kRequiredParts)
    if (!seen.count(part)) fail("缺少 " + std::string(part));
}

namespace {

// One swap for all the instances alive at once, in any thread: the first
// swaps the stream, the last puts it back.
std::mutex SilenceMutex;
int SilenceDepth = 0;
std::FILE* SavedStderr = nullptr;
std::FILE* ScratchStderr = nullptr;
char* ScratchBuffer = nullptr;
std::size_t ScratchSize = 0;

}  // namespace

TLibraryMessagesSilenced::TLibraryMessagesSilenced() {
  const std::lock_guard<std::mutex> lock(SilenceMutex);
  if (SilenceDepth++ > 0) return;
  std::fflush(stderr);
  ScratchStderr = ::open_memstream(&ScratchBuffer, &ScratchSize);
  if (ScratchStderr) {
    // The C library lets a program set stderr like any other variable; the
    // shared library reads the same variable.
    SavedStderr = stderr;
    stderr = ScratchStderr;
  }
}

TLibraryMessagesSilenced::~TLibraryMessagesSilenced() {
  const std::lock_guard<std::mutex> lock(SilenceMutex);
  if (--SilenceDepth > 0 || !ScratchStderr) return;
  stderr = SavedStderr;
  std::fclose(ScratchStderr);
  std::free(ScratchBuffer);
  ScratchStderr = nullptr;
  ScratchBuffer = nullptr;
  ScratchSize = 0;
}

}  // namespace varnolix
