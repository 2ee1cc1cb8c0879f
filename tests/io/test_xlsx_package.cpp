// The .xlsx package is read back whole before it replaces anything, and
// libxlsxwriter's own messages never reach the user.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "io/output/output_file.h"
#include "io/formats/workbook_export.h"
#include "io/formats/xlsx_package.h"
#include "io_test_support.h"

using namespace varnolix;
using namespace varnolix::test;

namespace {

// Thousands of sheets: the sheet's XML is several times larger than the
// finished, compressed package.
TCustomMapUnions ManySheets() {
  TCustomMapUnions rows(100);
  for (int r = 0; r < 100; ++r)
    for (int c = 0; c < 100; ++c)
      rows[r].push_back({std::to_string(r + 1) + "-" + std::to_string(c + 1), c * 500.0, r * 400.0,
                         (c + 1) * 500.0, (r + 1) * 400.0});
  return rows;
}

std::map<std::string, std::string> EntriesOf(const std::string& Path) {
  std::map<std::string, std::string> entries;
  int error = 0;
  zip_t* z = zip_open(Path.c_str(), ZIP_RDONLY, &error);
  if (!z) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    std::string content;
    char buf[4096];
    zip_int64_t n = 0;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) content.append(buf, static_cast<std::size_t>(n));
    zip_fclose(f);
    entries[zip_get_name(z, static_cast<zip_uint64_t>(i), 0)] = content;
  }
  zip_discard(z);
  return entries;
}

// Writes Entries as a zip, each stored uncompressed so that a test can damage
// its bytes in place.
void WriteZip(const std::string& Path, const std::map<std::string, std::string>& Entries) {
  int error = 0;
  zip_t* z = zip_open(Path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, content] : Entries) {
    zip_source_t* s = zip_source_buffer(z, content.data(), content.size(), 0);
    const zip_int64_t index = zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE);
    ASSERT_GE(index, 0);
    zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

bool Accepted(const std::string& Path, std::string* What = nullptr) {
  try {
    CheckXlsxPackage(Path, "target.xlsx");
    return true;
  } catch (const TIoError& e) {
    if (What) *What = e.what();
    return false;
  }
}

}  // namespace

// A package as the writer makes it passes; each kind of damage is found.
TEST(XlsxPackage, FindsEveryKindOfDamage) {
  TTempDir dir;
  const std::string good = dir / "good.xlsx";
  WriteCustomXls(good, kXlsTitleCustom, kXlsCustomHeader, {{{"1-1", 0, 0, 500, 400}}});
  ASSERT_TRUE(Accepted(good));
  const auto entries = EntriesOf(good);
  ASSERT_TRUE(entries.count("xl/worksheets/sheet1.xml"));

  const std::string rezipped = dir / "rezipped.xlsx";
  WriteZip(rezipped, entries);
  EXPECT_TRUE(Accepted(rezipped));

  struct Case {
    const char* Name;
    std::function<void(std::map<std::string, std::string>&)> Damage;
    const char* Named;  // what the message names
  };
  const std::vector<Case> cases = {
      {"empty content types", [](auto& E) { E["[Content_Types].xml"] = ""; }, "[Content_Types].xml"},
      {"sheet cut short",
       [](auto& E) {
         auto& s = E["xl/worksheets/sheet1.xml"];
         s.resize(s.size() / 2);
       },
       "sheet1.xml"},
      {"sheet cut at a closing tag",
       [](auto& E) {
         auto& s = E["xl/worksheets/sheet1.xml"];
         s.resize(s.rfind("</sheetData>") + 12);
       },
       "sheet1.xml"},
      {"no sheet", [](auto& E) { E.erase("xl/worksheets/sheet1.xml"); }, "sheet1.xml"},
      {"no styles", [](auto& E) { E.erase("xl/styles.xml"); }, "styles.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto damaged = entries;
    c.Damage(damaged);
    const std::string path = dir / "damaged.xlsx";
    WriteZip(path, damaged);
    std::string what;
    EXPECT_FALSE(Accepted(path, &what));
    EXPECT_NE(what.find("target.xlsx"), std::string::npos) << what;
    EXPECT_NE(what.find(c.Named), std::string::npos) << what;
  }

  // A stored byte changed after the CRC was written.
  std::string bytes = Slurp(rezipped);
  const std::size_t at = bytes.find("<sheetData");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 1] = 'S';
  const std::string flipped = dir / "flipped.xlsx";
  Spit(flipped, bytes);
  std::string what;
  EXPECT_FALSE(Accepted(flipped, &what));
  EXPECT_NE(what.find("sheet1.xml"), std::string::npos) << what;

  EXPECT_NE(what.find("CRC"), std::string::npos) << what;

  Spit(flipped, "not a zip at all");
  EXPECT_FALSE(Accepted(flipped, &what));
  EXPECT_NE(what.find("不是 zip 文件"), std::string::npos) << what;
}

// libxlsxwriter does not see the failed writes of its scratch files: under a
// file size limit that cuts the sheet's XML, but not the smaller compressed
// package, it reports success and the package holds a cut sheet. The save must
// fail, leave the earlier file, and say so once, in Chinese, with nothing of
// the library's own on standard error.
TEST(XlsxPackage, ASheetCutByAFullDiskNeverReplacesTheEarlierFile) {
  TTempDir dir;
  const std::string path = dir / "book.xlsx";
  Spit(path, "the earlier workbook");
  const TCustomMapUnions sheets = ManySheets();

  for (const rlim_t limit : {rlim_t{2048}, rlim_t{150000}}) {
    SCOPED_TRACE(limit);
    std::fflush(stderr);
    const std::string errPath = dir.Path().string() + "-stderr";
    const int savedErr = ::dup(2);
    std::FILE* err = std::fopen(errPath.c_str(), "w");
    ::dup2(::fileno(err), 2);

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string what;
    try {
      WriteCustomXls(path, kXlsTitleCustom, kXlsCustomHeader, sheets);
    } catch (const TIoError& e) {
      what = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    std::fflush(stderr);
    ::dup2(savedErr, 2);
    ::close(savedErr);
    std::fclose(err);

    EXPECT_NE(what.find(path), std::string::npos) << "no error naming the file: '" << what << "'";
    // The words are looked for outside the file's name, whose random part may
    // hold any of them ("varnolix-io-zipwmf").
    std::string words = what;
    if (const std::size_t at = words.find(path); at != std::string::npos) words.erase(at, path.size());
    for (const char* english : {"rror", "ERROR", "xlsxwriter", "zip"})
      EXPECT_EQ(words.find(english), std::string::npos) << what;
    EXPECT_EQ(Slurp(errPath), "") << "the library's own messages reached standard error";
    std::remove(errPath.c_str());
    EXPECT_EQ(Slurp(path), "the earlier workbook");
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"book.xlsx"});
  }
  // Without the limit the same workbook is written and passes the check.
  WriteCustomXls(path, kXlsTitleCustom, kXlsCustomHeader, sheets);
  EXPECT_TRUE(Accepted(path));
}

// Silencers nest (two workbooks written at once) and the last one puts the
// stream back.
TEST(XlsxPackage, SilencersNestAndRestoreStandardError) {
  std::FILE* const before = stderr;
  {
    const TLibraryMessagesSilenced outer;
    EXPECT_NE(stderr, before);
    {
      const TLibraryMessagesSilenced inner;
      std::fputs("a library line\n", stderr);
    }
    EXPECT_NE(stderr, before);
  }
  EXPECT_EQ(stderr, before);
}
