#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "io/output/text_lines_file.h"
#include "io/text/text_file.h"
#include "io_test_support.h"

using namespace varnolix;
using varnolix::test::kGbkZhongWen;
using varnolix::test::Slurp;
using varnolix::test::Spit;
using varnolix::test::TTempDir;

TEST(SplitTextLines, EndsALineAtCrLfLfOrCrAndAddsNoLineForAFinalBreak) {
  struct Case {
    std::string Bytes;
    std::vector<std::string> Lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\n", {"a"}},
      {"a\r", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n", {""}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},  // a CR alone, then a CR LF
      {"a\n\r", {"a", ""}},          // LF then CR: two line ends
      {" a \r\n", {" a "}},          // nothing is trimmed
  };
  for (const Case& c : cases) EXPECT_EQ(SplitTextLines(c.Bytes), c.Lines) << testing::PrintToString(c.Bytes);
}

TEST(TextFile, WritesGbkWithCrLfAfterEveryLineAndReadsItBack) {
  TTempDir dir;
  const std::string path = dir / "lines.txt";
  const std::vector<std::string> lines = {"J-50", "中文", "", "  x  "};
  WriteTextLines(path, lines);
  EXPECT_EQ(Slurp(path), "J-50\r\n" + kGbkZhongWen + "\r\n\r\n  x  \r\n");
  EXPECT_EQ(ReadTextLines(path), lines);
}

TEST(TextFile, AnEmptyListIsAnEmptyFile) {
  TTempDir dir;
  const std::string path = dir / "empty.txt";
  Spit(path, "old");
  WriteTextLines(path, {});
  EXPECT_EQ(Slurp(path), "");
  EXPECT_TRUE(ReadTextLines(path).empty());
}

TEST(TextFile, BytesThatAreNotGbkNameTheFileAndTheLine) {
  struct Case {
    std::string Bytes;
    std::size_t Line;
  };
  const std::vector<Case> cases = {
      {"ok\r\n\xFF\xFF\r\n", 2},        // 0xFF starts no GBK character
      {"ok\r\nok\n\xD6\r\n", 3},        // a lead byte cut off by the line end
      {"\xD6\x7F\r\n", 1},              // 0x7F is no trail byte
      {kGbkZhongWen + "\r\n\x81", 2},   // a lead byte at the end of the file
  };
  TTempDir dir;
  const std::string path = dir / "bad.txt";
  for (const Case& c : cases) {
    Spit(path, c.Bytes);
    try {
      ReadTextLines(path);
      ADD_FAILURE() << "no error for " << testing::PrintToString(c.Bytes);
    } catch (const TFileFormatError& e) {
      EXPECT_EQ(e.Line(), c.Line);
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("第 " + std::to_string(c.Line) + " 行"), std::string::npos) << e.what();
    }
  }
}

TEST(TextFile, TextThatGbkCannotHoldIsAnErrorAndLeavesTheFileWhole) {
  TTempDir dir;
  const std::string path = dir / "keep.txt";
  Spit(path, "earlier\r\n");
  for (const std::string& bad : {std::string("\xF0\x9F\x98\x80"), std::string("\xC3"), std::string("caf\xC3\xA9\xE2\x82")}) {
    try {
      WriteTextLines(path, {"ok", "ok", bad});
      ADD_FAILURE() << "no error for " << testing::PrintToString(bad);
    } catch (const TFileFormatError& e) {
      EXPECT_EQ(e.Line(), 3u);
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
  }
  EXPECT_EQ(Slurp(path), "earlier\r\n");
}

TEST(TextFile, AMissingFileIsAnErrorNamingIt) {
  TTempDir dir;
  const std::string path = dir / "missing.txt";
  try {
    ReadTextLines(path);
    FAIL();
  } catch (const TIoError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
  }
  EXPECT_THROW(ReadTextLines(dir.Path().string()), TIoError);  // a directory
}

// A write that fails halfway must throw and leave the earlier file as it was,
// with no temporary file left beside it. A file size limit makes the disk
// "full" for this process, also for root.
TEST(TextFile, AFailedWriteThrowsAndLeavesTheEarlierFileWhole) {
  TTempDir dir;
  const std::string path = dir / "big.txt";
  Spit(path, "earlier\r\n");
  const std::vector<std::string> lines(200000, "J50G003040");

  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  try {
    WriteTextLines(path, lines);
  } catch (const TIoError&) {
    threw = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(threw);
  EXPECT_EQ(Slurp(path), "earlier\r\n");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 1u) << "a temporary file was left behind";
}

TEST(TextFile, AFullDeviceIsAnError) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  EXPECT_THROW(WriteTextLines("/dev/full", {"J-50"}), TIoError);
}

// Root may write into any directory, so as root the write runs in a child
// process that has given up its rights.
TEST(TextFile, ADirectoryThatCannotBeWrittenIsAnErrorAndLeavesTheFileWhole) {
  TTempDir dir;
  const std::string path = dir / "keep.txt";
  Spit(path, "earlier\r\n");
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  const auto attempt = [&path] {
    try {
      WriteTextLines(path, {"new"});
    } catch (const TIoError&) {
      return true;
    }
    return false;
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(attempt());
  } else {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      constexpr uid_t kNobody = 65534;
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
      ::_exit(attempt() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write did not fail; 2: could not give up root";
  }
  ::chmod(dir.Path().c_str(), 0755);
  EXPECT_EQ(Slurp(path), "earlier\r\n");
}
