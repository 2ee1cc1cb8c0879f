#include <gtest/gtest.h>

#include <stdexcept>

#include "io/inputs/sheet_number_file.h"
#include "io_test_support.h"

using namespace varnolix;
using varnolix::test::Slurp;
using varnolix::test::TTempDir;

// Written as given; read back with the blanks at both ends of each line
// trimmed, so that "J-50 " left by an editor is the number J-50.
TEST(SheetNumberFile, WritesOneNumberALineAndReadsThemBackTrimmed) {
  TTempDir dir;
  const std::string path = dir / "numbers.txt";
  const std::vector<std::string> numbers = {"J-50-5", "J50D001005", "", "J-50 ", "\t K-51\t", "   ", "图幅"};
  WriteSheetNumberFile(path, numbers);
  EXPECT_EQ(Slurp(path), "J-50-5\r\nJ50D001005\r\n\r\nJ-50 \r\n\t K-51\t\r\n   \r\n\xCD\xBC\xB7\xF9\r\n");
  EXPECT_EQ(ReadSheetNumberFile(path),
            (std::vector<std::string>{"J-50-5", "J50D001005", "", "J-50", "K-51", "", "图幅"}));

  WriteSheetNumberFile(path, {});
  EXPECT_EQ(Slurp(path), "");
  EXPECT_TRUE(ReadSheetNumberFile(path).empty());
}

TEST(SheetNumberFile, SortsLinesByTheClassifierAndStopsAtItsError) {
  const auto isNumber = [](std::string_view Line) {
    if (Line == "J-5X") throw std::runtime_error("'J-5X' 不是有效的整数");
    return Line.rfind("J", 0) == 0;
  };
  const TSortedLines sorted = SortLines({"J-50-5", "ABCD", "J50D001005", "X", ""}, isNumber);
  EXPECT_EQ(sorted.Accepted, (std::vector<std::string>{"J-50-5", "J50D001005"}));
  EXPECT_EQ(sorted.Rejected, (std::vector<std::string>{"ABCD", "X", ""}));
  EXPECT_FALSE(sorted.Error);
  EXPECT_EQ(RejectedLinesText(sorted.Rejected, "以上不是标准图幅号！"), "ABCD\r\nX\r\n\r\n以上不是标准图幅号！");

  const TSortedLines stopped = SortLines({"J-50", "Q", "J-5X", "J-51"}, isNumber);
  EXPECT_EQ(stopped.Accepted, (std::vector<std::string>{"J-50"}));
  ASSERT_TRUE(stopped.Error);
  EXPECT_THROW(std::rethrow_exception(stopped.Error), std::runtime_error);
}
