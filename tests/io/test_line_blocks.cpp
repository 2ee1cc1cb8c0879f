// Standard input in blocks of whole lines that know their line numbers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "io/text/line_blocks.h"
#include "io/output/output_file.h"

using namespace varnolix;

namespace {

// The lines (number and text) that the reader gives for Input, fed through a
// pipe in pieces of Piece bytes.
std::vector<std::pair<std::uint64_t, std::string>> ReadThroughPipe(const std::string& Input, std::size_t Piece,
                                                                   std::size_t* Blocks = nullptr) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  std::thread writer([&] {
    for (std::size_t i = 0; i < Input.size(); i += Piece) {
      const std::size_t n = std::min(Piece, Input.size() - i);
      EXPECT_EQ(::write(fds[1], Input.data() + i, n), static_cast<ssize_t>(n));
    }
    ::close(fds[1]);
  });
  std::vector<std::pair<std::uint64_t, std::string>> lines;
  TLineBlockReader reader(fds[0], "标准输入");
  TLineBlock block;
  std::size_t blocks = 0;
  try {
    while (reader.Next(block)) {
      ++blocks;
      ForEachLine(block, [&](std::string_view Line, std::uint64_t Number) {
        lines.emplace_back(Number, std::string(Line));
        return true;
      });
    }
  } catch (...) {
    // Drain the pipe so the writer can finish, then pass the error on.
    char sink[65536];
    while (::read(fds[0], sink, sizeof sink) > 0) {
    }
    writer.join();
    ::close(fds[0]);
    throw;
  }
  writer.join();
  ::close(fds[0]);
  if (Blocks) *Blocks = blocks;
  return lines;
}

}  // namespace

TEST(LineBlocks, EveryLineOnceWithItsNumberAcrossBlocksAndLineEnds) {
  std::string input;
  std::vector<std::string> expected;
  for (int i = 0; i < 300'000; ++i) {
    std::string line = i % 11 == 0 ? "" : "116." + std::to_string(i) + ",39.5";
    expected.push_back(line);
    input += line + (i % 3 == 0 ? "\r\n" : "\n");
  }
  input += "last line without an end";
  expected.push_back("last line without an end");
  for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{4093}}) {
    std::size_t blocks = 0;
    const auto lines = ReadThroughPipe(input, piece, &blocks);
    EXPECT_GT(blocks, 3u);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i].first, i + 1);
      ASSERT_EQ(lines[i].second, expected[i]);
    }
  }
  EXPECT_TRUE(ReadThroughPipe("", 10).empty());
  EXPECT_EQ(ReadThroughPipe("a\n\nb", 1).size(), 3u);
}

TEST(LineBlocks, ALineLongerThanOneMebibyteIsRefusedWithItsNumber) {
  const std::string input = "1,2\n3,4\n" + std::string((1 << 20) + 10, '7') + "\n5,6\n";
  try {
    ReadThroughPipe(input, 65536);
    FAIL() << "no error";
  } catch (const TIoError& e) {
    EXPECT_NE(std::string(e.what()).find("第 3 行"), std::string::npos) << e.what();
  }
  // Just under the limit is read.
  EXPECT_EQ(ReadThroughPipe(std::string((1 << 20) - 1, '7') + "\nx", 65536).size(), 2u);
}
