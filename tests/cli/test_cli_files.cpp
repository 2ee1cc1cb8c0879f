// varnolix-cli with the inputs and targets a user's files give it: the
// byte-order mark, endless and hostile inputs, characters GBK cannot hold and
// an export interrupted by a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cli_runner.h"

using namespace varnolix::test;
namespace fs = std::filesystem;

extern char** environ;

namespace {

// The bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string Bytes(const char (&Literal)[N]) {
  return std::string(Literal, N - 1);
}

std::string TempFile(const std::string& Name, const std::string& Bytes) {
  const std::string path = testing::TempDir() + "cli_files_" + std::to_string(::getpid()) + "_" + Name;
  std::ofstream(path, std::ios::binary) << Bytes;
  return path;
}

}  // namespace

// A sheet-number list that starts with the byte-order mark, on standard input
// or in a file, gives the sheets of its numbers (not sheets at 676°N).
TEST(CliFiles, TheByteOrderMarkIsNoPartOfTheFirstNumber) {
  const std::string plain = "J-50-5\r\n";
  const std::string marked = "\xEF\xBB\xBF" + plain;
  const TRun expected = RunCli({"convert", "--to", "new", "--scale", "1:10万"}, &plain);
  ASSERT_EQ(expected.Status, 0) << expected.Err;
  EXPECT_EQ(FirstColumn(expected.Out), std::vector<std::string>{"J-50-5"});
  const TRun fromStdin = RunCli({"convert", "--to", "new", "--scale", "1:10万"}, &marked);
  EXPECT_EQ(fromStdin.Status, 0) << fromStdin.Err;
  EXPECT_EQ(fromStdin.Out, expected.Out);
  const TRun fromFile =
      RunCli({"convert", "--to", "new", "--scale", "1:10万", "--input", TempFile("bom.txt", marked)});
  EXPECT_EQ(fromFile.Status, 0) << fromFile.Err;
  EXPECT_EQ(fromFile.Out, expected.Out);
}

// A sheet-number file is read as the window reads it: "#" comment lines
// skipped, blanks and tabs around a number trimmed; UTF-8 without a mark is
// read as UTF-8 and GBK as GBK; UTF-16 is named.
TEST(CliFiles, ConvertInputReadsAsTheWindowDoes) {
  const TRun expected = RunCli({"convert", "--to", "new", "--scale", "1:10万", "J-50-5", "J-50-6"});
  ASSERT_EQ(expected.Status, 0) << expected.Err;
  for (const std::string& bytes : {std::string("# 北京\r\n  J-50-5\t\r\n\t# J-50-7\r\nJ-50-6 \r\n"),
                                   std::string("# \xB1\xB1\xBE\xA9\r\nJ-50-5\r\nJ-50-6\r\n")}) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    const TRun r = RunCli({"convert", "--to", "new", "--scale", "1:10万", "--input", TempFile("comments.txt", bytes)});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, expected.Out);
  }
  const TRun u16 = RunCli({"convert", "--to", "new", "--input", TempFile("u16.txt", Bytes("\xFF\xFEJ\0-\0\x35\0"))});
  EXPECT_EQ(u16.Status, 1);
  EXPECT_NE(u16.Err.find("这是 UTF-16 编码的文件，请另存为 GBK 或 UTF-8"), std::string::npos) << u16.Err;
}

// A point of a point file south of the equator is named by its line (a
// point at 0,0 is skipped, so the line is not the count of points).
TEST(CliFiles, LocateNamesAPointByItsLine) {
  const std::string points = TempFile("south.txt", "2\r\n116.4,39.9\r\n0,0\r\n116.4,-1.5\r\n");
  const TRun r = RunCli({"locate", "--input", points});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("文件 " + points + " 第 4 行的点：纬度 -1.5° 在赤道以南"), std::string::npos) << r.Err;
}

// Bad lines of a file are named by the file and the line; a NUL byte is shown,
// not the end of the message; an integer that does not read names its line.
TEST(CliFiles, ConvertInputMessagesNameTheFileTheLineAndTheWholeText) {
  struct Case {
    std::string Bytes;
    std::vector<std::string> Said;
  };
  const std::vector<Case> cases = {
      {"J-50-5\r\n\r\n  \r\nABCD\r\n", {"第 4 行：ABCD\n以上不是标准图幅号！"}},
      {Bytes("J-50-5\r\nJ-5\0X\r\n"), {"第 2 行：J-5\\0X：", "'5\\0X'"}},
      {"J-50-5\r\nJ-5X\r\n", {"第 2 行：J-5X：", "'5X'"}},
      {"J-50-5\r\n\xFF\xFF\r\n", {"第 2 行", "GBK"}},
      // Both kinds of rejected line are all reported.
      {Bytes("J-50-5\r\nABCD\r\nJ-5\0X\r\nX\r\n"),
       {"第 2 行：ABCD\n", "第 4 行：X\n以上不是标准图幅号！\n", "第 3 行：J-5\\0X："}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Bytes));
    const std::string path = TempFile("bad.txt", c.Bytes);
    const TRun r = RunCli({"convert", "--to", "new", "--input", path});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find("文件 " + path + " "), std::string::npos) << r.Err;
    for (const std::string& s : c.Said) EXPECT_NE(r.Err.find(s), std::string::npos) << r.Err;
  }
}

// An input without line ends is refused after 1 MiB with a message, not read
// until memory runs out.
TEST(CliFiles, AnEndlessInputIsRefused) {
  const TRun r = RunCli({"convert", "--to", "new", "--input", "/dev/zero"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("1 MiB"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Err.find("bad_alloc"), std::string::npos) << r.Err;
}

// A grid pattern with a tag character (which glibc's GBK converter drops) is
// refused with the character named; no file is written.
TEST(CliFiles, AGridNameGbkCannotHoldIsRefusedByItsCharacter) {
  const std::string dir = testing::TempDir() + "cli_files_tags_" + std::to_string(::getpid());
  fs::create_directories(dir);
  const TRun r = RunCli({"grid", "--range", "0,0,1000,1000", "--step", "500,500", "--pattern", "N\U000E0001[ROW]",
                         "--format", "mif-plane", "-o", dir + "/g.mif"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("U+E0001"), std::string::npos) << r.Err;
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

// Ctrl-C (SIGINT) or SIGTERM in the middle of a long export removes the
// temporary file and leaves the earlier file whole.
TEST(CliFiles, AnInterruptedExportLeavesTheEarlierFileAndNoTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const std::string dir = testing::TempDir() + "cli_files_sig_" + std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string target = dir + "/big.csv";
    std::ofstream(target) << "earlier\n";
    std::vector<std::string> args = {VARNOLIX_CLI, "sheets",        "--scale",     "1:5000",    "--lower-left",
                                     "70,15",      "--upper-right", "135,55",      "-o",        target};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    // Wait until the export has its temporary file, then interrupt it.
    bool started = false;
    for (int i = 0; i < 500 && !started; ++i) {
      for (const auto& e : fs::directory_iterator(dir)) started |= e.path().filename() != "big.csv";
      if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(started) << "the export never began";
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Ended by the signal, or with the status a shell gives it (128 + signal).
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == signal) ||
                (WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal))
        << status;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"big.csv"});
    EXPECT_EQ(ReadWhole(target), "earlier\n");
    fs::remove_all(dir);
  }
}

// Under a file size limit (ulimit -f) an export fails with a message and
// leaves the earlier file and nothing beside it, for every kind of file.
TEST(CliFiles, AFileSizeLimitIsAFailureWithAMessage) {
  for (const char* format : {"csv", "xlsx", "xls", "mif"}) {
    SCOPED_TRACE(format);
    const std::string dir = testing::TempDir() + "cli_files_fsize_" + std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string target = dir + "/out." + format;
    std::ofstream(target) << "earlier\n";
    const std::string cmd = "ulimit -f 100; " + ShellQuote(VARNOLIX_CLI) +
                            " sheets --scale 1:5000 --lower-left 116,39 --upper-right 117,40 --format " + format +
                            " -o " + ShellQuote(target) + " 2> " + ShellQuote(dir + ".err");
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
    const std::string err = ReadWhole(dir + ".err");
    EXPECT_NE(err.find(target), std::string::npos) << err;
    EXPECT_EQ(err.find("rror"), std::string::npos) << err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{std::string("out.") + format});
    EXPECT_EQ(ReadWhole(target), "earlier\n");
    fs::remove_all(dir);
    fs::remove(dir + ".err");
  }
}
