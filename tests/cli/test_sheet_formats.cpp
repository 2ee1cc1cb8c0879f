// Every format of the format table, for every command whose results it can
// hold, written and read back by a reader we did not write: every sheet of
// the command's CSV listing is in the file. A format added to the table joins
// these tests and needs a reader here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../io/external_reader.h"
#include "cli_runner.h"
#include "io/sinks/format_table.h"

using namespace varnolix::test;
using varnolix::FormatNamed;
using varnolix::OutputFormats;
using varnolix::TFormatInfo;
using varnolix::TFormatUse;

namespace {

// A folder of this process, removed when it ends.
std::string Scratch() {
  static const struct TScratch {
    std::string Dir = testing::TempDir() + "sheet_formats_" + std::to_string(::getpid()) + "/";
    TScratch() { std::filesystem::create_directories(Dir); }
    ~TScratch() {
      std::error_code ec;
      std::filesystem::remove_all(Dir, ec);
    }
  } scratch;
  return scratch.Dir;
}

// An area with a hole, as a GeoPackage made by GDAL.
std::string AreaFile() {
  static const std::string path = [] {
    const std::string csv = Scratch() + "area.csv", gpkg = Scratch() + "area.gpkg";
    std::ofstream(csv) << "id,WKT\n1,\"POLYGON ((116.03 39.61,116.22 39.61,116.22 39.74,116.03 39.74,116.03 "
                          "39.61),(116.1 39.65,116.15 39.65,116.15 39.7,116.1 39.7,116.1 39.65))\"\n";
    const std::string command = "ogr2ogr -f GPKG -oo KEEP_GEOM_COLUMNS=NO -a_srs EPSG:4490 " + Quote(gpkg) + " " +
                                Quote(csv) + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return gpkg;
  }();
  return path;
}

// A reader of each format and what it must say about the file (the driver
// GDAL opened it with); the reader's output holds the sheet numbers.
struct TReader {
  std::string Kind;  // "ogr", "csv", "json", "dxf", "xml"
  std::vector<std::string> Drivers;
};

const std::map<std::string, TReader>& Readers() {
  static const std::map<std::string, TReader> readers = {
      {"csv", {"csv", {}}},
      {"geojson", {"json", {}}},
      {"mif", {"ogr", {"MapInfo File"}}},
      {"mif-plane", {"ogr", {"MapInfo File"}}},
      {"xls", {"ogr", {"XLS"}}},
      {"xlsx", {"ogr", {"XLSX"}}},
      {"shp", {"ogr", {"ESRI Shapefile"}}},
      {"gpkg", {"ogr", {"GPKG"}}},
      {"fgb", {"ogr", {"FlatGeobuf"}}},
      {"kml", {"ogr", {"LIBKML", "KML"}}},
      {"tab", {"ogr", {"MapInfo File"}}},
      {"dxf", {"dxf", {}}},
      {"dxf-plane", {"dxf", {}}},
      {"svg", {"xml", {}}},
  };
  return readers;
}

TReaderRun Read(const TReader& R, const std::string& Path) {
  if (R.Kind == "csv")
    return RunPython(Scratch() + "read_csv.py",
                     "import csv, sys\n"
                     "for row in csv.reader(open(sys.argv[1], encoding='utf-8', newline='')): print(*row)\n",
                     Quote(Path));
  if (R.Kind == "json")
    return RunPython(Scratch() + "read_json.py",
                     "import json, sys\n"
                     "for f in json.load(open(sys.argv[1]))['features']: print(f['properties']['name'])\n",
                     Quote(Path));
  if (R.Kind == "dxf")
    return RunPython(Scratch() + "read_dxf.py",
                     "import sys, ezdxf\n"
                     "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('TEXT'): print(e.dxf.text)\n",
                     Quote(Path));
  if (R.Kind == "xml")
    return RunPython(Scratch() + "read_svg.py",
                     "import sys, xml.etree.ElementTree as ET\n"
                     "for e in ET.parse(sys.argv[1]).iter():\n"
                     "    if e.text and e.text.strip(): print(e.text.strip())\n",
                     Quote(Path));
  return RunReader("ogrinfo -ro -al " + Quote(Path));
}

// Column Column of each line after the header.
std::vector<std::string> ColumnOf(const std::string& Csv, std::size_t Column) {
  std::vector<std::string> values;
  std::istringstream in(Csv);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string field;
    for (std::size_t i = 0; i <= Column && std::getline(fields, field, ','); ++i) {
    }
    values.push_back(field);
  }
  return values;
}

struct TCommand {
  std::string Name;
  std::vector<std::string> Args;
  TFormatUse Use;
  std::size_t NameColumn;  // of the sheet number in the CSV listing
};

// Writes every format of the table that holds the command's results and
// reads each back.
void EveryFormatHolds(const TCommand& C) {
  const TRun listing = RunCli(C.Args);
  ASSERT_EQ(listing.Status, 0) << listing.Err;
  const std::vector<std::string> names = ColumnOf(listing.Out, C.NameColumn);
  ASSERT_GE(names.size(), 2u);
  int formats = 0;
  for (const TFormatInfo& f : OutputFormats()) {
    if (!f.Holds(C.Use)) continue;
    ++formats;
    const std::string format(f.Name);
    SCOPED_TRACE(C.Name + " " + format);
    const auto reader = Readers().find(format);
    ASSERT_NE(reader, Readers().end()) << "no reader for " << format;
    const std::string dir = Scratch() + C.Name + "_" + format + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "out" + std::string(f.Extensions.front());
    std::vector<std::string> args = C.Args;
    args.insert(args.end(), {"--format", format, "-o", path});
    const TRun r = RunCli(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    const TReaderRun read = Read(reader->second, path);
    ASSERT_EQ(read.Status, 0) << read.Output;
    if (!reader->second.Drivers.empty()) {
      bool named = false;
      for (const std::string& d : reader->second.Drivers)
        named = named || read.Output.find("using driver `" + d + "'") != std::string::npos;
      EXPECT_TRUE(named) << read.Output.substr(0, 300);
    }
    for (const std::string& name : names) EXPECT_NE(read.Output.find(name), std::string::npos) << name;
    std::filesystem::remove_all(dir);
  }
  EXPECT_GE(formats, 9);
}

// The standard sheets of every command in one plane system (the plane
// formats need a meridian) and in CGCS2000 (KML is WGS 84 degrees).
const std::vector<std::string> kSystem = {"--datum", "cgcs2000", "--central-meridian", "117"};

std::vector<std::string> With(std::vector<std::string> A, const std::vector<std::string>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

}  // namespace

TEST(SheetFormats, SheetsOfARectangle) {
  EveryFormatHolds({"sheets",
                    With({"sheets", "--scale", "1:50000", "--lower-left", "116,39", "--upper-right", "116.5,39.25",
                          "--omit", "39000000,0"},
                         kSystem),
                    TFormatUse::StandardSheets, 0});
}

TEST(SheetFormats, ConvertedNumbers) {
  EveryFormatHolds({"convert", With({"convert", "--to", "new", "--scale", "1:50000", "J-50-5-B", "J-50-6-A"}, kSystem),
                    TFormatUse::StandardSheets, 1});
}

TEST(SheetFormats, LocatedPoints) {
  EveryFormatHolds({"locate", With({"locate", "--scale", "1:50000", "116.2,39.1", "116.7,39.3"}, kSystem),
                    TFormatUse::StandardSheets, 2});
}

TEST(SheetFormats, SheetsOfAnArea) {
  EveryFormatHolds({"area", With({"sheets", "--area", AreaFile(), "--scale", "1:25000"}, kSystem),
                    TFormatUse::StandardSheets, 0});
}

TEST(SheetFormats, GridByStep) {
  EveryFormatHolds({"step", {"grid", "--step", "500,500", "--range", "3000000,500000,3001000,501000"},
                    TFormatUse::PlaneGrid, 0});
}

TEST(SheetFormats, SquareSheets) {
  EveryFormatHolds({"square", {"grid", "--sheet-size", "1:2000", "--range", "3000000,500000,3001000,502000"},
                    TFormatUse::PlaneGrid, 0});
}

// The formats that the driver now threads: big jobs on one thread and on
// five give the same bytes.
TEST(SheetFormats, ThreadedJobsAreByteIdenticalToOneThread) {
  const std::vector<std::string> bigGrid = {"sheets", "--scale", "1:5000", "--lower-left", "114,36", "--upper-right",
                                            "132,40", "--central-meridian", "117"};
  // Three 1:1,000,000 sheets at 1:5,000: 110,592 sheets.
  const std::vector<std::string> bigList = {"convert", "--to", "new", "--scale", "1:5000", "J-50", "J-51",
                                            "J-52", "--central-meridian", "117"};
  const struct {
    std::vector<std::string> Args;
    std::string Format;
  } cases[] = {{bigGrid, "dxf-plane"}, {bigGrid, "svg"}, {bigList, "csv"}, {bigList, "geojson"}, {bigList, "mif-plane"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args[0] + " " + c.Format);
    const TFormatInfo& f = *FormatNamed(c.Format);
    std::vector<std::string> bytes[2];
    for (int t = 0; t < 2; ++t) {
      const std::string base = Scratch() + "threads" + std::to_string(t);
      const std::string path = base + std::string(f.Extensions.front());
      const TRun r = RunCli(With(c.Args, {"--format", c.Format, "--threads", t ? "5" : "1", "-o", path}));
      ASSERT_EQ(r.Status, 0) << r.Err;
      bytes[t].push_back(ReadWhole(path));
      std::filesystem::remove(path);
      if (c.Format == "mif-plane") {
        bytes[t].push_back(ReadWhole(base + ".mid"));
        std::filesystem::remove(base + ".mid");
      }
    }
    for (std::size_t i = 0; i < bytes[0].size(); ++i) {
      EXPECT_GT(bytes[0][i].size(), 1'000'000u);
      EXPECT_TRUE(bytes[0][i] == bytes[1][i]) << "file " << i;
    }
  }
}
