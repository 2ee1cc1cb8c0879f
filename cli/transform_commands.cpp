#include "cli/transform_commands.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args.h"
#include "cli/output.h"
#include "cli/point_stream.h"
#include "cli/progress.h"
#include "core/varnolix.h"
#include "io/inputs/common_point_file.h"
#include "io/output/output_file.h"
#include "io/text/text_file.h"
#include "io/text/text_reader.h"
#include "io/inputs/transform_param_file.h"

namespace varnolix::cli {

namespace {

TDatum DatumOption(const std::string& Name, const std::string& Value) {
  const std::optional<TDatum> d = TransformDatumOfKey(Value);
  if (!d) throw TBadInput(Name + "：'" + Value + "' 应为 " + std::string(TransformDatumKeyList()));
  return *d;
}

std::optional<TRotationConvention> ConventionOption(const TArgs& Args) {
  const auto v = Args.Get("--convention");
  if (!v) return std::nullopt;
  if (*v == "position_vector") return TRotationConvention::PositionVector;
  if (*v == "coordinate_frame") return TRotationConvention::CoordinateFrame;
  throw TBadInput("--convention：'" + *v + "' 应为 position_vector 或 coordinate_frame");
}

// Zone width and central meridian; Given tells which the command line set.
struct TZoneOptions {
  bool IsThreeDegree = true;
  double CentralMeridian = 0;
  bool ZoneGiven = false;
  bool MeridianGiven = false;
};

TZoneOptions ZoneOptions(const TArgs& Args) {
  TZoneOptions z;
  if (auto v = Args.Get("--zone")) {
    if (*v != "3" && *v != "6") throw TBadInput("--zone：'" + *v + "' 应为 3 或 6");
    z.IsThreeDegree = *v == "3";
    z.ZoneGiven = true;
  }
  if (auto v = Args.Get("--central-meridian")) {
    z.CentralMeridian = ParseNumber(*v, "--central-meridian");
    if (z.CentralMeridian < 0 || z.CentralMeridian > 360)
      throw TBadInput("--central-meridian：" + *v + " 超出 0 到 360");
    z.MeridianGiven = true;
  }
  return z;
}

std::string DatumName(TDatum D) { return std::string(DatumInfo(D).Name); }

// V with Decimals decimals; a value that rounds to zero is written without
// a minus sign.
std::string Fixed(double V, int Decimals) {
  std::string t = FormatFixed(V, Decimals);
  if (t.find_first_not_of("-0.") == std::string::npos && t[0] == '-') t.erase(0, 1);
  return t;
}

// ---- solve ----------------------------------------------------------------

std::string QualityReport(const TSolutionQuality& Q, const std::vector<TCommonPoint>& Points, bool Seven) {
  std::string r;
  if (Q.Redundancy == 0) {
    r += "多余观测数为 0：参数由公共点唯一确定，残差都为 0，无法估计中误差，也无法发现粗差。\n";
    return r;
  }
  r += "单位权中误差：" + Fixed(Q.Rms, 4) + " 米\n\n";
  r += Seven ? "残差（转换值减已知值，地心坐标，米）：\n点名,vX,vY,vZ,点位残差,超限\n"
             : "残差（转换值减已知值，平面坐标，米）：\n点名,vX,vY,点位残差,超限\n";
  for (std::size_t i = 0; i < Q.Residuals.size(); ++i) {
    const TPointResidual& v = Q.Residuals[i];
    r += Points[i].Name + "," + Fixed(v.V[0], 4) + "," + Fixed(v.V[1], 4) + ",";
    if (Seven) r += Fixed(v.V[2], 4) + ",";
    r += Fixed(v.Length, 4) + "," + (v.Flagged ? "是" : "") + "\n";
  }
  r += "\n";
  if (Q.Flagged.empty()) {
    r += "没有残差超过 3 倍单位权中误差（" + Fixed(3 * Q.Rms, 4) + " 米）的点。\n";
  } else {
    r += "残差超过 3 倍单位权中误差（" + Fixed(3 * Q.Rms, 4) + " 米）的点：";
    for (std::size_t k = 0; k < Q.Flagged.size(); ++k) r += (k ? "、" : "") + Points[Q.Flagged[k]].Name;
    r += "。这些点可能含粗差，检查后删去再求解。\n";
  }
  return r;
}

// The error of one common point, named by its file and line.
[[noreturn]] void PointFault(const std::string& File, const TCommonPoint& P, const std::exception& E) {
  throw TBadInput(FileLinePrefix(File, P.Line) + "公共点 " + P.Name + "：" + E.what());
}

}  // namespace

int RunSolve(const TArgs& Args) {
  if (!Args.Positionals().empty()) throw TUsageError("多余的参数 " + Args.Positionals().front());
  const std::string model = Args.Require("--model");
  if (model != "seven" && model != "four") throw TBadInput("--model：'" + model + "' 应为 seven 或 four");
  const bool seven = model == "seven";
  const TDatum from = DatumOption("--from", Args.Require("--from"));
  const TDatum to = DatumOption("--to", Args.Require("--to"));
  const std::string file = Args.Require("--points");
  const bool plane = Args.Has("--plane");
  const std::optional<TRotationConvention> convention = ConventionOption(Args);
  if (convention && !seven) throw TUsageError("--convention 只用于七参数");
  const TZoneOptions zone = ZoneOptions(Args);
  std::optional<std::string> output = Args.Get("-o");
  if (output && output->empty()) throw TBadInput("-o：文件名为空");
  if (seven && plane && !(zone.CentralMeridian > 0))
    throw TBadInput("由平面坐标求七参数需要 --central-meridian（中央经度必须是大于0的值！）");

  const TCommonPointSet set = ReadCommonPointFile(file, plane ? TCoordinateKind::Plane : TCoordinateKind::Geodetic);
  if (set.Points.empty()) throw TBadInput("文件 " + file + " 中没有公共点");

  TTransformParameters saved;
  saved.Model = seven ? TTransformModel::Seven : TTransformModel::Four;
  saved.From = from;
  saved.To = to;
  saved.Points = set.Points.size();
  std::string report;
  if (seven) {
    std::vector<TCommonGeocentric> points;
    for (const TCommonPoint& p : set.Points) {
      try {
        const auto geocentric = [&](TDatum D, const TPointCoordinates& C) {
          TGeodeticPosition g{C.First, C.Second, C.Height};
          if (plane) {
            g = PlaneToGeodetic(D, {C.First, C.Second}, zone.IsThreeDegree, zone.CentralMeridian);
            g.Height = C.Height;
          }
          return GeodeticToGeocentric(EllipsoidAxesOf(D), g);
        };
        points.push_back({p.Name, geocentric(from, p.Source), geocentric(to, p.Target)});
      } catch (const TVarnolixError& e) {
        PointFault(file, p, e);
      }
    }
    const TSevenSolution s =
        SolveSevenParameters(points, convention.value_or(TRotationConvention::PositionVector));
    saved.Seven = s.Parameters;
    saved.Rms = s.Quality.Rms;
    const TSevenParameters& q = s.Parameters;
    report += "七参数（布尔沙-沃尔夫，旋转约定 " + std::string(RotationConventionName(q.Convention)) + "）：" +
              DatumName(from) + " → " + DatumName(to) + "\n";
    report += "公共点 " + std::to_string(points.size()) + " 个，多余观测数 " +
              std::to_string(s.Quality.Redundancy) + (set.HasHeights ? "" : "（没有大地高，按 0 计）") + "\n\n";
    report += "参数,值,中误差,单位\n";
    const struct {
      const char* Name;
      double Value;
      int Decimals;
      const char* Unit;
    } rows[] = {{"dx", q.Dx, 4, "米"}, {"dy", q.Dy, 4, "米"}, {"dz", q.Dz, 4, "米"},         {"rx", q.Rx, 6, "秒"},
                {"ry", q.Ry, 6, "秒"}, {"rz", q.Rz, 6, "秒"}, {"scale", q.ScalePpm, 6, "ppm"}};
    for (int i = 0; i < 7; ++i)
      report += std::string(rows[i].Name) + "," + Fixed(rows[i].Value, rows[i].Decimals) + "," +
                (s.Quality.Redundancy > 0 ? Fixed(s.StdDev[i], rows[i].Decimals) : "") + "," + rows[i].Unit + "\n";
    report += "\n" + QualityReport(s.Quality, set.Points, true);
    for (std::size_t i : s.Quality.Flagged)
      std::fprintf(stderr, "varnolix-cli: 注意：公共点 %s 的残差超过 3 倍单位权中误差，可能含粗差\n",
                   set.Points[i].Name.c_str());
  } else {
    std::vector<TCommonPlane> points;
    std::optional<double> meridian;  // the one zone meridian of projected points without --central-meridian
    for (const TCommonPoint& p : set.Points) {
      try {
        const auto planeOf = [&](TDatum D, const TPointCoordinates& C) -> TPlanePoint {
          if (plane) return {C.First, C.Second};
          if (std::fabs(C.Second) > 90) throw TInputError("纬度超出 -90 到 90");
          if (zone.CentralMeridian == 0) {
            const double m = ProjectionMeridian(C.First, zone.IsThreeDegree, 0);
            if (meridian && *meridian != m)
              throw TInputError("与前面的点不在同一投影带（中央经线 " + FormatShortest(*meridian) + "° 与 " +
                                FormatShortest(m) + "°）；请用 --central-meridian 指定一个中央经度");
            meridian = m;
          }
          return GeodeticToPlane(D, C.First, C.Second, zone.IsThreeDegree, zone.CentralMeridian);
        };
        points.push_back({p.Name, planeOf(from, p.Source), planeOf(to, p.Target)});
      } catch (const TVarnolixError& e) {
        PointFault(file, p, e);
      }
    }
    const TFourSolution s = SolveFourParameters(points);
    saved.Four = s.Parameters;
    saved.Rms = s.Quality.Rms;
    saved.IsThreeDegree = zone.IsThreeDegree;
    saved.CentralMeridian = zone.CentralMeridian;
    const TFourParameters& q = s.Parameters;
    report += "四参数（平面相似变换）：" + DatumName(from) + " → " + DatumName(to) + "，" +
              (zone.IsThreeDegree ? "3" : "6") + "度分带，中央经度 " +
              (zone.CentralMeridian > 0 ? FormatShortest(zone.CentralMeridian) + "°" : std::string("未给出")) + "\n";
    report += "公共点 " + std::to_string(points.size()) + " 个，多余观测数 " +
              std::to_string(s.Quality.Redundancy) + "\n\n";
    report += "参数,值,中误差,单位\n";
    const struct {
      const char* Name;
      double Value;
      int Decimals;
      const char* Unit;
    } rows[] = {{"dx", q.Dx, 4, "米"}, {"dy", q.Dy, 4, "米"}, {"rotation", q.RotationSec, 6, "秒"},
                {"scale", q.ScalePpm, 6, "ppm"}};
    for (int i = 0; i < 4; ++i)
      report += std::string(rows[i].Name) + "," + Fixed(rows[i].Value, rows[i].Decimals) + "," +
                (s.Quality.Redundancy > 0 ? Fixed(s.StdDev[i], rows[i].Decimals) : "") + "," + rows[i].Unit + "\n";
    report += "\n" + QualityReport(s.Quality, set.Points, false);
    for (std::size_t i : s.Quality.Flagged)
      std::fprintf(stderr, "varnolix-cli: 注意：公共点 %s 的残差超过 3 倍单位权中误差，可能含粗差\n",
                   set.Points[i].Name.c_str());
  }
  if (output) {
    WriteTransformParameterFile(*output, saved);
    report += "\n参数已保存到 " + *output + "\n";
  }
  TOutputFile out("-");
  out.Write(report);
  out.Commit();
  return 0;
}

// ---- transform --------------------------------------------------------------

namespace {

// What transform does to each point.
struct TTransformJob {
  TTransformParameters Params;
  bool PlaneInput = false;
  bool IsThreeDegree = true;
  double CentralMeridian = 0;

  std::string Header() const {
    if (Params.Model == TTransformModel::Seven)
      return std::string(PlaneInput ? "X,Y,大地高" : "经度,纬度,大地高") + ",目标经度,目标纬度,目标大地高,目标X,目标Y";
    return std::string(PlaneInput ? "X,Y" : "经度,纬度,X,Y") + ",目标X,目标Y";
  }

  struct TInputPoint {
    double A = 0, B = 0, H = 0;  // longitude, latitude (degrees) or X, Y (metres); height (metres)
  };

  // One point "A,B" or "A,B,H"; Where names it in errors.
  TInputPoint Parse(std::string_view Text, const std::string& Where) const {
    const bool seven = Params.Model == TTransformModel::Seven;
    const std::vector<std::string_view> f = Pieces(Text, ',');
    if (f.size() != 2 && !(seven && f.size() == 3))
      throw TBadInput(Where + "：'" + std::string(Text) + "' 应为 " + (PlaneInput ? "X,Y" : "经度,纬度") +
                      (seven ? "[,大地高]" : "（四参数不用大地高）"));
    TInputPoint p;
    if (PlaneInput) {
      p.A = ParseNumber(f[0], Where);
      p.B = ParseNumber(f[1], Where);
    } else {
      p.A = DMSToDegrees(ParseAngle(f[0], Where));
      p.B = DMSToDegrees(ParseAngle(f[1], Where));
      if (!(p.A >= -180 && p.A <= 180)) throw TBadInput(Where + "：经度 " + std::string(f[0]) + " 超出 -180 到 180");
      if (std::fabs(p.B) > 90) throw TBadInput(Where + "：纬度 " + std::string(f[1]) + " 超出 -90 到 90");
    }
    if (f.size() == 3) p.H = ParseNumber(f[2], Where);
    return p;
  }

  void Write(const TInputPoint& P, const std::string& Where, TCsvWriter& Csv) const {
    const bool seven = Params.Model == TTransformModel::Seven;
    const double a = P.A, b = P.B, h = P.H;
    try {
      if (seven) {
        TGeodeticPosition g{a, b, h};
        if (PlaneInput) {
          g = PlaneToGeodetic(Params.From, {a, b}, IsThreeDegree, CentralMeridian);
          g.Height = h;
        }
        const TGeodeticPosition t = TransformBetweenDatums(g, Params.From, Params.To, Params.Seven);
        const TPlanePoint xy = GeodeticToPlane(Params.To, t.LonDeg, t.LatDeg, IsThreeDegree, CentralMeridian);
        Csv.Number(a).Number(b).Number(h).Number(t.LonDeg).Number(t.LatDeg).Number(t.Height).Number(xy.X).Number(xy.Y);
      } else {
        Csv.Number(a).Number(b);
        TPlanePoint xy{a, b};
        if (!PlaneInput) {
          xy = GeodeticToPlane(Params.From, a, b, IsThreeDegree, CentralMeridian);
          Csv.Number(xy.X).Number(xy.Y);
        }
        const TPlanePoint t = ApplyFourParameters(Params.Four, xy);
        Csv.Number(t.X).Number(t.Y);
      }
    } catch (const TVarnolixError& e) {
      throw TBadInput(Where + "：" + e.what());
    }
    Csv.EndLine();
  }
};

}  // namespace

int RunTransform(const TArgs& Args) {
  const int given = Args.Has("--seven") + Args.Has("--four") + Args.Has("--params");
  if (given == 0) throw TUsageError("需要 --seven、--four 或 --params 之一");
  if (given > 1) throw TUsageError("--seven、--four 和 --params 只能给出一个");
  const std::optional<TRotationConvention> convention = ConventionOption(Args);
  if (convention && !Args.Has("--seven")) throw TUsageError("--convention 只用于 --seven");
  TZoneOptions zone = ZoneOptions(Args);

  TTransformJob job;
  TTransformParameters& p = job.Params;
  if (auto file = Args.Get("--params")) {
    p = ReadTransformParameterFile(*file);
    for (const auto& [name, datum] : {std::pair{"--from", p.From}, std::pair{"--to", p.To}})
      if (auto v = Args.Get(name); v && DatumOption(name, *v) != datum)
        throw TBadInput(std::string(name) + " " + *v + " 与参数文件 " + *file + " 的" + DatumName(datum) +
                        "不符（参数文件是 " + DatumName(p.From) + " → " + DatumName(p.To) + " 的）");
    if (p.Model == TTransformModel::Four) {
      // The four parameters hold in the projection they were solved in.
      if (zone.ZoneGiven && zone.IsThreeDegree != p.IsThreeDegree)
        throw TBadInput("--zone 与参数文件 " + *file + " 的 " + (p.IsThreeDegree ? "3" : "6") + " 度分带不符");
      if (zone.MeridianGiven && zone.CentralMeridian != p.CentralMeridian)
        throw TBadInput("--central-meridian 与参数文件 " + *file + " 的中央经度 " +
                        FormatShortest(p.CentralMeridian) + " 不符");
      zone.IsThreeDegree = p.IsThreeDegree;
      zone.CentralMeridian = p.CentralMeridian;
    }
  } else {
    p.From = DatumOption("--from", Args.Require("--from"));
    p.To = DatumOption("--to", Args.Require("--to"));
    if (auto v = Args.Get("--seven")) {
      const std::vector<double> n = ParseNumbers(*v, 7, "--seven");
      p.Model = TTransformModel::Seven;
      p.Seven = {n[0], n[1], n[2], n[3], n[4], n[5], n[6], convention.value_or(TRotationConvention::PositionVector)};
    } else {
      const std::vector<double> n = ParseNumbers(Args.Require("--four"), 4, "--four");
      p.Model = TTransformModel::Four;
      p.Four = {n[0], n[1], n[2], n[3]};
    }
  }
  job.PlaneInput = Args.Has("--plane");
  job.IsThreeDegree = zone.IsThreeDegree;
  job.CentralMeridian = zone.CentralMeridian;
  if (job.PlaneInput && p.Model == TTransformModel::Seven && !(job.CentralMeridian > 0))
    throw TBadInput("平面坐标输入需要 --central-meridian（中央经度必须是大于0的值！）");
  const TSheetOptions o = ReadSheetOptions(Args, TFormatUse::Table);
  TProgress progress(o.Progress, "点", Args.Positionals().size());
  // Arguments are all checked before anything is written; standard input
  // streams in blocks, and a bad line stops the command there.
  StreamLines(o, Args.Positionals(), job.Header(), progress, [&](std::string_view Line, TCsvWriter& Csv) {
    const std::string where = "点 '" + std::string(Line) + "'";
    job.Write(job.Parse(Line, where), where, Csv);
  });
  return 0;
}

}  // namespace varnolix::cli
