// Both kinds of independent grid (by step and by square sheet size) in every
// format that holds plane grids, each written as that format and read back by
// a reader we did not write: every sheet of the CSV listing is in the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../io/external_reader.h"
#include "cli_runner.h"

using namespace varnolix::test;

namespace {

// The sheet numbers of a grid's CSV listing.
std::vector<std::string> NamesOf(const std::string& Csv) {
  std::vector<std::string> names;
  std::istringstream in(Csv);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) names.push_back(line.substr(0, line.find(',')));
  return names;
}

// What an independent reader sees in Path.
TReaderRun Read(const std::string& Format, const std::string& Path, const std::string& Scratch) {
  if (Format == "svg")
    return RunPython(Scratch + "svg.py",
                     "import sys, xml.etree.ElementTree as ET\n"
                     "for e in ET.parse(sys.argv[1]).iter():\n"
                     "    if e.text and e.text.strip(): print(e.text.strip())\n",
                     Quote(Path));
  if (Format == "dxf-plane")
    return RunPython(Scratch + "dxf.py",
                     "import sys, ezdxf\n"
                     "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('TEXT'): print(e.dxf.text)\n",
                     Quote(Path));
  if (Format == "csv") return {0, ReadWhole(Path)};
  // Without -q: the driver it opened the file with is named too.
  return RunReader("ogrinfo -ro -al " + Quote(Path));
}

}  // namespace

TEST(GridFormats, EveryPlaneFormatOfBothGridsIsWrittenAsItself) {
  const std::vector<std::vector<std::string>> grids = {
      {"grid", "--sheet-size", "1:2000", "--range", "3000000,500000,3001000,502000"},
      {"grid", "--step", "500,500", "--range", "3000000,500000,3001000,501000"},
  };
  const struct {
    std::string Format, Extension, Kind;  // Kind: what a reader must find in the file
  } formats[] = {
      {"shp", ".shp", "ESRI Shapefile"}, {"gpkg", ".gpkg", "GPKG"},       {"fgb", ".fgb", "FlatGeobuf"},
      {"mif-plane", ".mif", "MapInfo"},  {"xls", ".xls", "XLS"},          {"xlsx", ".xlsx", "XLSX"},
      {"tab", ".tab", "MapInfo File"},   {"svg", ".svg", ""},               {"dxf-plane", ".dxf", ""},       {"csv", ".csv", ""},
  };
  const std::string dir = testing::TempDir() + "grid_formats_" + std::to_string(::getpid()) + "/";
  for (const auto& grid : grids) {
    const TRun listing = RunCli(grid);
    ASSERT_EQ(listing.Status, 0) << listing.Err;
    const std::vector<std::string> names = NamesOf(listing.Out);
    ASSERT_GE(names.size(), 2u);
    for (const auto& f : formats) {
      SCOPED_TRACE(grid[1] + " " + f.Format);
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      const std::string path = dir + "g" + f.Extension;
      std::vector<std::string> args = grid;
      args.insert(args.end(), {"--format", f.Format, "-o", path});
      const TRun r = RunCli(args);
      ASSERT_EQ(r.Status, 0) << r.Err;
      ASSERT_TRUE(std::filesystem::is_regular_file(path));
      const TReaderRun read = Read(f.Format, path, dir);
      ASSERT_EQ(read.Status, 0) << read.Output;
      if (!f.Kind.empty()) {
        EXPECT_NE(read.Output.find("using driver `" + f.Kind), std::string::npos) << read.Output;
      }
      for (const std::string& name : names) EXPECT_NE(read.Output.find(name), std::string::npos) << name;
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(GridFormats, AFileFormatUnderAnotherExtensionIsAUsageErrorAndWritesNothing) {
  const std::string dir = testing::TempDir() + "grid_names_" + std::to_string(::getpid()) + "/";
  const struct {
    std::vector<std::string> Args;
    std::string FileName;
    int Status;
    std::string Message;
  } cases[] = {
      {{"--sheet-size", "1:2000", "--format", "shp"}, "sheets.dat", 2, "扩展名 .dat 不符"},
      {{"--step", "500,500", "--format", "gpkg"}, "sheets.db", 2, "扩展名 .db 不符"},
      {{"--step", "500,500", "--format", "xlsx"}, "sheets.zip", 2, "扩展名 .zip 不符"},
      // No extension at all: the GIS drivers would make a folder of the name.
      {{"--sheet-size", "1:2000", "--format", "shp"}, "sheets", 1, "文件名应以 .shp 结尾"},
      {{"--step", "500,500", "--format", "fgb"}, "sheets", 1, "文件名应以 .fgb 结尾"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args[0] + " " + c.FileName);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<std::string> args = {"grid", "--range", "3000000,500000,3001000,501000"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    args.insert(args.end(), {"-o", dir + c.FileName});
    const TRun r = RunCli(args);
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    EXPECT_TRUE(std::filesystem::is_empty(dir));
  }
  std::filesystem::remove_all(dir);
}

TEST(GridFormats, SquareSheetsHonourTheCsvEncoding) {
  const std::vector<std::string> base = {"grid",      "--sheet-size",  "1:2000", "--range", "3000000,500000,3001000,501000",
                                         "--numbering", "serial", "--survey-code", "测区"};
  const struct {
    std::string Encoding, Expected;
  } cases[] = {
      {"", "图幅号,最小X,最小Y,最大X,最大Y\n测区-1,"},
      {"utf-8-bom", "\xEF\xBB\xBF图幅号,最小X,最小Y,最大X,最大Y\n测区-1,"},
      // 图幅号 and 测区 in GBK.
      {"gbk", "\xCD\xBC\xB7\xF9\xBA\xC5,\xD7\xEE\xD0\xA1X,\xD7\xEE\xD0\xA1Y,\xD7\xEE\xB4\xF3X,\xD7\xEE\xB4\xF3Y\n"
              "\xB2\xE2\xC7\xF8-1,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Encoding);
    std::vector<std::string> args = base;
    if (!c.Encoding.empty()) args.insert(args.end(), {"--encoding", c.Encoding});
    const TRun r = RunCli(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out.substr(0, c.Expected.size()), c.Expected);
  }
}
