// MapInfo TAB from every command that writes sheets, read back by GDAL: the
// table's files, its coordinate system (the zone's, for the plane), its GBK
// text and its sheets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../io/external_reader.h"
#include "cli_runner.h"

using namespace varnolix::test;
namespace fs = std::filesystem;

namespace {

bool Has(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

}  // namespace

TEST(TabCli, EveryCommandWritesAMapInfoTableWithItsSystem) {
  const std::vector<std::string> area = {"--lower-left", "116:27:00,39:51:00", "--upper-right", "116:28:00,39:54:00"};
  auto sheets = [&](std::vector<std::string> More) {
    std::vector<std::string> a = {"sheets"};
    a.insert(a.end(), area.begin(), area.end());
    a.insert(a.end(), More.begin(), More.end());
    return a;
  };
  const struct {
    std::vector<std::string> Args;
    std::vector<std::string> Expected;  // each in what ogrinfo prints
  } cases[] = {
      {sheets({}),
       {"Feature Count: 2", "DATUM[\"Beijing 1954\"", "NUMBER (String) = J50G003040", "STANDARD (String) = 新",
        "SCALE (String) = 1:10000", "POLYGON ((116.4375"}},
      // The plane of the zone: its meridian and its false easting with the
      // zone number, as the corners carry them.
      {sheets({"--datum", "xa80", "--geometry", "plane", "--central-meridian", "117"}),
       {"Feature Count: 2", "DATUM[\"Xian 1980\"", "METHOD[\"Transverse Mercator\"",
        "PARAMETER[\"Longitude of natural origin\",117", "PARAMETER[\"False easting\",39500000",
        "POLYGON ((39451"}},
      {{"convert", "--to", "old", "--scale", "1:5万", "J50D001005"},
       {"Feature Count: 4", "NUMBER (String) = J-50-5-A", "STANDARD (String) = 旧", "SCALE (String) = 1:50000"}},
      {{"locate", "116:28:25,39:54:30", "116:10:00,40:10:00"},
       {"Feature Count: 2", "NUMBER (String) = J50G003040", "NUMBER (String) = K50G092035"}},
      {{"grid", "--range", "0,0,1000,500", "--step", "500,500"},
       {"Feature Count: 2", "NUMBER (String) = 1+1", "POLYGON ((0 500,500 500,500 0,0 0,0 500))"}},
      {{"grid", "--sheet-size", "1:2000", "--range", "3000000,500000,3001000,502000"},
       {"Feature Count: 2", "NUMBER (String) = 500.0-0.0", "MAX_Y (Real) = 502000"}},
  };
  const std::string dir = testing::TempDir() + "tab_cli_" + std::to_string(::getpid()) + "/";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args[0] + " " + c.Args[1] + " " + c.Args[2]);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"-o", dir + "t.tab"});
    const TRun r = RunCli(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    for (const char* part : {"t.tab", "t.dat", "t.map", "t.id"}) EXPECT_TRUE(fs::is_regular_file(dir + part)) << part;
    EXPECT_TRUE(Has(ReadWhole(dir + "t.tab"), "Charset \"WindowsSimpChinese\""));
    const TReaderRun info = RunReader("ogrinfo -ro -al " + Quote(dir + "t.tab"));
    ASSERT_EQ(info.Status, 0) << info.Output;
    EXPECT_TRUE(Has(info.Output, "using driver `MapInfo File'")) << info.Output;
    for (const std::string& e : c.Expected) EXPECT_TRUE(Has(info.Output, e)) << e << "\n" << info.Output;
  }
  fs::remove_all(dir);
}

// A table replaced by a new one: every file of the set is the new one's, and
// no file of the name is left of the earlier table.
TEST(TabCli, AnEarlierTableIsReplacedAsAWholeSet) {
  const std::string dir = testing::TempDir() + "tab_set_" + std::to_string(::getpid()) + "/";
  fs::remove_all(dir);
  fs::create_directories(dir);
  ASSERT_EQ(RunCli({"grid", "--range", "0,0,1500,500", "--step", "500,500", "-o", dir + "t.tab"}).Status, 0);
  std::ofstream(dir + "t.ind") << "an index of the earlier table";
  ASSERT_EQ(RunCli({"grid", "--range", "0,0,1000,500", "--step", "500,500", "-o", dir + "t.tab"}).Status, 0);
  EXPECT_FALSE(fs::exists(dir + "t.ind"));
  const TReaderRun info = RunReader("ogrinfo -ro -al -so " + Quote(dir + "t.tab"));
  EXPECT_TRUE(Has(info.Output, "Feature Count: 2")) << info.Output;
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 4u);  // .tab .dat .map .id
  fs::remove_all(dir);
}
