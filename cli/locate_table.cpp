#include "cli/locate_table.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "cli/encodings.h"
#include "io/sinks/text_tables.h"
#include "cli/plane_options.h"
#include "cli/ranges.h"
#include "core/varnolix.h"
#include "io/formats/xls_writer.h"
#include "io/gis/spreadsheet.h"
#include "io/inputs/point_table.h"
#include "io/output/output_file.h"
#include "io/text/number_format.h"

namespace varnolix::cli {

namespace {

std::string Extension(const std::string& Path) {
  std::string e = std::filesystem::path(Path).extension().string();
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return e;
}

// Where a cell is, for messages: "文件 F 工作表 S 第 N 行 C 列".
std::string CellName(const std::string& File, const TPointTable& T, std::size_t Row, std::size_t Column) {
  return "文件 " + File + (T.Sheet.empty() ? "" : " 工作表 " + T.Sheet) + " 第 " + std::to_string(Row) + " 行 " +
         ColumnLetter(Column) + " 列（" + T.Header[Column] + "）";
}

// The columns of the name and the two coordinates: --columns, else the
// headers that say what they hold.
struct TColumns {
  std::optional<std::size_t> Name;
  std::size_t First = 0, Second = 0;
};

TColumns ColumnsOf(const TArgs& Args, const TPointTable& T, const std::string& File, bool Plane) {
  TColumns c;
  if (auto v = Args.Get("--columns")) {
    const std::vector<std::string_view> p = Pieces(*v, ',');
    if (p.size() != 2 && p.size() != 3)
      throw TBadInput("--columns：'" + *v + "' 应为 点名列,经度列,纬度列 或 经度列,纬度列（表头或列字母，如 A,C,D）");
    std::size_t k = 0;
    if (p.size() == 3) c.Name = ColumnOf(T, p[k++], File);
    c.First = ColumnOf(T, p[k++], File);
    c.Second = ColumnOf(T, p[k], File);
    return c;
  }
  const auto find = [&](std::initializer_list<const char*> Names) -> std::optional<std::size_t> {
    for (const char* n : Names)
      for (std::size_t i = 0; i < T.Header.size(); ++i) {
        std::string h(TrimBlanks(T.Header[i]));
        std::transform(h.begin(), h.end(), h.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        if (h == n) return i;
      }
    return std::nullopt;
  };
  c.Name = find({"点名", "名称", "点号", "name"});
  const auto a = Plane ? find({"x", "北坐标", "x坐标"}) : find({"经度", "lon", "longitude", "lng"});
  const auto b = Plane ? find({"y", "东坐标", "y坐标"}) : find({"纬度", "lat", "latitude"});
  if (!a || !b) {
    std::string names;
    for (std::size_t i = 0; i < T.Header.size(); ++i)
      names += (i ? "、" : "") + ColumnLetter(i) + " " + (T.Header[i].empty() ? "（无表头）" : T.Header[i]);
    throw TBadInput("文件 " + File + (T.Sheet.empty() ? "" : " 工作表 " + T.Sheet) + " 中找不到" +
                    (Plane ? "X、Y" : "经度、纬度") + "列：请用 --columns 指明（表头或列字母）；有的列是：" + names);
  }
  c.First = *a;
  c.Second = *b;
  return c;
}

// Writes the workbook File anew in its own format (.xls through our own
// writer, .ods through GDAL's) to Output: every sheet's values, and the sheet
// of T with Added right of its last column. What the format keeps beyond the
// values (styles, formulas, widths) is not carried over.
void WriteWorkbookWithColumns(const std::string& File, const TPointTable& T, const TAppendedColumns& Added,
                              const std::string& Output, bool Xls) {
  TWorkbookValues w = ReadWorkbookValues(File);
  TWorkbookValues::TSheet* target = nullptr;
  for (TWorkbookValues::TSheet& s : w.Sheets)
    if (s.Table.Sheet == T.Sheet) target = &s;
  // The sheet was read once already; the second read must see it as then.
  if (!target || target->Table.Rows.size() != T.Rows.size() || target->Table.RowNumbers != T.RowNumbers)
    throw TIoError("工作簿 " + File + " 在读取期间改变了（工作表 " + T.Sheet + "）");
  TPointTable& t = target->Table;
  const std::size_t width = t.Header.size();
  for (const std::string& h : Added.Headers) t.Header.push_back(h);
  for (std::size_t i = 0; i < t.Rows.size(); ++i) {
    t.Rows[i].resize(width);
    target->Numbers[i].resize(width);
    for (const auto& column : Added.Cells) {
      t.Rows[i].push_back(column[i]);
      target->Numbers[i].emplace_back();
    }
  }
  if (!Xls) return WriteOdsWorkbook(w, Output);
  std::vector<TXlsWriter> books(w.Sheets.size());
  std::vector<TXlsSheet> sheets;
  for (std::size_t k = 0; k < w.Sheets.size(); ++k) {
    const TWorkbookValues::TSheet& s = w.Sheets[k];
    TXlsWriter& b = books[k];
    try {
      for (std::size_t c = 0; c < s.Table.Header.size(); ++c)
        if (!s.Table.Header[c].empty()) b.SetText(1, static_cast<std::uint32_t>(c + 1), s.Table.Header[c]);
      for (std::size_t i = 0; i < s.Table.Rows.size(); ++i)
        for (std::size_t c = 0; c < s.Table.Rows[i].size(); ++c) {
          const auto row = static_cast<std::uint32_t>(s.Table.RowNumbers[i]);
          const auto column = static_cast<std::uint32_t>(c + 1);
          if (c < s.Numbers[i].size() && s.Numbers[i][c]) b.SetNumber(row, column, *s.Numbers[i][c]);
          else if (!s.Table.Rows[i][c].empty()) b.SetText(row, column, s.Table.Rows[i][c]);
        }
    } catch (const TIoError& e) {
      throw TIoError("无法写出文件 " + Output + "：工作表 " + s.Table.Sheet + " " + e.what());
    }
    sheets.push_back({s.Table.Sheet, &b});
  }
  SaveXlsSheets(sheets, Output);
}

}  // namespace

bool IsPointTableFile(const std::string& Path) {
  const std::string e = Extension(Path);
  return e == ".csv" || e == ".xlsx" || e == ".xls" || e == ".ods";
}

int LocateTable(const TArgs& Args, const TSheetOptions& O, const std::vector<int>& Scales, const std::string& File) {
  if (!Args.Positionals().empty()) throw TUsageError("--input 与命令行上的点只能用一种");
  const std::string in = Extension(File);
  const bool csvIn = in == ".csv";
  const std::string output = Args.Get("-o").value_or("-");
  const std::string out = output == "-" ? ".csv" : Extension(output);
  if (out != ".csv" && out != ".xlsx" && out != ".xls" && out != ".ods")
    throw TUsageError("点表的结果写成 .csv，或写回工作簿本身的格式 .xlsx、.xls、.ods（-o " + output + "）");
  if (out != ".csv" && out != in)
    throw TUsageError("工作簿只写回它本身的格式（保留其他工作表）；" + in + " 点表的结果请用 -o 写成 .csv" +
                      (csvIn ? "" : " 或 " + in));
  if (!csvIn && output == "-")
    throw TUsageError("工作簿点表需要 -o 输出文件（" + in + " 保留原工作簿的其他工作表，或 .csv）");
  if (output != "-" && std::filesystem::exists(output) && std::filesystem::exists(File) &&
      std::filesystem::equivalent(output, File))
    throw TUsageError("-o 不能是输入文件本身：" + output);
  if (Args.Has("--sheet") && csvIn) throw TUsageError("--sheet 只用于工作簿（.xlsx、.xls、.ods）");
  const bool plane = Args.Has("--plane");
  if (Args.Has("--axis") && !plane) throw TUsageError("--axis 只用于平面坐标（--plane）");

  const TPointTable t = csvIn ? ReadCsvTable(File) : ReadWorkbookSheet(File, Args.Get("--sheet").value_or(""));
  const TColumns c = ColumnsOf(Args, t, File, plane);
  const TProjectionSettings& proj = O.Projection;
  if (plane && !proj.Local && !(proj.CentralMeridian > 0)) throw TBadInput("平面坐标（--plane）需要 --central-meridian（中央经度必须是大于0的值！）");

  // The points, every row checked before anything is written.
  std::vector<TGeoPoint> points;
  std::optional<TAxisOrder> order;
  // A local system's eastings carry no zone prefix.
  const TAxisZone axisZone{proj.Local ? 0 : proj.CentralMeridian, proj.IsThreeDegree};
  if (plane) {
    std::vector<std::pair<double, double>> pairs;
    std::vector<std::size_t> rowOf;
    for (std::size_t i = 0; i < t.Rows.size(); ++i) {
      const auto a = ParseDecimal(t.Rows[i].at(c.First)), b = ParseDecimal(t.Rows[i].at(c.Second));
      if (a && b) {
        pairs.push_back({*a, *b});
        rowOf.push_back(i);
      }
    }
    order = ResolveAxisOrder(AxisOption(Args), pairs, axisZone, [&](std::size_t I) {
      return "文件 " + File + (t.Sheet.empty() ? "" : " 工作表 " + t.Sheet) + " 第 " +
             std::to_string(t.RowNumbers[rowOf[I]]) + " 行";
    });
  }
  for (std::size_t i = 0; i < t.Rows.size(); ++i) {
    const std::vector<std::string>& row = t.Rows[i];
    const std::size_t line = t.RowNumbers[i];
    const auto cell = [&](std::size_t Column) -> const std::string& {
      static const std::string empty;
      return Column < row.size() ? row[Column] : empty;
    };
    TGeoPoint p;
    if (plane) {
      double v[2];
      for (int k = 0; k < 2; ++k) {
        const std::size_t col = k ? c.Second : c.First;
        const auto x = ParseDecimal(cell(col));
        if (!x) throw TBadInput(CellName(File, t, line, col) + "：'" + cell(col) + "' 不是数");
        v[k] = *x;
      }
      const TPlanePoint en = EastNorthOf(*order, v[0], v[1]);
      if (auto o1 = AxisOrderOfPair(v[0], v[1], axisZone); o1 && *o1 != *order &&
                                                                                            !Args.Has("--axis"))
        throw TBadInput(CellName(File, t, line, c.First) + "：坐标顺序与其他行不一致");
      try {
        if (proj.Local) {
          const TGeodeticPosition g = LocalInverse(*proj.Local, en);
          p = {{g.LonDeg, 0, 0}, {g.LatDeg, 0, 0}};
        } else {
          const TLonLatDeg g = GaussInverseDegrees(proj.Datum, en.Y, en.X, proj.IsThreeDegree, proj.CentralMeridian);
          p = {{g.LonDeg, 0, 0}, {g.LatDeg, 0, 0}};
        }
      } catch (const TInputError& e) {
        // The cell of the coordinate the reason is about.
        const bool northing = std::string_view(e.what()).rfind("北坐标", 0) == 0;
        const bool firstIsNorthing = *order == TAxisOrder::NorthEast;
        throw TBadInput(CellName(File, t, line, northing == firstIsNorthing ? c.First : c.Second) + "：" + e.what());
      }
    } else {
      const auto lon = AngleOfText(cell(c.First));
      if (!lon)
        throw TBadInput(CellName(File, t, line, c.First) + "：'" + cell(c.First) +
                        "' 不是经度（十进制度、度:分:秒 或 112°18′37.6″）");
      const auto lat = AngleOfText(cell(c.Second));
      if (!lat)
        throw TBadInput(CellName(File, t, line, c.Second) + "：'" + cell(c.Second) +
                        "' 不是纬度（十进制度、度:分:秒 或 28°12′00″）");
      p = {{*lon, 0, 0}, {*lat, 0, 0}};
    }
    points.push_back(p);
  }
  // One sheet number per point and scale.
  TAppendedColumns added;
  added.Rows = t.RowNumbers;
  for (const int scale : Scales) {
    added.Headers.push_back("图幅号(" + std::string(kScales[static_cast<std::size_t>(scale)].Ratio) + ")");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const std::string what = "文件 " + File + (t.Sheet.empty() ? "" : " 工作表 " + t.Sheet) + " 第 " +
                               std::to_string(t.RowNumbers[i]) + " 行" +
                               (c.Name && *c.Name < t.Rows[i].size() ? "（" + t.Rows[i][*c.Name] + "）" : "");
      const TGeoPoint lookup = SheetLookupPoint(points[i], scale, what);
      const TStandardMapUnions s = SheetsOfPoint(lookup, scale, O.NewStandard, proj);
      std::string name;
      for (const auto& column : s)
        for (const TStandardMapUnion& u : column)
          if (name.empty()) name = u.Name;
      names.push_back(name);
    }
    added.Cells.push_back(std::move(names));
  }
  if (out == ".xlsx") {
    WriteXlsxWithColumns(File, t.Sheet, added, output);
    return 0;
  }
  if (out == ".xls" || out == ".ods") {
    WriteWorkbookWithColumns(File, t, added, output, out == ".xls");
    return 0;
  }
  TOutputFile file(output);
  file.SetEncoding(Args.Has("--encoding") ? CsvEncoding(*Args.Get("--encoding")) : t.Encoding);
  TCsvWriter csv(file);
  for (const std::string& h : t.Header) csv.Text(h);
  for (const std::string& h : added.Headers) csv.Text(h);
  csv.EndLine();
  for (std::size_t i = 0; i < t.Rows.size(); ++i) {
    for (std::size_t k = 0; k < t.Header.size(); ++k) csv.Text(k < t.Rows[i].size() ? t.Rows[i][k] : "");
    for (const auto& col : added.Cells) csv.Text(col[i]);
    csv.EndLine();
  }
  file.Commit();
  return 0;
}

}  // namespace varnolix::cli
