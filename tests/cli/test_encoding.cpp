// --encoding of CSV output, read back by Python's csv module with the codec of
// the same name.
#include <gtest/gtest.h>

#include "cli_runner.h"

using namespace varnolix::test;

namespace {

// The rows of a CSV file as Python reads it with Codec, one "|"-joined line
// per row.
std::string ReadByPython(const std::string& Path, const std::string& Codec) {
  const std::string out = Path + ".py.txt";
  const std::string script =
      "import csv, sys\n"
      "with open(sys.argv[1], encoding=sys.argv[2], newline='') as f:\n"
      "    for row in csv.reader(f):\n"
      "        sys.stdout.buffer.write(('|'.join(row) + '\\n').encode('utf-8'))\n";
  std::system(("/usr/bin/python3 -c " + ShellQuote(script) + " " + ShellQuote(Path) + " " + ShellQuote(Codec) +
               " > " + ShellQuote(out) + " 2>&1")
                  .c_str());
  return ReadWhole(out);
}

TEST(CsvEncoding, RoundTripsThroughPythonCsv) {
  struct TCase {
    std::string Encoding;  // --encoding; empty: not given
    std::string Codec;     // Python's name of it
    std::string Leading;   // the first bytes of the file
  };
  const std::vector<TCase> cases = {
      {"", "utf-8", "\xE5\x9B\xBE"},           // 图, no byte-order mark
      {"utf-8", "utf-8", "\xE5\x9B\xBE"},
      {"utf-8-bom", "utf-8-sig", "\xEF\xBB\xBF\xE5\x9B\xBE"},
      {"gbk", "gbk", "\xCD\xBC"},              // 图 in GBK
  };
  // Chinese in the header and in the sheet names (the pattern's text).
  const std::vector<std::string> job = {"grid", "--range", "0,0,1000,500", "--step", "500,500",
                                        "--pattern", "东区[ROW]-[COL]号"};
  const std::string expected = "图幅号|最小X|最小Y|最大X|最大Y\n东区1-1号|0|0|500|500\n东区1-2号|500|0|1000|500\n";
  for (const TCase& c : cases) {
    const std::string path = testing::TempDir() + "encoding_" + std::to_string(::getpid()) + "_" +
                             (c.Encoding.empty() ? "default" : c.Encoding) + ".csv";
    std::vector<std::string> args = job;
    args.insert(args.end(), {"-o", path});
    if (!c.Encoding.empty()) args.insert(args.end(), {"--encoding", c.Encoding});
    const TRun r = RunCli(args);
    ASSERT_EQ(r.Status, 0) << c.Encoding << ": " << r.Err;
    EXPECT_EQ(ReadWhole(path).substr(0, c.Leading.size()), c.Leading) << c.Encoding;
    EXPECT_EQ(ReadByPython(path, c.Codec), expected) << c.Encoding;
  }
  // Standard output too, for every command that writes CSV.
  const std::string in = "116,40\n";
  const TRun gbk = RunCli({"project", "--encoding", "gbk"}, &in);
  ASSERT_EQ(gbk.Status, 0) << gbk.Err;
  EXPECT_EQ(gbk.Out.substr(0, 4), "\xBE\xAD\xB6\xC8");  // 经度
  const TRun bom = RunCli({"parse", "--encoding", "utf-8-bom", "J50"});
  ASSERT_EQ(bom.Status, 0) << bom.Err;
  EXPECT_EQ(bom.Out.rfind("\xEF\xBB\xBF图幅号,标准,", 0), 0u);
}

// Every command that writes CSV: the GBK file reads back as the same rows as
// the UTF-8 one.
TEST(CsvEncoding, EveryCsvCommandWritesGbk) {
  const std::vector<std::vector<std::string>> jobs = {
      {"sheets", "--lower-left", "116,39.9", "--upper-right", "116.2,40", "--scale", "1:5万"},
      {"convert", "--to", "old", "--scale", "1:5万", "J50E001010"},
      {"locate", "116.3912,39.9073"},
      {"parse", "J-50-5-B"},
      {"project", "116,40"},
      {"unproject", "--central-meridian", "117", "456993.165,4374135.518"},
      {"neighbours", "J50E001010"},
      {"transform", "--from", "bj54", "--to", "cgcs2000", "--seven", "50,-110,-100,1,-0.5,2,8", "116.5,39.5"},
  };
  for (const auto& job : jobs) {
    std::string rows[2];
    for (int gbk = 0; gbk < 2; ++gbk) {
      const std::string path = testing::TempDir() + "encoding_" + std::to_string(::getpid()) + "_" + job[0] +
                               (gbk ? "_gbk" : "_utf8") + ".csv";
      std::vector<std::string> args = job;
      args.insert(args.end(), {"-o", path});
      if (gbk) args.insert(args.end(), {"--encoding", "gbk"});
      const TRun r = RunCli(args);
      ASSERT_EQ(r.Status, 0) << job[0] << ": " << r.Err;
      rows[gbk] = ReadByPython(path, gbk ? "gbk" : "utf-8");
      if (gbk) {
        EXPECT_NE(ReadWhole(path).substr(0, 2), "\xE5\x9B") << job[0];  // not UTF-8 图/原/经
      }
    }
    EXPECT_GT(rows[0].size(), 10u) << job[0];
    EXPECT_EQ(rows[1], rows[0]) << job[0];
  }
}

TEST(CsvEncoding, GbkRefusesWhatItCannotHoldAndKeepsTheEarlierFile) {
  const std::string path = testing::TempDir() + "encoding_refused_" + std::to_string(::getpid()) + ".csv";
  std::ofstream(path) << "earlier\n";
  // U+1F600 (an emoji) and U+D55C (Hangul) are not in GBK.
  for (const std::string pattern : {"\xF0\x9F\x98\x80[ROW]", "\xED\x95\x9C[ROW]"}) {
    const TRun r = RunCli({"grid", "--range", "0,0,1000,500", "--step", "500,500", "--pattern", pattern,
                           "--encoding", "gbk", "-o", path});
    EXPECT_EQ(r.Status, 1) << pattern;
    // The file, the line (the header is line 1) and the text, as every GBK writer names them.
    EXPECT_NE(r.Err.find("文件 " + path + " 第 2 行：含有 GBK 编码无法表示的字符"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find(pattern.substr(0, pattern.find('[')) + "1"), std::string::npos) << r.Err;
    EXPECT_EQ(ReadWhole(path), "earlier\n");
    // Written to standard output, the line is named as one of standard output.
    const TRun out = RunCli({"grid", "--range", "0,0,1000,500", "--step", "500,500", "--pattern", pattern,
                             "--encoding", "gbk"});
    EXPECT_EQ(out.Status, 1) << pattern;
    EXPECT_NE(out.Err.find("标准输出第 2 行：含有 GBK 编码无法表示的字符"), std::string::npos) << out.Err;
  }
  // The same names in UTF-8 are fine.
  EXPECT_EQ(RunCli({"grid", "--range", "0,0,1000,500", "--step", "500,500", "--pattern", "\xF0\x9F\x98\x80[ROW]",
                    "--encoding", "utf-8-bom", "-o", path})
                .Status,
            0);
}

TEST(CsvEncoding, RefusedValuesAndFormats) {
  const TRun unknown = RunCli({"sheets", "--encoding", "latin1", "--lower-left", "116,40", "--upper-right", "116.1,40.1"});
  EXPECT_EQ(unknown.Status, 1);
  EXPECT_NE(unknown.Err.find("--encoding：'latin1' 应为 utf-8、utf-8-bom 或 gbk"), std::string::npos) << unknown.Err;
  const std::string xlsx = testing::TempDir() + "encoding_" + std::to_string(::getpid()) + ".xlsx";
  const TRun workbook = RunCli({"sheets", "--encoding", "gbk", "--lower-left", "116,40", "--upper-right",
                                "116.1,40.1", "-o", xlsx});
  EXPECT_EQ(workbook.Status, 2);
  EXPECT_NE(workbook.Err.find("--encoding 只用于"), std::string::npos) << workbook.Err;
  EXPECT_EQ(ReadWhole(xlsx), "");
}

}  // namespace
