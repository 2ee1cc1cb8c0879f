// Big outputs on worker threads must be byte for byte what one thread writes,
// in every format; streamed input stops at a bad line with its number.
#include <gtest/gtest.h>

#include "cli_runner.h"

using namespace varnolix::test;

namespace {

// Three 1:1,000,000 sheets at 1:5,000: 110,592 sheets, above the point where
// the worker threads take over, in columns of 192 sheets that the blocks of
// the workers cut in the middle.
const std::vector<std::string> kBigGrid = {"sheets", "--scale", "1:5000", "--lower-left", "114,36",
                                           "--upper-right", "132,40", "--central-meridian", "117",
                                           "--omit", "39000000,0"};

std::vector<std::string> With(std::vector<std::string> Args, std::initializer_list<std::string> More) {
  Args.insert(Args.end(), More);
  return Args;
}

}  // namespace

TEST(CliThreads, EveryFormatIsByteIdenticalToOneThread) {
  struct TCase {
    std::string Format;
    std::vector<std::string> Files;  // written beside each other; empty: standard output
  };
  const std::vector<TCase> cases = {{"csv", {}}, {"geojson", {}}, {"mif", {".mif", ".mid"}}, {"mif-plane", {".mif", ".mid"}}};
  for (const TCase& c : cases) {
    std::vector<std::string> outputs[2];
    for (int t = 0; t < 2; ++t) {
      const std::string base = testing::TempDir() + "threads_" + c.Format + std::to_string(t);
      std::vector<std::string> args = With(kBigGrid, {"--format", c.Format, "--threads", t == 0 ? "1" : "5"});
      if (!c.Files.empty()) args = With(args, {"-o", base + ".mif"});
      const TRun r = RunCli(args);
      ASSERT_EQ(r.Status, 0) << c.Format << r.Err;
      if (c.Files.empty()) outputs[t].push_back(r.Out);
      for (const std::string& ext : c.Files) outputs[t].push_back(ReadWhole(base + ext));
    }
    ASSERT_EQ(outputs[0].size(), outputs[1].size());
    for (std::size_t i = 0; i < outputs[0].size(); ++i) {
      EXPECT_GT(outputs[0][i].size(), 110'592u * 10) << c.Format;
      EXPECT_TRUE(outputs[0][i] == outputs[1][i]) << c.Format << " part " << i;
    }
  }
  // The CSV holds every sheet once, in list order: J50H001001 first, the last
  // sheet of the last column last.
  const TRun r = RunCli(With(kBigGrid, {"--threads", "3"}));
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 110'592u + 1);
  EXPECT_EQ(FirstColumn(r.Out).front(), "J50H001001");
  EXPECT_EQ(FirstColumn(r.Out).back(), "J52H192192");
}

TEST(CliThreads, ProjectAndUnprojectOfManyPointsAreByteIdenticalToOneThread) {
  // About 3 MiB of points: several input blocks, so several workers.
  std::string forward, inverse;
  for (int i = 0; i < 120'000; ++i) {
    const int a = i % 600, b = i / 600;
    forward += std::to_string(114 + a * 0.01) + "," + std::to_string(30 + b * 0.05) + (i % 7 ? "\n" : "\r\n");
    if (i % 1000 == 0) forward += "116:30:15.5,39:54:0\n\n";
    inverse += std::to_string(39400000 + a * 500) + ".25," + std::to_string(3300000 + b * 4000) + "\n";
  }
  struct TCase {
    std::vector<std::string> Args;
    const std::string* In;
  };
  const std::vector<TCase> cases = {
      {{"project", "--central-meridian", "117"}, &forward},
      {{"project", "--datum", "xa80", "--zone", "6"}, &forward},
      {{"unproject", "--central-meridian", "117"}, &inverse},
  };
  for (const TCase& c : cases) {
    const TRun one = RunCli(With(c.Args, {"--threads", "1"}), c.In);
    const TRun many = RunCli(With(c.Args, {"--threads", "6"}), c.In);
    ASSERT_EQ(one.Status, 0) << one.Err;
    ASSERT_EQ(many.Status, 0) << many.Err;
    EXPECT_GT(Lines(one.Out).size(), 120'000u);
    EXPECT_TRUE(one.Out == many.Out) << c.Args[0];
  }
}

TEST(CliThreads, ABadLineStopsWithItsNumberAfterThePointsBeforeIt) {
  std::string in;
  // The bad line lies in the second block of standard input.
  for (int i = 1; i <= 200'000; ++i) in += i == 150'001 ? "116.5;39\n" : "116.5,39.5\n";
  for (const char* threads : {"1", "4"}) {
    const TRun r = RunCli({"project", "--threads", threads}, &in);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("第 150001 行"), std::string::npos) << r.Err;
    EXPECT_EQ(Lines(r.Out).size(), 150'000u + 1) << threads;  // the header and the points before it
  }
}

TEST(CliNumbers, CsvNumbersArePlainDecimalsWithoutExponent) {
  // Easting 500000 on the central meridian, at the equator a northing of 0.
  const TRun r = RunCli({"project", "117,0", "117.00001,0.00001"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "117,0,500000,0");
  const auto f = Fields(lines[2]);
  EXPECT_EQ(f[0], "117.00001");
  EXPECT_EQ(f[1], "0.00001");
  for (const std::string& line : lines) EXPECT_EQ(line.find('e'), std::string::npos) << line;
}

TEST(CliOutput, ARefusedGridWritesNothing) {
  for (const char* format : {"csv", "geojson"}) {
    const TRun r = RunCli({"sheets", "--scale", "1:5000", "--lower-left", "73,18", "--upper-right", "135,54",
                           "--max-sheets", "1000", "--format", format});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "") << format;
    EXPECT_FALSE(r.Err.empty());
  }
}

TEST(CliOutput, ARefusedIndependentGridWritesNothing) {
  const std::vector<std::vector<std::string>> refused = {
      {"grid", "--range", "0,0,100000,100000", "--step", "10,10", "--max-sheets", "1000"},
      {"grid", "--range", "0,0,1000,1000", "--step", "10,10", "--pattern", "no placeholder"},
      {"grid", "--range", "0,0,1000,1000", "--step", "0,10"},
  };
  for (const auto& args : refused) {
    const TRun r = RunCli(args);
    EXPECT_EQ(r.Status, 1) << args[6];
    EXPECT_EQ(r.Out, "") << args[6];
    EXPECT_FALSE(r.Err.empty());
  }
  // Streamed row by row: rows by increasing Y, each by increasing X.
  const TRun r = RunCli({"grid", "--range", "0,0,30,20", "--step", "10,10"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "图幅号,最小X,最小Y,最大X,最大Y\n1+1,0,0,10,10\n1+2,10,0,20,10\n1+3,20,0,30,10\n"
            "2+1,0,10,10,20\n2+2,10,10,20,20\n2+3,20,10,30,20\n");
}
