// Which format varnolix-cli writes: --format, the -o extension, and the
// combinations it refuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "cli_runner.h"

using namespace varnolix::test;

namespace {

// What the first bytes of a file say it is.
std::string KindOf(const std::string& Path) {
  const std::string head = ReadWhole(Path).substr(0, 16);
  if (head.rfind("PK\x03\x04", 0) == 0) return "xlsx";
  if (head.rfind("\xD0\xCF\x11\xE0", 0) == 0) return "xls";
  if (head.rfind("{", 0) == 0) return "geojson";
  if (head.rfind("Version", 0) == 0) return "mif";
  if (head.rfind("图幅号", 0) == 0) return "csv";
  return "unknown: " + head;
}

// A scratch path of this test process: the suites of several checkouts may run
// at once on one machine.
std::string Scratch(const std::string& Name) {
  return testing::TempDir() + "formats_" + std::to_string(::getpid()) + "_" + Name;
}

const std::vector<std::string> kSheets = {"sheets", "--lower-left", "116,39", "--upper-right", "116.1,39.1"};
const std::vector<std::string> kGrid = {"grid", "--range", "0,0,1000,500", "--step", "500,250"};

std::vector<std::string> Plus(std::vector<std::string> A, const std::vector<std::string>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

}  // namespace

TEST(CliFormats, TheExtensionPicksTheFormatAndAContradictionIsAUsageError) {
  struct Case {
    std::vector<std::string> Base;
    std::string Format;  // "" for none
    std::string FileName;
    int Status;
    std::string Kind;     // of the file written, when Status is 0
    std::string Message;  // on standard error, when Status is not 0
  };
  const std::vector<Case> cases = {
      {kSheets, "", "w.xlsx", 0, "xlsx", ""},
      {kSheets, "", "w.XLS", 0, "xls", ""},
      {kSheets, "", "w.geojson", 0, "geojson", ""},
      {kSheets, "", "w.json", 0, "geojson", ""},
      {kSheets, "", "w.mif", 0, "mif", ""},
      {kSheets, "", "w.csv", 0, "csv", ""},
      {kSheets, "", "w.txt", 0, "csv", ""},  // an extension of no format: the default
      {kSheets, "xlsx", "w", 0, "xlsx", ""},
      {kSheets, "csv", "w.dat", 0, "csv", ""},
      {kSheets, "xls", "w.xlsx", 2, "", "--format xls 与输出文件"},
      {kSheets, "csv", "w.xlsx", 2, "", "扩展名 .xlsx 不符"},
      {kSheets, "geojson", "w.csv", 2, "", "扩展名 .csv 不符"},
      {kSheets, "mif", "w.xls", 2, "", "扩展名 .xls 不符"},
      {kGrid, "", "g.mif", 0, "mif", ""},  // the plane form of the independent grid
      {kGrid, "", "g.xls", 0, "xls", ""},
      {kGrid, "xlsx", "g.xls", 2, "", "扩展名 .xls 不符"},
      {{"project", "116,39"}, "", "p.xlsx", 1, "", "不能输出 xlsx，只能输出 csv"},
      {{"parse", "J50"}, "", "p.xls", 1, "", "不能输出 xls，只能输出 csv"},
  };
  const std::string dir = Scratch("dir/");
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = dir + c.FileName;
    std::vector<std::string> args = c.Base;
    if (!c.Format.empty()) args.insert(args.end(), {"--format", c.Format});
    args.insert(args.end(), {"-o", path});
    SCOPED_TRACE(c.Format + " -o " + c.FileName);
    const TRun r = RunCli(args);
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    if (c.Status == 0) {
      EXPECT_EQ(KindOf(path), c.Kind);
    } else {
      EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
      EXPECT_FALSE(std::filesystem::exists(path));  // nothing written under the wrong name
    }
  }
}

// Without a central meridian each corner of a sheet is projected onto its own
// zone; a plane MIF region of such corners is no polygon of any one system.
TEST(CliFormats, PlaneMifOfStandardSheetsNeedsACentralMeridian) {
  const std::string mif = Scratch("plane.mif");
  std::filesystem::remove(mif);
  const TRun refused = RunCli(Plus(kSheets, {"--format", "mif-plane", "-o", mif}));
  EXPECT_EQ(refused.Status, 2);
  EXPECT_NE(refused.Err.find("--format mif-plane 需要 --central-meridian"), std::string::npos) << refused.Err;
  EXPECT_FALSE(std::filesystem::exists(mif));
  for (const std::string command : {"convert", "locate"}) {
    const std::vector<std::string> args =
        command == std::string("convert") ? std::vector<std::string>{"convert", "--to", "new", "J-50"}
                                          : std::vector<std::string>{"locate", "116,39"};
    const TRun r = RunCli(Plus(args, {"--format", "mif-plane", "-o", mif}));
    EXPECT_EQ(r.Status, 2) << command;
    EXPECT_NE(r.Err.find("需要 --central-meridian"), std::string::npos) << r.Err;
  }
  EXPECT_EQ(RunCli(Plus(kSheets, {"--format", "mif-plane", "--central-meridian", "117", "-o", mif})).Status, 0);
  // The independent grid is plane already.
  EXPECT_EQ(RunCli(Plus(kGrid, {"--format", "mif-plane", "-o", mif})).Status, 0);
}

TEST(CliFormats, GeoJsonHoldsLongitudeAndLatitudeOnly) {
  for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{
           {"--format", "geojson"}, {"-o", Scratch("grid.geojson")}}) {
    const TRun r = RunCli(Plus(kGrid, extra));
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find("geojson 只存经纬度"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("csv、mif-plane"), std::string::npos) << r.Err;
  }
}
