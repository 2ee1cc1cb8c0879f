// The one text reader: the byte-order mark, bounded lines and inputs, and the
// GBK characters that glibc would drop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "io/inputs/param_file.h"
#include "io/inputs/point_file.h"
#include "io/inputs/sheet_number_file.h"
#include "io/text/text_file.h"
#include "io/text/text_reader.h"
#include "io_test_support.h"

using namespace varnolix;
using namespace varnolix::test;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

std::vector<std::string> ReadFd(int Fd, const std::string& Source) {
  TTextLineReader reader(Fd, Source);
  std::vector<std::string> lines;
  std::string line;
  while (reader.Next(line)) lines.push_back(line);
  return lines;
}

}  // namespace

// A text that starts with the byte-order mark is UTF-8 (GBK text cannot start
// with those bytes) and the mark is no part of its first line; without the
// mark the text is GBK.
TEST(TextReader, TheByteOrderMarkMeansUtf8) {
  struct Case {
    std::string Bytes;
    std::vector<std::string> Lines;
  };
  const std::vector<Case> cases = {
      {kBom + "J-50-5\r\n", {"J-50-5"}},
      {kBom + "中文\r\nJ50\n", {"中文", "J50"}},
      {kBom, {}},
      {kBom + "\r\n", {""}},
      {kGbkZhongWen + "\r\n", {"中文"}},
      {"J-50-5\r\n", {"J-50-5"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeTextLines(c.Bytes, "t.txt"), c.Lines) << testing::PrintToString(c.Bytes);
  // Two bytes of the mark are a GBK character, not the mark.
  EXPECT_NE(DecodeTextLines("\xEF\xBBJ\r\n", "t.txt"), std::vector<std::string>{"J"});
  // GBK bytes after the mark are not UTF-8: an error naming the line.
  try {
    DecodeTextLines(kBom + "ok\r\n" + kGbkZhongWen + "\r\n", "t.txt");
    ADD_FAILURE();
  } catch (const TFileFormatError& e) {
    EXPECT_EQ(e.Line(), 2u);
    EXPECT_NE(std::string(e.what()).find("UTF-8"), std::string::npos) << e.what();
  }
}

// Without the mark, the first line beyond ASCII decides the encoding of the
// whole text: UTF-8 when it is valid UTF-8 and holds a character of three
// bytes (or is no GBK at all); GBK otherwise. Chinese text of each is read as
// written, also UTF-8 whose bytes happen to be valid GBK too.
TEST(TextReader, WithoutTheMarkTheFirstLineBeyondAsciiDecides) {
  const std::string utf8ZhongWen = "中文";  // E4 B8 AD E6 96 87: also six bytes of valid GBK
  const std::string utf8BeiJing = "北京";   // E5 8C 97 E4 BA AC: the same
  struct Case {
    std::string Bytes;
    std::vector<std::string> Lines;
  };
  const std::vector<Case> cases = {
      {kGbkZhongWen + ",116\r\n", {"中文,116"}},                             // GBK stays GBK
      {"\xB1\xB1\xBE\xA9" "01\r\n", {"北京01"}},                            // GBK 北京
      {utf8ZhongWen + ",116\r\n", {"中文,116"}},                             // UTF-8, also valid GBK
      {utf8BeiJing + "01\r\n" + utf8ZhongWen + "\r\n", {"北京01", "中文"}},  // the rest follows the first
      {"J-50\r\n# " + utf8ZhongWen + "\r\n", {"J-50", "# 中文"}},          // ASCII lines decide nothing
      {"\xC2\xA5\r\n", {"楼"}},  // two bytes that are both UTF-8 (¥) and GBK: GBK, the tool's own files
      {"\xC2\xB0\x2C\r\n", {"掳,"}},
      {"116\xC2\xB0\xE2\x80\xB2\r\n", {"116°′"}},  // a three-byte character: UTF-8
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeTextLines(c.Bytes, "t.txt"), c.Lines) << testing::PrintToString(c.Bytes);
  // Once GBK, a later line of UTF-8 that is no GBK is an error naming its
  // line, not read in another encoding than the lines before it.
  try {
    DecodeTextLines(kGbkZhongWen + "\r\n" + utf8ZhongWen + "\x80\r\n", "t.txt");
    ADD_FAILURE();
  } catch (const TFileFormatError& e) {
    EXPECT_EQ(e.Line(), 2u);
    EXPECT_NE(std::string(e.what()).find("GBK"), std::string::npos) << e.what();
  }
}

// UTF-16 (little- or big-endian, with its mark) is named as such.
TEST(TextReader, Utf16IsNamed) {
  // "J-5\r\n" after the mark, two bytes a character.
  for (const std::string& bytes : {std::string{'\xFF', '\xFE', 'J', '\0', '-', '\0', '5', '\0', '\r', '\0', '\n', '\0'},
                                   std::string{'\xFE', '\xFF', '\0', 'J', '\0', '-', '\0', '5', '\0', '\r', '\0', '\n'}}) {
    try {
      DecodeTextLines(bytes, "u16.txt");
      ADD_FAILURE();
    } catch (const TFileFormatError& e) {
      EXPECT_NE(std::string(e.what()).find("文件 u16.txt：这是 UTF-16 编码的文件，请另存为 GBK 或 UTF-8"),
                std::string::npos)
          << e.what();
    }
  }
}

// Every reader of the window's files takes the mark: the sheet-number, point
// and parameter files.
TEST(TextReader, EveryFileReaderTakesTheByteOrderMark) {
  TTempDir dir;
  const std::string numbers = dir / "numbers.txt";
  Spit(numbers, kBom + "J-50-5\r\n");
  EXPECT_EQ(ReadSheetNumberFile(numbers), std::vector<std::string>{"J-50-5"});

  const std::string points = dir / "points.txt";
  Spit(points, kBom + "1\r\n116.3000,39.5500\r\n");
  const TPointFileRead read = ReadPointFile(points);
  EXPECT_FALSE(read.FormatError);
  ASSERT_EQ(read.Points.size(), 1u);
  EXPECT_EQ(read.Points[0].Lon, (TDMS{116, 30, 0}));

  const std::string params = dir / "params.txt";
  Spit(params, kBom + "116 0 0.00\r\n39 0 0.00\r\n117 0 0.00\r\n40 0 0.00\r\n6\r\n117.00\r\n0\r\n0\r\n");
  const TPageParameters p = ReadParameterFile(params);
  EXPECT_EQ(p.Rect.MinLon, (TDMS{116, 0, 0}));
  EXPECT_FALSE(p.IsThreeDegree);
}

// The mark may come in pieces through a pipe.
TEST(TextReader, TheMarkArrivingByteByByteThroughAPipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    for (const char c : kBom + "J-50\nJ-51") {
      if (::write(fds[1], &c, 1) != 1) ::_exit(1);
      ::usleep(1000);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  EXPECT_EQ(ReadFd(fds[0], kStandardInputName), (std::vector<std::string>{"J-50", "J-51"}));
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
}

// A line longer than 1 MiB is refused as soon as it passes the limit; a line of
// exactly 1 MiB is read.
TEST(TextReader, ALineLongerThanOneMebibyteIsRefused) {
  const std::string longest(kMaxTextLineBytes, 'J');
  EXPECT_EQ(DecodeTextLines(longest + "\r\nJ-50\r\n", "t.txt"), (std::vector<std::string>{longest, "J-50"}));
  for (const std::string& bytes : {"J-50\r\n" + longest + "J\r\n", "J-50\n" + longest + "J"}) {
    try {
      DecodeTextLines(bytes, "t.txt");
      ADD_FAILURE() << "a line of more than 1 MiB was read";
    } catch (const TFileFormatError& e) {
      EXPECT_EQ(e.Line(), 2u);
      EXPECT_NE(std::string(e.what()).find("1 MiB"), std::string::npos) << e.what();
    }
  }
}

// /dev/zero has no line end: refused after 1 MiB, never read on until memory
// runs out.
TEST(TextReader, AnEndlessInputWithoutLineEndsIsRefused) {
  EXPECT_THROW(ReadTextLines("/dev/zero"), TFileFormatError);
  EXPECT_THROW(ReadSheetNumberFile("/dev/zero"), TFileFormatError);
}

// A file larger than 1 GiB is refused before any of it is read (a sparse file
// takes no disk).
TEST(TextReader, AFileLargerThanOneGibibyteIsRefused) {
  TTempDir dir;
  const std::string path = dir / "huge.txt";
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxTextInputBytes + 1)), 0);
  ::close(fd);
  try {
    ReadTextLines(path);
    ADD_FAILURE();
  } catch (const TIoError& e) {
    EXPECT_NE(std::string(e.what()).find("1 GiB"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

TEST(TextReader, BlankLinesAreSkippedAndTheOthersKeepTheirNumbers) {
  TTempDir dir;
  const std::string path = dir / "n.txt";
  Spit(path, "J-50\r\n\r\n  \t\r\nJ-51\r\n");
  const std::vector<TSourceLine> lines = ReadNonBlankLines(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Number, 1u);
  EXPECT_EQ(lines[0].Text, "J-50");
  EXPECT_EQ(lines[1].Number, 4u);
  EXPECT_EQ(lines[1].Text, "J-51");
}

TEST(TextReader, MessagesShowEveryByteOfTheText) {
  EXPECT_EQ(VisibleText(std::string("J-5\0X", 5)), "J-5\\0X");
  EXPECT_EQ(VisibleText("a\tb\x1B[31m"), "a\tb\\x1B[31m");
  EXPECT_EQ(VisibleText("中文"), "中文");
  EXPECT_EQ(VisibleText(std::string(1'000'000, '-')), std::string(200, '-') + "…（共 1000000 字节）");
  // Never cut inside a character: "中" is three bytes, 67 of them are 201.
  std::string zhong;
  for (int i = 0; i < 67; ++i) zhong += "中";
  EXPECT_EQ(VisibleText(zhong), zhong.substr(0, 198) + "…（共 201 字节）");
  EXPECT_EQ(FileLinePrefix(kStandardInputName, 3), "标准输入第 3 行：");
}

// glibc's GBK converter takes the Unicode tag characters (U+E0000 to U+E007F)
// and writes nothing for them. They must be refused with the character named.
TEST(Gbk, CharactersGbkCannotHoldAreRefusedByName) {
  struct Case {
    std::string Utf8;
    std::string Named;
  };
  const std::vector<Case> cases = {
      {"N\U000E0001" "1", "U+E0001"},
      {"\U000E0000", "U+E0000"},
      {"\U000E007F", "U+E007F"},
      {"中\U000E0041文", "U+E0041"},
      {"J-50\U0001F600", "U+1F600"},
  };
  TGbkConverter converter;
  std::string gbk;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Named);
    EXPECT_FALSE(converter.ToGbk(c.Utf8, gbk));
    EXPECT_NE(converter.RefusalText(c.Utf8).find(c.Named), std::string::npos) << converter.RefusalText(c.Utf8);
    try {
      EncodeTextLines({"ok", c.Utf8}, "list.txt");
      ADD_FAILURE();
    } catch (const TFileFormatError& e) {
      EXPECT_EQ(e.Line(), 2u);
      EXPECT_NE(std::string(e.what()).find(c.Named), std::string::npos) << e.what();
    }
  }
  // The characters just outside the range still convert or fail as before.
  EXPECT_TRUE(converter.ToGbk("中文", gbk));
  EXPECT_EQ(gbk, kGbkZhongWen);
}
