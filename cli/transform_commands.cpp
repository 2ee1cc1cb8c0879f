#include "cli/transform_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args.h"
#include "io/sinks/text_tables.h"
#include "cli/plane_options.h"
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

// How the magnitudes of a plane system's coordinates tell their order: a
// local system's eastings carry no zone prefix.
TAxisZone AxisZoneOf(const TPlaneSystem& S) { return {S.IsLocal ? 0 : S.CentralMeridian, S.IsThreeDegree}; }

// The plane system of one side of a transformation: the local system of
// Option (--from-local, --to-local), which must be of Datum, or the zone.
TPlaneSystem SidePlane(const TArgs& Args, const char* Option, TDatum Datum, const TZoneOptions& Zone) {
  const auto file = Args.Get(Option);
  if (!file) return TPlaneSystem::National(Datum, Zone.IsThreeDegree, Zone.CentralMeridian);
  const TLocalSystem local = LocalSystemFile(Option, *file);
  if (local.Datum != Datum)
    throw TBadInput(std::string(Option) + " " + *file + " 是" + DatumName(local.Datum) + "的地方坐标系，而" +
                    (std::string_view(Option) == "--from-local" ? "源" : "目标") + "坐标系是 " + DatumName(Datum));
  return TPlaneSystem::LocalOf(local);
}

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

// The common points of a check or a solution, plane coordinates turned into
// easting, northing by the axis order of the whole file.
TCommonPointSet ReadCommonPoints(const std::string& File, bool Plane, std::optional<TAxisOrder> Axis,
                                 const TAxisZone& SourceZone, const TAxisZone& TargetZone) {
  TCommonPointSet set = ReadCommonPointFile(File, Plane ? TCoordinateKind::Plane : TCoordinateKind::Geodetic);
  if (set.Points.empty()) throw TBadInput("文件 " + File + " 中没有公共点");
  if (!Plane) return set;
  std::vector<std::pair<double, double>> pairs;
  for (const TCommonPoint& p : set.Points) {
    pairs.push_back({p.Source.First, p.Source.Second});
    pairs.push_back({p.Target.First, p.Target.Second});
  }
  // The magnitudes decide the order of the whole file; when the two sides are
  // in different systems, without a meridian's zone prefix to check.
  const bool same = SourceZone.CentralMeridian == TargetZone.CentralMeridian &&
                    SourceZone.IsThreeDegree == TargetZone.IsThreeDegree;
  const TAxisZone zone = same ? SourceZone : TAxisZone{0, SourceZone.IsThreeDegree};
  const TAxisOrder order = ResolveAxisOrder(Axis, pairs, zone, [&](std::size_t I) {
    const TCommonPoint& p = set.Points[I / 2];
    return FileLinePrefix(File, p.Line) + "点 " + p.Name + " 的" + (I % 2 ? "目标坐标" : "源坐标");
  });
  for (TCommonPoint& p : set.Points)
    for (TPointCoordinates* c : {&p.Source, &p.Target}) {
      const TPlanePoint en = EastNorthOf(order, c->First, c->Second);
      c->First = en.X;
      c->Second = en.Y;
    }
  return set;
}

std::optional<TRotationUnit> RotationUnitOption(const TArgs& Args) {
  const auto v = Args.Get("--rotation-unit");
  if (!v) return std::nullopt;
  const auto u = RotationUnitOfKey(*v);
  if (!u) throw TBadInput("--rotation-unit：'" + *v + "' 应为 sec（秒）或 rad（弧度）");
  return u;
}

std::optional<TScaleUnit> ScaleUnitOption(const TArgs& Args) {
  const auto v = Args.Get("--scale-unit");
  if (!v) return std::nullopt;
  const auto u = ScaleUnitOfKey(*v);
  if (!u) throw TBadInput("--scale-unit：'" + *v + "' 应为 ppm 或 factor（比例因子）");
  return u;
}

}  // namespace

int RunSolve(const TArgs& args) {
  if (!args.Positionals().empty()) throw TUsageError("多余的参数 " + args.Positionals().front());
  const std::string model = args.Require("--model");
  if (model != "seven" && model != "four") throw TBadInput("--model：'" + model + "' 应为 seven 或 four");
  const bool seven = model == "seven";
  const TDatum from = DatumOption("--from", args.Require("--from"));
  const TDatum to = DatumOption("--to", args.Require("--to"));
  const std::string file = args.Require("--points");
  const bool plane = args.Has("--plane");
  const std::optional<TRotationConvention> convention = ConventionOption(args);
  if (convention && !seven) throw TUsageError("--convention 只用于七参数");
  const TZoneOptions zone = ZoneOptions(args);
  std::optional<std::string> output = args.Get("-o");
  if (output && output->empty()) throw TBadInput("-o：文件名为空");
  const bool local = args.Has("--from-local") || args.Has("--to-local");
  if (local && !(seven && plane))
    throw TUsageError("--from-local、--to-local 用于由平面坐标求七参数（--model seven --plane）；"
                      "四参数直接在给出的平面坐标之间求解");
  const TPlaneSystem source = SidePlane(args, "--from-local", from, zone);
  const TPlaneSystem target = SidePlane(args, "--to-local", to, zone);
  if (seven && plane && !(zone.CentralMeridian > 0) && !(source.IsLocal && target.IsLocal))
    throw TBadInput("由平面坐标求七参数需要 --central-meridian（中央经度必须是大于0的值！）");

  if (args.Has("--axis") && !plane) throw TUsageError("--axis 只用于平面坐标（--plane）");
  const TCommonPointSet set = ReadCommonPoints(file, plane, AxisOption(args), AxisZoneOf(source), AxisZoneOf(target));

  TTransformParameters saved;
  saved.Model = seven ? TTransformModel::Seven : TTransformModel::Four;
  saved.From = from;
  saved.To = to;
  saved.Points = set.Points.size();
  saved.RotationUnit = RotationUnitOption(args).value_or(TRotationUnit::ArcSecond);
  saved.ScaleUnit = ScaleUnitOption(args).value_or(TScaleUnit::Ppm);
  if ((args.Has("--rotation-unit") || args.Has("--scale-unit")) && !output)
    throw TUsageError("--rotation-unit 和 --scale-unit 是参数文件（-o）的单位");
  std::string report;
  if (seven) {
    std::vector<TCommonGeocentric> points;
    for (const TCommonPoint& p : set.Points) {
      try {
        const auto geocentric = [&](const TPlaneSystem& System, const TPointCoordinates& C) {
          TGeodeticPosition g{C.First, C.Second, C.Height};
          if (plane) {
            g = PlaneSystemToGeodetic(System, {C.First, C.Second});
            g.Height = C.Height;
          }
          return GeodeticToGeocentric(EllipsoidAxesOf(System.Datum), g);
        };
        points.push_back({p.Name, geocentric(source, p.Source), geocentric(target, p.Target)});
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

// Where a point is between the steps of a chain: geodetic in a datum, or
// plane in a datum and plane system (a zone or a local system).
struct TChainState {
  TDatum Datum = TDatum::Beijing1954;
  bool Plane = false;
  double Lon = 0, Lat = 0, H = 0;  // (degrees, metres) when geodetic; H is kept through plane steps
  TPlanePoint P;                   // easting, northing (metres) when plane
  TPlaneSystem System;             // when plane

  // Geodetic again, through the exact inverse of its plane system.
  void ToGeodetic() {
    if (!Plane) return;
    const TGeodeticPosition g = PlaneSystemToGeodetic(System, P);
    Lon = g.LonDeg;
    Lat = g.LatDeg;
    Plane = false;
  }
  // Plane in To (of this datum): as it is when it is there already.
  void ToPlane(const TPlaneSystem& To) {
    if (Plane && SamePlane(System, To)) return;
    ToGeodetic();
    P = GeodeticToPlaneSystem(To, Lon, Lat);
    System = To;
    Plane = true;
  }
};

// One transformation, or a chain of them (--then), applied to each point.
struct TTransformJob {
  std::vector<TTransformParameters> Steps;
  bool PlaneInput = false;
  bool IsThreeDegree = true;   // the zone of the command (--zone, --central-meridian)
  double CentralMeridian = 0;
  // The plane system of plane input (of the first step's source datum) and
  // of the target plane coordinates (of the last step's target datum): the
  // zone of the command, or a local system (--from-local, --to-local).
  TPlaneSystem Source, Target;
  std::optional<TAxisOrder> GivenAxis;
  std::optional<TStreamAxis> Axis;  // plane input
  TAxisOrder OutputOrder = TAxisOrder::EastNorth;

  bool FirstGeocentric() const { return IsGeocentricModel(Steps.front().Model); }
  bool LastGeocentric() const { return IsGeocentricModel(Steps.back().Model); }

  std::string Header() const {
    std::string h = PlaneInput ? PlaneColumns(OutputOrder) : "经度,纬度";
    if (FirstGeocentric()) h += ",大地高";
    else if (!PlaneInput) h += "," + PlaneColumns(OutputOrder);
    if (LastGeocentric()) h += ",目标经度,目标纬度,目标大地高";
    return h + "," + PlaneColumns(OutputOrder, "目标");
  }

  struct TInputPoint {
    double A = 0, B = 0, H = 0;  // longitude, latitude (degrees) or the two plane values as given; height (metres)
  };

  // One point "A,B" or "A,B,H"; Where names it in errors.
  TInputPoint Parse(std::string_view Text, const std::string& Where) const {
    const bool seven = FirstGeocentric();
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

  // The plane the four parameters of Step hold in: the zone they were
  // solved in, of Datum.
  static TPlaneSystem FourPlane(const TTransformParameters& Step, TDatum Datum) {
    return TPlaneSystem::National(Datum, Step.IsThreeDegree, Step.CentralMeridian);
  }

  // The state after Step.
  static void Apply(const TTransformParameters& Step, TChainState& S) {
    if (IsGeocentricModel(Step.Model)) {
      S.ToGeodetic();
      const TGeodeticPosition t = TransformBetweenDatums({S.Lon, S.Lat, S.H}, Step.From, Step.To, Step.Seven);
      S.Lon = t.LonDeg;
      S.Lat = t.LatDeg;
      S.H = t.Height;
    } else {
      S.ToPlane(FourPlane(Step, S.Datum));
      S.P = ApplyFourParameters(Step.Four, S.P);
      S.System = FourPlane(Step, Step.To);
    }
    S.Datum = Step.To;
  }

  void PutPlane(TCsvWriter& Csv, const TPlanePoint& P) const {
    const auto [first, second] = InAxisOrder(OutputOrder, P);
    Csv.Number(first).Number(second);
  }

  void Write(const TInputPoint& In, const std::string& Where, TCsvWriter& Csv) const {
    try {
      TChainState s;
      s.Datum = Steps.front().From;
      s.H = In.H;
      Csv.Number(In.A).Number(In.B);
      if (PlaneInput) {
        s.Plane = true;
        s.P = Axis->EastNorth(In.A, In.B);
        s.System = Source;
      } else {
        s.Lon = In.A;
        s.Lat = In.B;
      }
      if (FirstGeocentric()) {
        Csv.Number(In.H);
      } else if (!PlaneInput) {
        s.ToPlane(FourPlane(Steps.front(), s.Datum));
        PutPlane(Csv, s.P);
      }
      for (const TTransformParameters& step : Steps) Apply(step, s);
      if (LastGeocentric()) Csv.Number(s.Lon).Number(s.Lat).Number(s.H);
      // A four-parameter result is in the plane of its parameters; it moves
      // only into a local system asked for.
      s.ToPlane(LastGeocentric() || Target.IsLocal ? Target : s.System);
      PutPlane(Csv, s.P);
    } catch (const TVarnolixError& e) {
      throw TBadInput(Where + "：" + e.what());
    } catch (const TBadInput& e) {
      throw TBadInput(Where + "：" + e.what());
    }
    Csv.EndLine();
  }
};

// Option values in their units to seconds and ppm; Option names them in errors.
double RotationValue(double V, TRotationUnit U, const char* Option) {
  try {
    return RotationToSeconds(V, U);
  } catch (const TInputError& e) {
    throw TBadInput(std::string(Option) + "：" + e.what());
  }
}

double ScaleValue(double V, TScaleUnit U, const char* Option) {
  try {
    return ScaleToPpm(V, U);
  } catch (const TInputError& e) {
    throw TBadInput(std::string(Option) + "：" + e.what());
  }
}

// transform --check: the parameters on known points, in both conventions.
int CheckParameters(const TArgs& Args, const TTransformJob& Job, const std::string& File) {
  const TTransformParameters& p = Job.Steps.front();
  const TCommonPointSet set =
      ReadCommonPoints(File, Job.PlaneInput, Job.GivenAxis, AxisZoneOf(Job.Source), AxisZoneOf(Job.Target));
  std::string r;
  bool failed = false;
  if (IsGeocentricModel(p.Model)) {
    std::vector<TCommonGeocentric> points;
    for (const TCommonPoint& cp : set.Points) {
      try {
        const auto geocentric = [&](const TPlaneSystem& System, const TPointCoordinates& C) {
          TGeodeticPosition g{C.First, C.Second, C.Height};
          if (Job.PlaneInput) {
            g = PlaneSystemToGeodetic(System, {C.First, C.Second});
            g.Height = C.Height;
          }
          return GeodeticToGeocentric(EllipsoidAxesOf(System.Datum), g);
        };
        points.push_back({cp.Name, geocentric(Job.Source, cp.Source), geocentric(Job.Target, cp.Target)});
      } catch (const TVarnolixError& e) {
        PointFault(File, cp, e);
      }
    }
    const TConventionCheck c = CheckConventions(p.Seven, points);
    r += "参数检查：" + DatumName(p.From) + " → " + DatumName(p.To) + "，已知点 " + std::to_string(points.size()) +
         " 个（文件 " + File + "）" + (set.HasHeights ? "" : "，没有大地高，按 0 计") + "\n\n";
    r += "旋转约定,点位残差中误差（米）,最大点位残差（米）\n";
    for (const TConventionFit& f : c.Fits)
      r += std::string(RotationConventionName(f.Convention)) + "," + Fixed(f.Rms, 4) + "," + Fixed(f.Max, 4) + "\n";
    r += "\n";
    const TRotationConvention stated = p.Seven.Convention;
    if (p.Model == TTransformModel::Three) {
      r += "三参数没有旋转，两种约定相同。\n";
    } else if (!c.Fitting) {
      r += "两种约定的残差相差不到三倍：旋转太小，由这些点分不出约定（或参数与点都不相符）。\n";
    } else {
      r += "符合的约定：" + std::string(RotationConventionName(*c.Fitting)) + "（其残差不到另一种的三分之一）。\n";
      if (*c.Fitting != stated) {
        // Parameters of a file carry their convention there; --convention
        // belongs to --seven.
        const std::string fitting(RotationConventionName(*c.Fitting));
        r += "参数给出的约定是 " + std::string(RotationConventionName(stated)) + "，与已知点不符：" +
             (Args.Has("--params") ? "把参数文件 " + *Args.Get("--params") + " 中的 convention 改为 " + fitting
                                   : "换用 --convention " + fitting) +
             " 再转换。\n";
        failed = true;
      } else {
        r += "参数给出的约定 " + std::string(RotationConventionName(stated)) + " 与已知点相符。\n";
      }
    }
    const TConventionFit& shown = c.Fits[(c.Fitting ? *c.Fitting : stated) == TRotationConvention::PositionVector ? 0 : 1];
    r += "\n残差（" + std::string(RotationConventionName(shown.Convention)) +
         "，转换值减已知值，地心坐标，米）：\n点名,vX,vY,vZ,点位残差\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
      const TPointResidual& v = shown.Residuals[i];
      r += points[i].Name + "," + Fixed(v.V[0], 4) + "," + Fixed(v.V[1], 4) + "," + Fixed(v.V[2], 4) + "," +
           Fixed(v.Length, 4) + "\n";
    }
  } else {
    r += "参数检查：四参数 " + DatumName(p.From) + " → " + DatumName(p.To) + "，已知点 " +
         std::to_string(set.Points.size()) + " 个（文件 " + File + "）\n\n";
    r += "残差（转换值减已知值，平面坐标，米）：\n点名,v东,v北,点位残差\n";
    double sum = 0, max = 0;
    for (const TCommonPoint& cp : set.Points) {
      try {
        const auto planeOf = [&](TDatum D, const TPointCoordinates& C) -> TPlanePoint {
          if (Job.PlaneInput) return {C.First, C.Second};
          return GeodeticToPlane(D, C.First, C.Second, p.IsThreeDegree, p.CentralMeridian);
        };
        const TPlanePoint t = ApplyFourParameters(p.Four, planeOf(p.From, cp.Source));
        const TPlanePoint k = planeOf(p.To, cp.Target);
        const double vx = t.X - k.X, vy = t.Y - k.Y, l = std::hypot(vx, vy);
        sum += l * l;
        max = std::max(max, l);
        r += cp.Name + "," + Fixed(vx, 4) + "," + Fixed(vy, 4) + "," + Fixed(l, 4) + "\n";
      } catch (const TVarnolixError& e) {
        PointFault(File, cp, e);
      }
    }
    r += "\n点位残差中误差 " + Fixed(std::sqrt(sum / static_cast<double>(set.Points.size())), 4) + " 米，最大 " +
         Fixed(max, 4) + " 米。\n";
  }
  TOutputFile out(Args.Get("-o").value_or("-"));
  out.Write(r);
  out.Commit();
  if (failed) {
    std::fprintf(stderr, "varnolix-cli: 参数的旋转约定与已知点不符，见报告\n");
    return 1;
  }
  return 0;
}

}  // namespace

int RunTransform(const TArgs& args) {
  const int given = args.Has("--seven") + args.Has("--three") + args.Has("--four") + args.Has("--params");
  if (given == 0) throw TUsageError("需要 --seven、--three、--four 或 --params 之一");
  if (given > 1) throw TUsageError("--seven、--three、--four 和 --params 只能给出一个");
  const std::optional<TRotationConvention> convention = ConventionOption(args);
  if (convention && !args.Has("--seven")) throw TUsageError("--convention 只用于 --seven");
  const std::optional<TRotationUnit> rotationUnit = RotationUnitOption(args);
  const std::optional<TScaleUnit> scaleUnit = ScaleUnitOption(args);
  if ((rotationUnit || scaleUnit) && !args.Has("--seven") && !args.Has("--four"))
    throw TUsageError("--rotation-unit 和 --scale-unit 只用于 --seven 和 --four（参数文件自己写明单位）");
  TZoneOptions zone = ZoneOptions(args);

  TTransformJob job;
  TTransformParameters p;
  if (auto file = args.Get("--params")) {
    p = ReadTransformParameterFile(*file);
    for (const auto& [name, datum] : {std::pair{"--from", p.From}, std::pair{"--to", p.To}})
      if (auto v = args.Get(name); v && DatumOption(name, *v) != datum)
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
    p.From = DatumOption("--from", args.Require("--from"));
    p.To = DatumOption("--to", args.Require("--to"));
    const TRotationUnit ru = rotationUnit.value_or(TRotationUnit::ArcSecond);
    const TScaleUnit su = scaleUnit.value_or(TScaleUnit::Ppm);
    if (auto v = args.Get("--seven")) {
      const std::vector<double> n = ParseNumbers(*v, 7, "--seven");
      p.Model = TTransformModel::Seven;
      p.Seven = {n[0],
                 n[1],
                 n[2],
                 RotationValue(n[3], ru, "--seven"),
                 RotationValue(n[4], ru, "--seven"),
                 RotationValue(n[5], ru, "--seven"),
                 ScaleValue(n[6], su, "--seven"),
                 convention.value_or(TRotationConvention::PositionVector)};
    } else if (auto t = args.Get("--three")) {
      const std::vector<double> n = ParseNumbers(*t, 3, "--three");
      p.Model = TTransformModel::Three;
      p.Seven = ThreeParameters(n[0], n[1], n[2]);
    } else {
      const std::vector<double> n = ParseNumbers(args.Require("--four"), 4, "--four");
      p.Model = TTransformModel::Four;
      p.Four = {n[0], n[1], RotationValue(n[2], ru, "--four"), ScaleValue(n[3], su, "--four")};
      p.IsThreeDegree = zone.IsThreeDegree;
      p.CentralMeridian = zone.CentralMeridian;
    }
  }
  job.Steps.push_back(p);
  if (auto then = args.Get("--then")) {
    if (then->empty()) throw TBadInput("--then：文件名为空");
    const TTransformParameters next = ReadTransformParameterFile(*then);
    if (next.From != p.To)
      throw TBadInput("--then " + *then + " 是 " + DatumName(next.From) + " → " + DatumName(next.To) +
                      " 的参数，而前一组参数转换到 " + DatumName(p.To) + "：两组参数接不上");
    job.Steps.push_back(next);
  }
  job.PlaneInput = args.Has("--plane");
  job.IsThreeDegree = zone.IsThreeDegree;
  job.CentralMeridian = zone.CentralMeridian;
  if (args.Has("--from-local") && !job.PlaneInput)
    throw TUsageError("--from-local 是平面坐标输入（--plane）所在的地方坐标系");
  job.Source = SidePlane(args, "--from-local", job.Steps.front().From, zone);
  job.Target = SidePlane(args, "--to-local", job.Steps.back().To, zone);
  job.GivenAxis = AxisOption(args);
  job.OutputOrder = job.GivenAxis.value_or(TAxisOrder::EastNorth);
  if (job.PlaneInput && job.FirstGeocentric() && !job.Source.IsLocal && !(job.CentralMeridian > 0))
    throw TBadInput("平面坐标输入需要 --central-meridian（中央经度必须是大于0的值！）");
  if (auto check = args.Get("--check")) {
    if (job.Steps.size() > 1) throw TUsageError("--check 只检查一组参数，不能与 --then 同用");
    if (!args.Positionals().empty()) throw TUsageError("--check 不转换点：多余的参数 " + args.Positionals().front());
    if (check->empty()) throw TBadInput("--check：文件名为空");
    return CheckParameters(args, job, *check);
  }
  const TSheetOptions o = ReadSheetOptions(args, TFormatUse::Table);
  TProgress progress(o.Progress, "点", args.Positionals().size());
  if (job.PlaneInput) job.Axis.emplace(job.GivenAxis, AxisZoneOf(job.Source));
  const auto header = [&](const std::vector<std::string_view>& Sample) {
    if (job.Axis) {
      job.Axis->Decide(Sample);
      job.OutputOrder = job.Axis->Order();
    }
    return job.Header();
  };
  // Arguments are all checked before anything is written; standard input
  // streams in blocks, and a bad line stops the command there.
  StreamLines(o, args.Positionals(), header, progress, [&](std::string_view Line, TCsvWriter& Csv) {
    const std::string where = "点 '" + std::string(Line) + "'";
    job.Write(job.Parse(Line, where), where, Csv);
  });
  return 0;
}

}  // namespace varnolix::cli
