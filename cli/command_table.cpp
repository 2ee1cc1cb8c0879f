#include "cli/command_table.h"

#include <algorithm>

#include "cli/commands.h"
#include "cli/encodings.h"
#include "cli/formats.h"
#include "cli/transform_commands.h"
#include "core/datum.h"
#include "core/scales.h"

namespace varnolix::cli {

namespace {

using enum TValueKind;

// ---- the options ------------------------------------------------------------
// Each option once, with the help text most commands show; a command that
// says more about it gives its own text (WithHelp).

TOption WithHelp(TOption Option, std::string Help) {
  Option.Help = std::move(Help);
  return Option;
}

TOption Hidden(TOption Option) { return WithHelp(std::move(Option), ""); }

std::vector<std::string> ScaleChoices() {
  std::vector<std::string> v;
  for (const TScale& s : kScales) v.emplace_back(s.Ratio);
  for (const TScale& s : kScales)
    if (s.Caption != s.Ratio) v.emplace_back(s.Caption);
  for (int i = 0; i < kScaleCount; ++i) v.push_back(std::to_string(i));
  return v;
}

std::vector<std::string> DatumChoices(bool Transform) {
  std::vector<std::string> v;
  for (const TDatumInfo& d : kDatums) v.emplace_back(d.Key);
  v.emplace_back("2000");
  if (Transform) v.emplace_back("wgs84");
  return v;
}

std::vector<std::string> EncodingValues() {
  std::vector<std::string> v;
  for (const TEncodingChoice& c : EncodingChoices())
    for (const std::string_view e : c.Values)
      if (std::find(v.begin(), v.end(), e) == v.end()) v.emplace_back(e);
  return v;
}

const TOption kHelp{"--help", "", "", Flag, {}};
const TOption kShortHelp{"-h", "", "", Flag, {}};

TOption Scale() {
  return {"--scale", "S",
          "比例尺：1:1000000 … 1:5000、1:1万 这样的名称或序号 0 到 7（默认 1:10000）；\n"
          "新标准还有 1:2000、1:1000、1:500（序号 8 到 10）",
          Choices, ScaleChoices()};
}
TOption Standard() { return {"--standard", "new|old", "新或旧图幅号标准（默认 new）", Choices, {"new", "old"}}; }
TOption Datum() {
  return {"--datum", "D",
          "坐标系：bj54（北京54）、xa80（西安80）或 cgcs2000（2000国家大地坐标系，也可写 2000）；默认 bj54", Choices,
          DatumChoices(false)};
}
TOption Zone() { return {"--zone", "3|6", "3度或6度分带（默认 3）", Choices, {"3", "6"}}; }
TOption CentralMeridian() { return {"--central-meridian", "DEG", "中央经度（默认 0，即按各点所在的带）", Text, {}}; }
TOption Omit() { return {"--omit", "X,Y", "省略坐标大数（默认 0,0）", Text, {}}; }
TOption MaxSheets() { return {"--max-sheets", "N", "图幅数上限（默认 100000000）", Text, {}}; }
TOption Threads() { return {"--threads", "N", "线程数（默认全部处理器核心；1 为单线程）", Text, {}}; }
TOption Output() { return {"-o", "FILE", "输出文件（默认标准输出）", File, {}}; }
TOption Encoding() {
  return {"--encoding", "E",
          "csv 的编码：utf-8（默认）、utf-8-bom 或 gbk；中文 Excel 能直接打开后两种；\n"
          "shp 的属性表：gbk（默认，附 .cpg）或 utf-8",
          Choices, EncodingValues()};
}
TOption Geometry() {
  return {"--geometry", "G",
          "shp、gpkg、fgb、tab 的多边形：degrees（默认，经纬度范围）或 plane（四个角点的\n"
          "平面坐标，须给出 --central-meridian；坐标系为该带的投影坐标系）",
          Choices, {"degrees", "plane"}};
}
TOption KmlParams() {
  return {"--params", "FILE",
          "kml：从北京54、西安80 换算到 2000国家大地坐标系的七参数文件（solve -o 保存的）。\n"
          "kml 是 WGS 84 经纬度；2000国家大地坐标系与 WGS 84 相差厘米级，直接写出，\n"
          "北京54、西安80 相差可达百米，须给出 --params",
          File, {}};
}
TOption ProgressOn() { return {"--progress", "", "总是显示进度行（在标准错误上）", Flag, {}}; }
TOption ProgressOff() {
  return {"--no-progress", "", "不显示进度行（默认只在标准错误是终端、工作量大时显示）", Flag, {}};
}
TOption Convention() {
  return {"--convention", "C", "七参数的旋转约定：position_vector（默认）或 coordinate_frame", Choices,
          {"position_vector", "coordinate_frame"}};
}
TOption Plane(std::string Help) { return {"--plane", "", std::move(Help), Flag, {}}; }
TOption FromDatum(std::string Help) { return {"--from", "DATUM", std::move(Help), Choices, DatumChoices(true)}; }
TOption ToDatum(std::string Help) { return {"--to", "DATUM", std::move(Help), Choices, DatumChoices(true)}; }

TOption Axis(std::string Help) { return {"--axis", "ne|en", std::move(Help), Choices, {"ne", "en"}}; }
const char* const kAxisReadHelp =
    "平面坐标的顺序：ne 北坐标 X 在前、东坐标 Y 在后（测量习惯），\n"
    "en 东坐标在前、北坐标在后（GIS 习惯）。不给时按数值判定（北坐标 1800000～6000000，\n"
    "东坐标小于 1000000 或为带号合于中央经度的 8 位数），并在标准错误上说明；\n"
    "无法判定时拒绝并要求 --axis。输出的平面坐标与输入同序：\n"
    "en 的列名为 X,Y（X 东），ne 的列名为 X(北),Y(东)";
TOption RotationUnit(std::string Help) {
  return {"--rotation-unit", "U", std::move(Help), Choices, {"sec", "rad"}};
}
TOption ScaleUnit(std::string Help) { return {"--scale-unit", "U", std::move(Help), Choices, {"ppm", "factor"}}; }
// The urban sheets of grid --sheet-size, which frames and control-points
// take too.
TOption SheetSize() {
  return {"--sheet-size", "S",
                             "正方形分幅：1:5000（2 km）、1:2000（1 km）、1:1000（500 m）、1:500（250 m），\n"
                             "范围向外扩到整幅，按西南角坐标公里数编号，北坐标在前（如 3598.0-617.5），\n"
                             "负的东坐标写在括号里（如 3598.0-(-1.0)）；\n"
                             "X 为东坐标，Y 为北坐标；不能与 --step、--start、--naming、--pattern 同用",
                             Choices, {"1:5000", "1:2000", "1:1000", "1:500"}};
}
TOption SheetShape() {
  return {"--sheet-shape", "50x50|40x50",
                             "1:2000、1:1000、1:500 的图幅：50×50 cm 正方形（默认）或\n"
                             "40×50 cm 矩形（南北 40 cm、东西 50 cm）；1:5000 只有 40×40 cm",
                             Choices, {"50x50", "40x50", "40x40"}};
}
TOption Numbering() {
  return {"--numbering", "sw-km|serial|row-column|base-5000",
                             "编号方式：西南角坐标公里数（默认）、\n"
                             "流水编号（从左到右、从上到下，测区代号-序号）、行列编号（行号 A、B…\n"
                             "从上到下，列号 1、2…从左到右，先行后列，如 B-3）、以 1:5000 图号\n"
                             "加 Ⅰ～Ⅳ（如 3596-616-Ⅱ-Ⅲ，只用于正方形图幅）",
                             Choices, {"sw-km", "serial", "row-column", "base-5000"}};
}
TOption SurveyCode() { return {"--survey-code", "XX", "流水编号前的测区代号（只用于 --numbering serial）", Text, {}}; }
TOption ZonePrefix() {
  return {"--zone-prefix", "keep|drop", "按坐标编号时保留或去掉东坐标的带号（默认 drop；\n"
                             "只有 1000 km 及以上的东坐标带有带号）",
                             Choices, {"keep", "drop"}};
}

// ---- groups of entries ------------------------------------------------------

using TEntries = std::vector<THelpEntry>;

THelpEntry Entry(TOption Option) { return {std::move(Option), ""}; }
THelpEntry Note(std::string Text) { return {TOption{}, std::move(Text)}; }

TEntries Join(std::initializer_list<TEntries> Groups) {
  TEntries all;
  for (const TEntries& g : Groups) all.insert(all.end(), g.begin(), g.end());
  return all;
}

// --format and -o of a command that writes results of Use, from the format
// table.
TEntries FormatEntries(TFormatUse Use) {
  std::string needsFile;
  std::vector<std::string> names;
  for (const TFormatInfo& f : OutputFormats()) {
    if (std::find(f.Uses.begin(), f.Uses.end(), Use) == f.Uses.end()) continue;
    names.emplace_back(f.Name);
    if (f.NeedsFile) needsFile += (needsFile.empty() ? "" : "、") + std::string(f.Name);
  }
  return {Entry({"--format", "F", FormatList(Use) + "（默认按 -o 文件的扩展名，否则 csv；与扩展名不符是用法错误）",
                 Choices, names}),
          Entry(WithHelp(Output(), "输出文件（默认标准输出；" + needsFile + " 必须给出）"))};
}

// What every command that writes standard sheets or a grid into a file
// takes besides the format.
TEntries OutputEntries() {
  return {Entry(Encoding()), Entry(Geometry()), Entry(KmlParams()), Entry(ProgressOn()), Entry(ProgressOff())};
}

TOption CsvOnlyEncoding() {
  return WithHelp(Encoding(), "CSV 的编码：utf-8（默认）、utf-8-bom 或 gbk；中文 Excel 能直接打开后两种");
}

// The options of a command that writes a plain table (points, numbers): CSV
// only.
TEntries TableOutputEntries() { return {Entry(CsvOnlyEncoding()), Entry(ProgressOn()), Entry(ProgressOff())}; }

TEntries SheetEntries() {
  return {Entry(Scale()),     Entry(Standard()),  Entry(Datum()),
          Entry(Zone()),      Entry(CentralMeridian()), Entry(Omit()),
          Entry(MaxSheets()), Entry(Threads()),
          Note("角度可写成十进制度（116.473611）或 度:分:秒（116:28:25.5）。\n")};
}

// The help of a standard-sheet command: its own options, the format, the
// output and the sheet options.
TOption SheetAreaColumn() {
  return {"--sheet-area", "",
          "csv、xls、xlsx 的每行末尾、mif、shp、gpkg、fgb、kml、tab 的属性加 图幅理论面积\n"
          "（图幅在本坐标系椭球面上的面积，平方米）",
          Flag, {}};
}

// A local Gauss-Krüger system in place of --zone and --central-meridian.
TEntries LocalEntries() {
  return {Entry({"--local", "FILE",
                 "地方（独立）坐标系文件：key = value 文本（GBK 或带 BOM 的 UTF-8）：datum、\n"
                 "central-meridian、height（投影面高程，米）或 scale-factor、false-northing、\n"
                 "false-easting（米）、name；代替 --zone 和 --central-meridian",
                 File, {}}),
          Entry({"--local-meridian", "DEG", "或直接给出地方坐标系：中央经线（度或 度:分:秒）", Text, {}}),
          Entry({"--local-height", "M", "投影面高程（米），比例因子为 (R+H)/R，R 为椭球平均半径 (2a+b)/3", Text, {}}),
          Entry({"--local-scale", "K", "或直接给出中央经线上的比例因子（默认 1）", Text, {}}),
          Entry({"--false-northing", "M", "北坐标加常数（米，默认 0）", Text, {}}),
          Entry({"--false-easting", "M", "东坐标加常数（米，默认 500000）", Text, {}})};
}

TEntries StandardSheetEntries(TEntries Own) {
  return Join({Own, FormatEntries(TFormatUse::StandardSheets), OutputEntries(), {Entry(SheetAreaColumn())},
               SheetEntries(),
               {Note("图幅四角的平面坐标也可在地方坐标系中计算（--local 等，同 project；代替 --zone 和\n"
                     "--central-meridian）：X1…Y4、平面 MIF 和 --geometry plane 的多边形都在地方坐标系中。\n")},
               LocalEntries()});
}

const char* const kAxisRangeHelp =
    "--range（和 --step）的坐标顺序：en 东坐标在前（默认，MINX,MINY,MAXX,MAXY，X 东），\n"
    "ne 北坐标在前（测量习惯，最小北坐标,最小东坐标,最大北坐标,最大东坐标）；\n"
    "不给时总是东坐标在前，不按数值判定";

TEntries ProjectionEntries(TOption AxisOption) {
  return Join({{Entry(Datum()), Entry(Zone()), Entry(WithHelp(CentralMeridian(), "中央经度")), Entry(Output()),
                Entry(Threads()), Entry(std::move(AxisOption))},
               LocalEntries(),
               {Note("从标准输入读点时边读边写：遇到有误的行即停止并给出行号，此前各点已经写出。\n")},
               TableOutputEntries()});
}

// The sheets of frames and control-points: numbers, a file of them, or a
// grid of urban sheets.
TEntries SheetSourceEntries() {
  return {Note("图幅：命令行上的图幅号、--input FILE 的各行（每行一个图幅号），或 --from-grid 与 grid 的选项\n"
               "（--range、--sheet-size、--sheet-shape、--numbering、--survey-code、--zone-prefix）给出的图幅。\n"
               "标准图幅号（两种标准、各种比例尺）直接可用；城市大比例尺图幅的西南角坐标编号（如 3597.20-617.25）\n"
               "要同时给出 --sheet-size（和 --sheet-shape）；流水、行列和 1:5000 图号编号的图幅用 --from-grid。\n"),
          Entry({"--input", "FILE", "图幅号文件", File, {}}),
          Entry({"--from-grid", "", "图幅为 --range 上 grid --sheet-size 的各幅（一次最多 10000 幅）", Flag, {}}),
          Entry({"--range", "MINX,MINY,MAXX,MAXY", "--from-grid 的坐标范围", Text, {}}),
          Entry(Axis(kAxisRangeHelp)),
          Entry(WithHelp(SheetSize(), "城市图幅的比例尺：1:5000、1:2000、1:1000、1:500（同 grid --sheet-size）")),
          Entry(SheetShape()), Entry(Numbering()), Entry(SurveyCode()), Entry(ZonePrefix()),
          Entry(Datum()), Entry(Zone()),
          Entry(WithHelp(CentralMeridian(), "中央经度（默认取图幅中心所在带的中央经线，东坐标不加带号）"))};
}

const char* const kDatumNote =
    "坐标系 DATUM：bj54（北京54）、xa80（西安80）、cgcs2000（2000国家大地坐标系，也可写 2000）；\n"
    "wgs84 在这里按 CGCS2000 处理（两者相差在分米级以内，低于由旧坐标系公共点求得的参数所能分辨的程度）。\n";

const char* const kModelNote =
    "七参数（布尔沙-沃尔夫）在地心直角坐标之间：X' = T + (1 + s)(I + R)X，R 为小角度旋转矩阵；\n"
    "  平移 dx、dy、dz（米），旋转 rx、ry、rz（秒或弧度），尺度 s（ppm 或比例因子）。旋转约定默认 position_vector\n"
    "  （EPSG 9606，点绕轴逆时针转为正）；coordinate_frame（EPSG 9607）的三个旋转符号相反。\n"
    "四参数（平面相似变换）在高斯-克吕格平面坐标之间：X 东坐标、Y 北坐标，\n"
    "  X' = dx + (1 + s)(X cos a - Y sin a)，Y' = dy + (1 + s)(X sin a + Y cos a)；\n"
    "  平移 dx、dy（米），旋转 a（秒，逆时针为正），尺度 s（ppm）。参数只适用于求解时的投影带和中央经度。\n";

// The area file's layer, filter and buffer, for sheets and grid.
TOption AreaLayer() { return {"--layer", "NAME", "范围文件的图层（默认第一个）", Text, {}}; }
TOption AreaWhere() {
  return {"--where", "SQL", "要素的属性筛选条件（交给 GDAL 作属性筛选；默认全部要素）", Text, {}};
}
TOption AreaBuffer() {
  return {"--buffer", "METRES", "先把范围在地面上加宽这么多米（线、点也成为面）", Text, {}};
}

std::vector<TCommand> BuildCommands() {
  std::vector<TCommand> c;
  c.push_back({"sheets", "列出覆盖经纬度范围的标准图幅",
               "用法：varnolix-cli sheets --lower-left LON,LAT --upper-right LON,LAT [选项]\n"
               "      varnolix-cli sheets --area FILE [--layer NAME] [--where SQL] [--buffer METRES] [选项]\n"
               "列出覆盖经纬度范围或范围文件的标准图幅：图幅号、经纬度范围和四个角点的高斯-克吕格坐标。\n"
               "范围文件的坐标系由文件决定：本次坐标系的经纬度或高斯-克吕格平面（任一带，有无带号）；\n"
               "WGS 84 按 2000国家大地坐标系处理；别的坐标系须用 --params 给出到本次坐标系的七参数。\n",
               StandardSheetEntries({Entry({"--lower-left", "LON,LAT", "左下角经纬度", Text, {}}),
                                     Entry({"--upper-right", "LON,LAT", "右上角经纬度", Text, {}}),
                                     Entry({"--area", "FILE",
                                            "范围文件（代替经纬度范围）：面、线或点图层，shp、gpkg、fgb、geojson、kml、\n"
                                            "mif/tab、dxf（闭合多段线为面）或带 WKT 列的 csv；列出内部与范围相交的图幅，\n"
                                            "每幅加 位置（内图幅/边界图幅）、图幅理论面积、范围内面积（平方米）",
                                            File, {}}),
                                     Entry(AreaLayer()), Entry(AreaWhere()), Entry(AreaBuffer()),
                                     Entry({"--area-crs", "CRS",
                                            "范围文件没有坐标系（或经纬度没有大地基准，如 MIF 的 datum 0）时：EPSG 代码（如 EPSG:4549），或 plane（本次坐标系、\n"
                                            "--central-meridian 的高斯-克吕格平面）",
                                            Text, {}}),
                                     Entry({"--clip", "", "shp、gpkg、fgb、kml：边界图幅的几何为范围在图幅内的部分", Flag, {}})}),
               {},
               RunSheets});
  c.push_back({"grid", "独立坐标系的图幅",
               "用法：varnolix-cli grid --range MINX,MINY,MAXX,MAXY --step X,Y [选项]\n"
               "      varnolix-cli grid --range MINX,MINY,MAXX,MAXY --sheet-size S [--sheet-shape 50x50|40x50]\n"
               "                        [--numbering sw-km|serial|row-column|base-5000] [--survey-code XX]\n"
               "                        [--zone-prefix keep|drop] [选项]\n"
               "      varnolix-cli grid --area FILE [--range …] (--step X,Y | --sheet-size S …) [选项]\n"
               "用等大的图幅覆盖独立坐标系中的矩形，并按格式为每幅命名。\n"
               "有 --area 时只列出与范围文件相交的图幅（流水编号只数这些），每幅加 位置、图幅理论面积、\n"
               "范围内面积；范围文件取到网格的平面：网格中央经线（--central-meridian，或 --range 东坐标的带号\n"
               "与 --zone）上的平面文件原样使用，经纬度文件投影到该中央经线；没有坐标系的文件用\n"
               "--area-crs plane 表示其坐标就是网格的坐标。知道中央经线时面积为椭球面积，否则为平面面积。\n",
               Join({{Entry({"--range", "MINX,MINY,MAXX,MAXY", "坐标范围", Text, {}}),
                      Entry({"--step", "X,Y", "图幅在 X、Y 方向的大小", Text, {}}),
                      Entry(Axis(kAxisRangeHelp)),
                      Entry({"--start", "ROW,COL", "起始行号、列号（默认 1,1，只用于 rowcol）", Text, {}}),
                      Entry({"--naming", "rowcol|coords", "按行列号或按坐标命名（默认 rowcol）", Choices,
                             {"rowcol", "coords"}}),
                      Entry({"--pattern", "TEXT", "编号格式（默认 rowcol 为 [ROW]+[COL]，coords 为 [Y]-[X]）", Text, {}}),
                      Entry(SheetSize()), Entry(SheetShape()), Entry(Numbering()), Entry(SurveyCode()),
                      Entry(ZonePrefix()),
                      Entry(MaxSheets()),
                      Entry({"--area", "FILE",
                             "范围文件（面、线或点图层，格式同 sheets --area）：只列出与它相交的图幅；\n"
                             "--range 可省（省略时为范围文件所覆盖的图幅）",
                             File, {}}),
                      Entry(AreaLayer()), Entry(AreaWhere()), Entry(AreaBuffer()),
                      Entry({"--area-crs", "CRS",
                             "范围文件没有坐标系或没有大地基准时：EPSG 代码，或 plane（坐标即网格的平面坐标）", Text, {}})},
                     // No kml among the grid's formats (no --params), and plane polygons only.
                     FormatEntries(TFormatUse::PlaneGrid),
                     {Entry(Encoding()),
                      Entry(WithHelp(Geometry(), "shp、gpkg、fgb 的多边形：独立坐标系的图幅只有 plane（平面坐标）")),
                      Entry(ProgressOn()), Entry(ProgressOff()),
                      Note("网格的坐标是某个地方坐标系的平面坐标时，用 --local（或 --local-meridian 等，同 project）\n"
                           "说明它：shp、gpkg、fgb 带上这个坐标系（横轴墨卡托），否则不带坐标系。\n")},
                     LocalEntries()}),
               // The datum and zone name the coordinate system of GIS files.
               {Hidden(Scale()), Hidden(Standard()), Hidden(Datum()), Hidden(Zone()), Hidden(CentralMeridian()),
                Hidden(Omit()), Hidden(Threads())},
               RunGrid});
  c.push_back({"convert", "新旧图幅号互相转换",
               "用法：varnolix-cli convert --to new|old [选项] [图幅号 ...]\n"
               "把图幅号转换为另一种标准在 --scale 比例尺下的图幅号（默认 1:10000）。\n"
               "没有给出图幅号时，读取 --input 文件（GBK 或 UTF-8 文本，每行一个图幅号，# 开头的行为注释）或标准输入的各行。\n",
               StandardSheetEntries({Entry({"--to", "new|old", "旧-->新 或 新-->旧", Choices, {"new", "old"}}),
                                     Entry({"--input", "FILE", "图幅号文件", File, {}})}),
               {},
               RunConvert});
  c.push_back({"locate", "求各点所在的图幅",
               "用法：varnolix-cli locate [选项] [LON,LAT ...]\n"
               "找出每个点所在的图幅。没有给出点时，读取 --input 点文件（首行 1 为度.分秒、2 为十进制度）\n"
               "或标准输入的各行（每行 LON,LAT）。\n",
               StandardSheetEntries(
                   {Entry({"--input", "FILE",
                           "点文件；.csv、.xlsx、.xls、.ods 为点表：首行为表头，每行一个点，结果为原表各行\n"
                           "加上每个比例尺一列 图幅号(比例尺)；csv 写成 csv（原编码），.xlsx 写回 .xlsx\n"
                           "（-o 必须给出，其他工作表原样保留），.xls 写回 .xls、.ods 写回 .ods（-o 必须给出，\n"
                           "各工作表的值重新写出，格式和公式不保留；数与文字混在一列时按文字写出），\n"
                           "或都写成 -o 的 .csv；-o 不能是输入文件本身",
                           File, {}}),
                    Entry({"--sheet", "NAME", "点表所在的工作表（默认第一个）", Text, {}}),
                    Entry({"--columns", "NAME,LON,LAT",
                           "点名、经度、纬度所在的列（表头文字或列字母，如 A,C,D；点名可省）；\n"
                           "默认找表头 点名/名称、经度、纬度（--plane 时为 X、Y）。经纬度可为十进制度、\n"
                           "度:分:秒 或 112°18′37.6″ 这样的文字",
                           Text, {}}),
                    Entry(Plane("点表中是平面坐标（米，需要 --central-meridian，顺序见 --axis）")),
                    Entry(Axis(kAxisReadHelp)),
                    Note("点表时 --scale 可列出几个比例尺：--scale 1:10000,1:2000。\n")}),
               {},
               RunLocate});
  c.push_back({"parse", "图幅号的标准和经纬度范围",
               "用法：varnolix-cli parse [-o FILE] 图幅号 ...\n"
               "给出每个图幅号的标准（old 或 new）和经纬度范围。\n",
               Join({{Entry(Output()),
                      Entry(WithHelp(SheetAreaColumn(), "每行末尾加 图幅理论面积（图幅在本坐标系椭球面上的面积，平方米）")),
                      Entry(WithHelp(Datum(), "--sheet-area 的椭球：bj54（默认）、xa80 或 cgcs2000"))},
                     TableOutputEntries()}),
               {},
               RunParse});
  c.push_back({"project", "经纬度投影为高斯-克吕格平面坐标",
               "用法：varnolix-cli project [选项] [LON,LAT ...]\n"
               "把经纬度投影为高斯-克吕格平面坐标（X 为东坐标，含假东和带号；Y 为北坐标）。\n"
               "没有给出点时，从标准输入每行读一个点。中央经度为 0（默认）时，各点投影到所在带的中央经线，不加带号。\n"
               "角度可写成十进制度或 度:分:秒。\n",
               ProjectionEntries(Axis("输出的平面坐标顺序：en 东坐标在前（默认，列名 X,Y），\n"
                                      "ne 北坐标 X 在前（测量习惯，列名 X(北),Y(东)）")),
               {},
               RunProject});
  c.push_back({"unproject", "高斯-克吕格平面坐标反算经纬度",
               "用法：varnolix-cli unproject --central-meridian DEG [选项] [点 ...]\n"
               "把高斯-克吕格平面坐标（米）反算为经纬度，是 project 的精确反算。点为两个数：\n"
               "东坐标,北坐标 或 北坐标 X,东坐标 Y（测量习惯），顺序见 --axis。\n"
               "东坐标小于 1000000 米时没有带号；否则须带有 project 对同一中央经度和分带写出的带号，\n"
               "别的带号被拒绝。输出 X,Y,经度,纬度（算出的十进制度），X、Y 与输入同序。\n"
               "没有给出点时，从标准输入每行读一个点。\n",
               ProjectionEntries(Axis(kAxisReadHelp)),
               {},
               RunUnproject});
  c.push_back({"rezone", "换带：平面坐标换到另一个投影带或地方坐标系",
               "用法：varnolix-cli rezone --datum D --from-zone 3|6 --from-central-meridian L\n"
               "                          --to-zone 3|6 [--to-central-meridian L] [选项] [X,Y ...]\n"
               "换带：把平面坐标从一个投影带（或地方坐标系）换到同一坐标系的另一个带：3° 与 6° 互换、\n"
               "换到相邻带或任一中央经线。先按源带精确反算经纬度，再按目标带正算。带号的读写与 project、\n"
               "unproject 相同：给出 --to-central-meridian 时输出带号，不给时各点换到所在的目标带（不加带号）。\n"
               "点来自参数、--input 文件（每行一个点，GBK 或带 BOM 的 UTF-8，# 开头的行和空行跳过，\n"
               "首行可为表头）或标准输入。输出 X,Y,X',Y'，与输入同序。\n",
               Join({{Entry(Datum()),
                      Entry({"--from-zone", "3|6", "源带宽（默认 3）", Choices, {"3", "6"}}),
                      Entry({"--from-central-meridian", "L", "源中央经度（必须给出，或用 --from-local）", Text, {}}),
                      Entry({"--from-local", "FILE", "或：源为地方坐标系文件（见 unproject --local）", File, {}}),
                      Entry({"--to-zone", "3|6", "目标带宽（默认同源带宽）", Choices, {"3", "6"}}),
                      Entry({"--to-central-meridian", "L", "目标中央经度（默认各点所在的目标带，不加带号）", Text, {}}),
                      Entry({"--to-local", "FILE", "或：目标为地方坐标系文件", File, {}}),
                      Entry(Axis(kAxisReadHelp)),
                      Entry({"--input", "FILE", "从文件读点", File, {}}),
                      Entry(WithHelp(Output(), "输出文件（默认标准输出），CSV")),
                      Entry(Threads())},
                     TableOutputEntries()}),
               {},
               RunRezone});
  c.push_back({"neighbours", "图幅周围的八个图幅（接图表）",
               "用法：varnolix-cli neighbours [--table] [-o FILE] 图幅号 ...\n"
               "列出每个图幅周围的八个图幅（接图表），新旧标准、各种比例尺都可以，跨越 1:100万 等上级图幅的边界。\n"
               "每行：图幅号,方位,邻幅号；方位依次为 北、东北、东、东南、南、西南、西、西北。\n"
               "图幅网之外（赤道以南、北极以北、180° 经线以外，1:100万 以外的比例尺在 0° 经线以西）的邻幅留空，\n"
               "并在标准错误上说明。\n",
               {Entry({"--table", "",
                       "每个图幅输出 3 行 3 列的接图表（西北 北 东北 / 西 本幅 东 / 西南 南 东南），\n"
                       "图幅之间空一行",
                       Flag, {}}),
                Entry(Output()),
                Entry(CsvOnlyEncoding())},
               {},
               RunNeighbours});
  c.push_back({"frames", "图廓整饰：内外图廓、方里网、接图表和注记，DXF 或 SVG",
               "用法：varnolix-cli frames 图幅号 ... | --input FILE | --from-grid --range … --sheet-size S …\n"
               "                         (-o OUT.dxf | -o OUT.svg | --per-sheet DIR) [选项]\n"
               "为每个图幅做图廓整饰：内图廓（经纬线按图上 0.1 mm 加密）、外图廓、方里网及其注记、\n"
               "图廓角点经纬度、图名、图号、接图表（八个邻幅）、比例尺和附注。\n"
               "标准图幅另有分度带（整分黑白相间）；--neighbour-grid 时，靠近投影带边缘的图幅另画邻带方里网。\n"
               "DXF 为 R12、以带内平面坐标（米）绘制，图层 内图廓、外图廓、方里网、注记、接图表、分度带、\n"
               "邻带方里网，文字为 GBK；\n"
               "SVG 为实际纸张大小（毫米），一个文件一幅。先检查全部输入，有误时什么也不写。\n",
               Join({SheetSourceEntries(),
                     {Entry(WithHelp(Output(), "输出文件：.dxf（所有图幅在一张图中）或 .svg（只一幅）")),
                      Entry({"--per-sheet", "DIR", "每幅一个文件，放入文件夹 DIR，文件名为图幅号", File, {}}),
                      Entry({"--format", "dxf|svg", "输出格式（默认由 -o 的扩展名定，--per-sheet 默认 dxf）", Choices,
                             {"dxf", "svg"}}),
                      Entry({"--names", "FILE", "图名文件，每行 图幅号,图名（GBK 或 UTF-8）", File, {}}),
                      Entry({"--note", "TEXT",
                             "图廓下的附注，可给多次，每次一行；默认为坐标系、1985国家高程基准和分带", Text, {}}),
                      Entry({"--neighbour-grid", "",
                             "邻带方里网：离投影带边缘 30′（6° 带）或 15′（3° 带）以内的标准图幅，在内外图廓间\n"
                             "画出相邻投影带的方里网短线和注记；只用于 1:10万 及更大比例尺的标准图幅",
                             Flag, {}}),
                      Entry({"--overwrite", "", "DIR 中已有其他文件时照样写入（同名的图幅文件被替换）", Flag, {}})}}),
               {},
               RunFrames});
  c.push_back({"control-points", "图廓角点和方里网交点的经纬度与平面坐标，供扫描图配准",
               "用法：varnolix-cli control-points 图幅号 ... | --input FILE | --from-grid … [选项]\n"
               "每个图幅的四个图廓角点和图内每个方里网交点的经纬度和平面坐标，用于扫描图的配准。\n"
               "CSV 的列为：图幅号,点名,经度,纬度,X,Y（点名 西北角、东北角、东南角、西南角，\n"
               "交点为 北坐标-东坐标 的公里数）；给出 --params 时再加转换后的坐标。\n",
               Join({SheetSourceEntries(),
                     {Entry({"--params", "FILE",
                             "solve -o 保存的参数文件：七参数加 目标经度,目标纬度,目标X,目标Y，四参数加 目标X,目标Y",
                             File, {}}),
                      Entry({"--format", "csv|points",
                             "CSV（默认），或 GDAL/QGIS 配准用的 .points 表（mapX,mapY,pixelX,pixelY,enable）：\n"
                             "mapX、mapY 为平面坐标，pixelX、pixelY 为按 --dpi 扫描时点在图纸上离内图廓\n"
                             "西北角的像素位置（向下为负），供配准时调整",
                             Choices, {"csv", "points"}}),
                      Entry({"--dpi", "N", ".points 表的扫描分辨率（默认 300）", Text, {}}),
                      Entry(WithHelp(Output(), "输出文件（默认标准输出；.points 扩展名即 points 格式）"))}}),
               {},
               RunControlPoints});
  c.push_back({"solve", "由公共点求七参数或四参数（坐标转换参数）",
               "用法：varnolix-cli solve --model seven|four --from DATUM --to DATUM --points FILE [选项]\n"
               "由两个坐标系中都已知的公共点，按最小二乘求七参数或四参数，列出各点残差和单位权中误差，\n"
               "并指出残差超过 3 倍单位权中误差的点。七参数至少 3 个点，四参数至少 2 个点；\n"
               "点数不足、点位重合、七参数的点在一条直线上时拒绝求解并说明原因。\n",
               {Entry({"--model", "seven|four", "七参数或四参数", Choices, {"seven", "four"}}),
                Entry(FromDatum("源坐标系")),
                Entry(ToDatum("目标坐标系")),
                Entry({"--points", "FILE",
                       "公共点文件（GBK 或 UTF-8 文本）：每行 点名,源坐标,目标坐标，\n"
                       "逗号或空白分隔；经纬度为 经度,纬度（十进制度或 度:分:秒），平面坐标为\n"
                       "两个数（米，顺序见 --axis）；可在每个坐标后加大地高（全部点都有或都没有）；\n"
                       "# 开头的行和空行跳过，首行可为表头",
                       File, {}}),
                Entry(Plane("公共点是平面坐标（默认经纬度）")),
                Entry(Convention()),
                Entry(Zone()),
                Entry(WithHelp(CentralMeridian(),
                               "中央经度：平面坐标求七参数时必须给出；经纬度求四参数时用于投影\n"
                               "（默认 0，即各点所在带的中央经线，这时公共点必须在同一带内）")),
                Entry(WithHelp(Output(), "把参数保存为参数文件，供 transform --params 使用")),
                Entry({"--from-local", "FILE",
                       "平面坐标求七参数时，源坐标所在的地方坐标系文件（格式见 unproject --local；\n"
                       "其 datum 须是源坐标系），代替 --zone 和 --central-meridian",
                       File, {}}),
                Entry({"--to-local", "FILE", "同上，目标坐标所在的地方坐标系文件（datum 须是目标坐标系）", File, {}}),
                Entry(RotationUnit("参数文件中旋转的单位：sec 秒（默认）或 rad 弧度（报告总是用秒）")),
                Entry(ScaleUnit("参数文件中尺度的单位：ppm（默认）或 factor 比例因子")),
                Entry(Axis(kAxisReadHelp)),
                Note(kDatumNote),
                Note(kModelNote)},
               {},
               RunSolve});
  c.push_back({"transform", "用七参数、三参数或四参数把点转换到另一个坐标系",
               "用法：varnolix-cli transform --from DATUM --to DATUM (--seven … | --three … | --four … | --params FILE)\n"
               "                             [--then FILE] [选项] [点 ...]\n"
               "      varnolix-cli transform … --check FILE\n"
               "把点从一个坐标系转换到另一个坐标系。没有给出点时，从标准输入每行读一个点。\n"
               "点为 经度,纬度[,大地高]（十进制度或 度:分:秒，大地高默认 0），或加 --plane 时为平面坐标两个数\n"
               "（东坐标含带号、北坐标，米，顺序见 --axis）[,大地高]。七参数、三参数输出目标坐标系的经纬度、\n"
               "大地高和高斯-克吕格坐标；四参数输出目标平面坐标（经纬度输入先按源坐标系投影）。\n",
               {Entry(FromDatum("源坐标系（用 --params 时可省，省略即取参数文件中的）")),
                Entry(ToDatum("目标坐标系（同上）")),
                Entry({"--seven", "DX,DY,DZ,RX,RY,RZ,S", "七参数：米、旋转（--rotation-unit）、尺度（--scale-unit）", Text, {}}),
                Entry({"--three", "DX,DY,DZ", "三参数：只有平移（米）", Text, {}}),
                Entry(Convention()),
                Entry({"--four", "DX,DY,A,S", "四参数：米、旋转（逆时针为正，--rotation-unit）、尺度（--scale-unit）", Text, {}}),
                Entry(RotationUnit("--seven、--four 的旋转单位：sec 秒（默认）或 rad 弧度")),
                Entry(ScaleUnit("--seven、--four 的尺度单位：ppm（默认）或 factor 比例因子（如 1.0000045）")),
                Entry({"--params", "FILE", "solve -o 保存的参数文件（或按同样格式写的文件）", File, {}}),
                Entry({"--then", "FILE",
                       "再接一组参数（参数文件）：如先用七参数转到 2000 国家大地坐标系，\n"
                       "再用四参数转到城市坐标系；后一组的源坐标系须是前一组的目标坐标系",
                       File, {}}),
                Entry({"--check", "FILE",
                       "不转换，而用已知点检查参数：公共点文件（格式同 solve --points），\n"
                       "按两种旋转约定分别转换源坐标并与目标坐标比较，报告各自的残差和符合的约定；\n"
                       "参数给出的约定与已知点不符时退出状态为 1",
                       File, {}}),
                Entry(Plane("输入点是平面坐标（七参数需要 --central-meridian）")),
                Entry(Axis(kAxisReadHelp)),
                Entry({"--from-local", "FILE",
                       "平面坐标输入（--plane）所在的地方坐标系文件（格式见 unproject --local；\n"
                       "其 datum 须是源坐标系），代替 --zone 和 --central-meridian",
                       File, {}}),
                Entry({"--to-local", "FILE",
                       "目标平面坐标写在这个地方坐标系中（datum 须是目标坐标系）；四参数的结果\n"
                       "由其求解时的投影带换到这个地方坐标系",
                       File, {}}),
                Entry(WithHelp(Zone(), "3度或6度分带（默认 3；四参数参数文件中已有时取文件中的）")),
                Entry(WithHelp(CentralMeridian(), "中央经度（默认 0，即各点所在带的中央经线，不加带号）")),
                Entry(WithHelp(Output(), "输出文件（默认标准输出），CSV")),
                Entry(WithHelp(Threads(), "大量的点由 N 个线程计算（默认全部核心），结果与单线程相同")),
                Entry(WithHelp(Encoding(), "csv 的编码：utf-8（默认）、utf-8-bom 或 gbk")),
                Entry(ProgressOn()),
                Entry(WithHelp(ProgressOff(), "不显示进度行")),
                Note(kDatumNote),
                Note(kModelNote)},
               {},
               RunTransform});
  for (TCommand& command : c) command.Hidden.insert(command.Hidden.end(), {kHelp, kShortHelp});
  return c;
}

// "  --scale S" and the text, the text in the column of the others; a long
// name and value keep two spaces before it.
constexpr std::size_t kHelpColumn = 26;

std::string OptionHelp(const TOption& O) {
  std::string line = "  " + O.Name + (O.Value.empty() ? "" : " " + O.Value);
  line += line.size() < kHelpColumn ? std::string(kHelpColumn - line.size(), ' ') : "  ";
  for (const char ch : O.Help) {
    line += ch;
    if (ch == '\n') line += std::string(kHelpColumn, ' ');
  }
  return line + "\n";
}

// The width of the command names in varnolix-cli --help.
constexpr std::size_t kCommandColumn = 13;

}  // namespace

std::vector<TOption> TCommand::Options() const {
  std::vector<TOption> all;
  const auto add = [&](const TOption& O) {
    if (O.Name.empty()) return;
    for (const TOption& seen : all)
      if (seen.Name == O.Name) return;
    all.push_back(O);
  };
  for (const THelpEntry& e : Entries) add(e.Option);
  for (const TOption& o : Hidden) add(o);
  return all;
}

const TOption* TCommand::FindOption(std::string_view OptionName) const {
  for (const THelpEntry& e : Entries)
    if (!e.Option.Name.empty() && e.Option.Name == OptionName) return &e.Option;
  for (const TOption& o : Hidden)
    if (o.Name == OptionName) return &o;
  return nullptr;
}

const std::vector<TCommand>& Commands() {
  static const std::vector<TCommand> commands = BuildCommands();
  return commands;
}

const TCommand* FindCommand(std::string_view Name) {
  for (const TCommand& c : Commands())
    if (c.Name == Name) return &c;
  return nullptr;
}

std::string ToolHelp() {
  std::string text =
      "用法：varnolix-cli 命令 [选项] [参数]\n"
      "国家基本比例尺地形图图幅的计算工具。\n"
      "\n"
      "命令：\n";
  for (const TCommand& c : Commands()) {
    std::string name = "  " + c.Name;
    name += name.size() < kCommandColumn ? std::string(kCommandColumn - name.size(), ' ') : " ";
    text += name + c.Summary + "\n";
  }
  text +=
      "\n"
      "用 varnolix-cli 命令 --help 查看各命令的选项，varnolix-cli --version 查看版本，\n"
      "man varnolix-cli 查看手册。\n"
      "退出状态：0 成功，1 输入有误，2 用法错误。\n";
  return text;
}

std::string CommandHelp(const TCommand& Command) {
  std::string text = Command.Usage;
  for (const THelpEntry& e : Command.Entries) {
    if (e.Option.Name.empty())
      text += e.Text;
    else if (!e.Option.Help.empty())
      text += OptionHelp(e.Option);
  }
  return text;
}

std::string OptionListing(const TCommand& Command) {
  std::string text;
  for (const TOption& o : Command.Options()) text += o.Name + (o.TakesValue() ? " value\n" : " flag\n");
  return text;
}

std::string ValueListing(const TCommand& Command, std::string_view Name) {
  const TOption* o = Command.FindOption(Name);
  if (!o) return "";
  switch (o->Kind) {
    case Flag:
      return "";
    case Text:
      return "text\n";
    case File:
      return "file\n";
    case Choices:
      break;
  }
  std::string text = "choices\n";
  for (const std::string& c : o->Choices) text += c + "\n";
  return text;
}

std::string CommandListing() {
  std::string text;
  for (const TCommand& c : Commands()) text += c.Name + "\n";
  return text;
}

}  // namespace varnolix::cli
