// frames and control-points from the command line: the drawings read back by
// ezdxf, the folder of one file a sheet and its refusals, the names file, the
// control points against project.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "cli/cli_runner.h"
#include "io/external_reader.h"

using namespace varnolix::test;
namespace fs = std::filesystem;

namespace {

std::string Dir() {
  static const std::string dir = [] {
    const std::string d = testing::TempDir() + "frames_cli_" + std::to_string(::getpid()) + "/";
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

constexpr const char* kFacts = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print('audit', len(auditor.errors), len(auditor.fixes))
msp = doc.modelspace()
for e in msp.query('POLYLINE[layer=="内图廓"]'):
    v = list(e.vertices)
    print('corners', ' '.join('%.3f,%.3f' % (p.dxf.location.x, p.dxf.location.y) for p in v[:1]))
for e in msp.query('TEXT'):
    print('text', e.dxf.layer, e.dxf.text)
)PY";

std::string Ezdxf(const std::string& Path) {
  const auto r = RunPython(Dir() + "facts.py", kFacts, Quote(Path));
  EXPECT_EQ(r.Status, 0) << r.Output;
  return r.Output;
}

std::vector<std::string> FilesIn(const std::string& Folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(CliFrames, StandardSheetDrawingHoldsTheProjectedCorners) {
  const std::string out = Dir() + "f.dxf";
  const TRun r = RunCli({"frames", "J50G003040", "--datum", "cgcs2000", "-o", out});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string facts = Ezdxf(out);
  EXPECT_NE(facts.find("audit 0 0\n"), std::string::npos) << facts;
  EXPECT_NE(facts.find("text 注记 J50G003040\n"), std::string::npos);
  EXPECT_NE(facts.find("text 注记 2000国家大地坐标系\n"), std::string::npos);
  // The first vertex of the inner frame is the north-west corner as project
  // gives it, to the millimetre.
  const TRun p = RunCli({"project", "--datum", "cgcs2000", "116.4375,39.916666666666664"});
  ASSERT_EQ(p.Status, 0) << p.Err;
  const std::vector<std::string> f = Fields(Lines(p.Out).at(1));
  const std::size_t at = facts.find("corners ");
  ASSERT_NE(at, std::string::npos);
  const std::string corner = facts.substr(at + 8, facts.find('\n', at) - at - 8);
  const double x = std::stod(corner.substr(0, corner.find(','))), y = std::stod(corner.substr(corner.find(',') + 1));
  EXPECT_NEAR(x, std::stod(f[2]), 0.001);
  EXPECT_NEAR(y, std::stod(f[3]), 0.001);
}

TEST(CliFrames, NeighbourZoneGridOnlyOnSheetsAtTheZoneEdge) {
  // 119°45′ to 120°: the east edge of the 6° zone of 117°; 116°45′ to 117°: its middle.
  const std::string out = Dir() + "edge.dxf";
  const TRun r = RunCli(
      {"frames", "J50E021024", "J50E021012", "--zone", "6", "--datum", "cgcs2000", "--neighbour-grid", "-o", out});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string facts = Ezdxf(out);
  EXPECT_NE(facts.find("audit 0 0\n"), std::string::npos) << facts;
  const auto count = [&](const std::string& What) {
    std::size_t n = 0;
    for (std::size_t at = facts.find(What); at != std::string::npos; at = facts.find(What, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("text 邻带方里网 邻带方里网：中央经线 123°\n"), 1u) << facts;
  EXPECT_GT(count("text 邻带方里网 "), 4u) << facts;
  // Without the option the same sheet has none.
  const TRun plain = RunCli({"frames", "J50E021024", "--zone", "6", "-o", Dir() + "plain.dxf"});
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  EXPECT_EQ(Ezdxf(Dir() + "plain.dxf").find("text 邻带方里网"), std::string::npos);
}

TEST(CliFrames, UrbanSheetsWithNamesNotesAndTheirNeighbours) {
  const std::string names = Dir() + "names.txt";
  std::ofstream(names) << "\xEF\xBB\xBF"
                       << "3597.20-617.25,东关\n3597.40-617.25,北街\n";
  const std::string out = Dir() + "u.dxf";
  const TRun r = RunCli({"frames", "--sheet-size", "1:500", "--sheet-shape", "40x50", "3597.20-617.25", "--names",
                         names, "--note", "任意直角坐标系", "--note", "2026年测", "-o", out});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string facts = Ezdxf(out);
  EXPECT_NE(facts.find("audit 0 0\n"), std::string::npos) << facts;
  EXPECT_NE(facts.find("corners 617250.000,3597400.000\n"), std::string::npos) << facts;
  for (const char* t : {"text 注记 东关\n", "text 注记 3597.20-617.25\n", "text 注记 任意直角坐标系\n",
                        "text 注记 2026年测\n", "text 注记 1:500\n", "text 接图表 北街\n",
                        "text 接图表 3597.40-617.50\n", "text 接图表 3597.00-617.00\n"})
    EXPECT_NE(facts.find(t), std::string::npos) << t << facts;
  EXPECT_EQ(facts.find("北京54坐标系"), std::string::npos) << "the given notes replace the default ones";
}

TEST(CliFrames, OneFileASheetStaysInsideItsFolder) {
  const std::string folder = Dir() + "sheets";
  // A survey code that looks like a path: the files still land in the folder.
  const TRun r = RunCli({"frames", "--from-grid", "--range", "617000,3597000,617400,3597100", "--sheet-size", "1:500",
                         "--numbering", "serial", "--survey-code", "../../x", "--per-sheet", folder});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"_._.._x-1.dxf", "_._.._x-2.dxf"}));
  EXPECT_FALSE(fs::exists(Dir() + "x-1.dxf"));
  const std::string facts = Ezdxf(folder + "/_._.._x-1.dxf");
  EXPECT_NE(facts.find("text 注记 ../../x-1\n"), std::string::npos) << facts;
  EXPECT_NE(facts.find("text 接图表 ../../x-2\n"), std::string::npos) << facts;

  // The folder now holds files: refused without --overwrite, nothing changes.
  const auto before = fs::last_write_time(folder + "/_._.._x-1.dxf");
  const TRun again = RunCli({"frames", "--sheet-size", "1:500", "3597.00-617.00", "--per-sheet", folder});
  EXPECT_EQ(again.Status, 1);
  EXPECT_NE(again.Err.find("已有 2 个文件"), std::string::npos) << again.Err;
  EXPECT_EQ(FilesIn(folder).size(), 2u);
  const TRun over =
      RunCli({"frames", "--sheet-size", "1:500", "3597.00-617.00", "--per-sheet", folder, "--overwrite", "--format", "svg"});
  ASSERT_EQ(over.Status, 0) << over.Err;
  EXPECT_EQ(FilesIn(folder).size(), 3u);
  EXPECT_EQ(fs::last_write_time(folder + "/_._.._x-1.dxf"), before);

  // A link where a sheet's file would go is never written through.
  fs::create_symlink("/dev/null", folder + "/3597.25-617.00.dxf");
  const TRun link = RunCli({"frames", "--sheet-size", "1:500", "3597.25-617.00", "--per-sheet", folder, "--overwrite"});
  EXPECT_EQ(link.Status, 1);
  EXPECT_NE(link.Err.find("不是普通文件"), std::string::npos) << link.Err;
}

TEST(CliFrames, BadInputIsNamedAndNothingIsWritten) {
  const std::string names = Dir() + "bad-names.txt";
  std::ofstream(names) << "J50G003040,海淀\nJ50X003040,某地\n";
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Message;
  };
  const std::string out = Dir() + "never.dxf";
  const std::vector<Case> cases = {
      {{"frames", "J50G003040", "--names", names, "-o", out}, 1, "bad-names.txt 第 2 行：'J50X003040' 不是图幅号"},
      {{"frames", "J50", "--central-meridian", "105", "-o", out}, 1, "超过 6°"},
      {{"frames", "J50G003040", "--note", "\xF0\x9F\x98\x80", "-o", out}, 1, "GBK"},
      {{"frames", "J50G003040", "J50G003041", "-o", Dir() + "two.svg"}, 2, "--per-sheet"},
      {{"frames", "3597.20-617.25", "-o", out}, 1, "--sheet-size"},
      {{"frames", "--sheet-size", "1:500", "3597.30-617.25", "-o", out}, 1, "不是这种分幅的图幅西南角"},
      {{"frames", "J50G003040", "-o", Dir() + "f.pdf"}, 2, "扩展名应为 .dxf 或 .svg"},
      {{"frames", "J50G003040"}, 2, "-o FILE 或 --per-sheet DIR"},
      {{"frames", "--from-grid", "--range", "0,0,1e6,1e6", "--sheet-size", "1:500", "-o", out}, 1, "最多做 10000 幅"},
      {{"frames", "--sheet-size", "1:500", "--sheet-shape", "40x50", "3597.20-617.25", "--neighbour-grid", "-o", out},
       1, "不是标准图幅"},
      {{"frames", "J50", "--zone", "6", "--neighbour-grid", "-o", out}, 1, "1:10万 及更大比例尺"},
      {{"frames", "J50E021024", "--zone", "6", "--central-meridian", "117.5", "--neighbour-grid", "-o", out}, 1,
       "117.5° 不是 6° 带的中央经线"},
  };
  for (const Case& c : cases) {
    const TRun r = RunCli(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Message << ": " << r.Err;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
  }
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(Dir() + "two.svg"));
}

TEST(CliControlPoints, CornersAndGridPointsAgreeWithProject) {
  struct Case {
    std::vector<std::string> Args;
    std::vector<std::string> Projection;  // the options of project
    std::size_t Points;
  };
  const std::vector<Case> cases = {
      // 4 corners and 6 x 5 kilometre points.
      {{"J50G003040", "--datum", "cgcs2000"}, {"--datum", "cgcs2000"}, 4 + 30},
      {{"J-50-5-(24)", "--datum", "xa80", "--zone", "6"}, {"--datum", "xa80", "--zone", "6"}, 4 + 30},
      // 40 x 50 cm at 1:500: 4 x 3 points inside, every 50 m.
      {{"--sheet-size", "1:500", "--sheet-shape", "40x50", "3597.20-617.25", "--central-meridian", "117"},
       {"--central-meridian", "117"}, 4 + 12},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"control-points"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TRun r = RunCli(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 1 + c.Points) << r.Out;
    EXPECT_EQ(lines[0], "图幅号,点名,经度,纬度,X,Y");
    std::vector<std::string> project = {"project"};
    project.insert(project.end(), c.Projection.begin(), c.Projection.end());
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const auto f = Fields(lines[i]);
      project.push_back(f[2] + "," + f[3]);
    }
    const TRun p = RunCli(project);
    ASSERT_EQ(p.Status, 0) << p.Err;
    const auto projected = Lines(p.Out);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const auto f = Fields(lines[i]), g = Fields(projected.at(i));
      // project writes the zone prefix when a meridian is given.
      const double prefix = c.Projection.size() == 2 && c.Projection[0] == "--central-meridian" ? 39e6 : 0;
      EXPECT_NEAR(std::stod(f[4]) + prefix, std::stod(g[2]), 0.001) << lines[i];
      EXPECT_NEAR(std::stod(f[5]), std::stod(g[3]), 0.001) << lines[i];
    }
  }
  const std::string points = Dir() + "gcp.points";
  const TRun gcp = RunCli({"control-points", "J50G003040", "-o", points});
  ASSERT_EQ(gcp.Status, 0) << gcp.Err;
  const auto lines = Lines(ReadWhole(points));
  EXPECT_EQ(lines.at(0), "mapX,mapY,pixelX,pixelY,enable");
  EXPECT_EQ(Fields(lines.at(1)).at(2), "0");  // the north-west corner is the origin of the scan
  EXPECT_EQ(Fields(lines.at(1)).at(4), "1");
  const TRun urban = RunCli({"control-points", "--sheet-size", "1:500", "3597.00-617.00"});
  EXPECT_EQ(urban.Status, 2);
  EXPECT_NE(urban.Err.find("--central-meridian"), std::string::npos) << urban.Err;
}
