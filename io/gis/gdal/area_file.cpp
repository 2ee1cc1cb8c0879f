#include "io/gis/area_file.h"
#include "io/gis/gdal/gdal_module.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include "core/angles.h"
#include "core/datum_transform.h"
#include "core/numtext.h"
#include "io/output/output_file.h"
#include "io/text/number_format.h"
#include "io/text/text_file.h"
#include "io/text/text_reader.h"

namespace fs = std::filesystem;

namespace varnolix {

namespace {

// Collects what GDAL reports while a file is read, instead of printing it.
struct TReadMessages {
  std::string Text;
  static void CPL_STDCALL Handler(CPLErr Class, CPLErrorNum, const char* Message) {
    auto* self = static_cast<TReadMessages*>(CPLGetErrorHandlerUserData());
    if (!self || Class == CE_Debug || Class == CE_None || Class == CE_Warning) return;
    if (!self->Text.empty()) self->Text += "；";
    self->Text += Message ? Message : "?";
  }
};

class TMessageScope {
 public:
  TMessageScope() { CPLPushErrorHandlerEx(&TReadMessages::Handler, &Messages); }
  ~TMessageScope() { CPLPopErrorHandler(); }
  TReadMessages Messages;
};

struct TGdalDeleter {
  void operator()(OGRGeometry* G) const { OGRGeometryFactory::destroyGeometry(G); }
};
using TGeometryPtr = std::unique_ptr<OGRGeometry, TGdalDeleter>;

// The system the file's coordinates are in.
struct TFileCrs {
  TDatum Datum = TDatum::Cgcs2000;
  bool Wgs84 = false;
  bool Plane = false;
  double CentralMeridian = 0;  // (degrees) plane only
  double FalseEasting = 0;     // (metres) plane only
  // The coordinates of a grid's own plane, taken as they are (a plane without
  // a known meridian when CentralMeridian is 0).
  bool Own = false;
  std::string Name;
};

// What is said in front of every message about the file.
struct TWhere {
  std::string File, Layer;
  std::string Text(long long Fid = -1) const {
    std::string t = "范围文件 " + File;
    if (!Layer.empty()) t += "，图层 " + Layer;
    if (Fid >= 0) t += "，要素 " + std::to_string(Fid);
    return t + "：";
  }
};

std::optional<TDatum> DatumOfCode(int Code, bool& Wgs84) {
  switch (Code) {
    case 4490: return TDatum::Cgcs2000;
    case 4214: return TDatum::Beijing1954;
    case 4610: return TDatum::Xian1980;
    case 4326: Wgs84 = true; return TDatum::Cgcs2000;
    default: return std::nullopt;
  }
}

std::optional<TDatum> DatumOfName(std::string Name, bool& Wgs84) {
  for (char& c : Name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)) == '_' ? ' ' : std::tolower(static_cast<unsigned char>(c)));
  auto has = [&](const char* s) { return Name.find(s) != std::string::npos; };
  if (has("china 2000") || has("cgcs2000") || has("cgcs 2000")) return TDatum::Cgcs2000;
  if (has("beijing 1954") || has("beijing54")) return TDatum::Beijing1954;
  if (has("xian 1980") || has("xian80") || has("xi'an 1980")) return TDatum::Xian1980;
  if (has("wgs 1984") || has("wgs 84") || has("wgs84")) {
    Wgs84 = true;
    return TDatum::Cgcs2000;
  }
  return std::nullopt;
}

TFileCrs CrsOf(const OGRSpatialReference& S, const TWhere& W) {
  TFileCrs c;
  const char* name = S.GetName();
  c.Name = name ? name : "";
  bool wgs = false;
  std::optional<TDatum> d;
  const char* auth = S.GetAuthorityName("GEOGCS");
  const char* code = S.GetAuthorityCode("GEOGCS");
  if (auth && code && std::string(auth) == "EPSG") d = DatumOfCode(std::atoi(code), wgs);
  if (!d) {
    const char* datum = S.GetAttrValue("DATUM");
    if (datum) d = DatumOfName(datum, wgs);
  }
  const char* datumName = S.GetAttrValue("DATUM");
  if (!d && (!datumName || std::string(datumName).find("nknown") != std::string::npos)) {
    // A system without a named datum (a custom transverse Mercator written as
    // a PROJ string): the ellipsoid decides.
    OGRErr e1 = OGRERR_NONE, e2 = OGRERR_NONE;
    const double a = S.GetSemiMajor(&e1), invf = S.GetInvFlattening(&e2);
    for (const TDatumInfo& info : kDatums)
      if (e1 == OGRERR_NONE && e2 == OGRERR_NONE && std::abs(a - info.A) < 1e-3 &&
          std::abs(invf - info.InverseFlattening) < 1e-8)
        d = info.Datum;
  }
  if (!d) {
    const char* datum = datumName;
    throw TIoError(W.Text() + "坐标系 " + c.Name + " 的大地基准 " + (datum ? datum : "（未知）") +
                   " 不是北京54、西安80 或 2000国家大地坐标系，无法使用");
  }
  c.Datum = *d;
  c.Wgs84 = wgs;
  if (S.IsGeographic()) {
    if (std::abs(S.GetAngularUnits() - std::numbers::pi / 180) > 1e-12)
      throw TIoError(W.Text() + "坐标系 " + c.Name + " 的角度单位不是度，无法使用");
    return c;
  }
  if (!S.IsProjected()) throw TIoError(W.Text() + "坐标系 " + c.Name + " 既不是经纬度也不是投影坐标系，无法使用");
  const char* proj = S.GetAttrValue("PROJECTION");
  OGRErr err = OGRERR_NONE;
  const double k = S.GetNormProjParm(SRS_PP_SCALE_FACTOR, 1.0, &err);
  const double lat0 = S.GetNormProjParm(SRS_PP_LATITUDE_OF_ORIGIN, 0.0, &err);
  const double fn = S.GetNormProjParm(SRS_PP_FALSE_NORTHING, 0.0, &err);
  if (!proj || std::string(proj) != SRS_PT_TRANSVERSE_MERCATOR || std::abs(k - 1) > 1e-12 || lat0 != 0 || fn != 0)
    throw TIoError(W.Text() + "投影坐标系 " + c.Name +
                   " 不是高斯-克吕格投影（横轴墨卡托，比例因子 1，纬度原点 0，无北向偏移），无法使用");
  if (std::abs(S.GetLinearUnits() - 1) > 1e-12)
    throw TIoError(W.Text() + "投影坐标系 " + c.Name + " 的长度单位不是米，无法使用");
  c.Plane = true;
  c.CentralMeridian = S.GetNormProjParm(SRS_PP_CENTRAL_MERIDIAN, 0.0, &err);
  c.FalseEasting = S.GetNormProjParm(SRS_PP_FALSE_EASTING, 0.0, &err);
  if (!(c.CentralMeridian > 0))
    throw TIoError(W.Text() + "投影坐标系 " + c.Name + " 的中央经线 " + FormatShortest(c.CentralMeridian) +
                   "° 不在东经范围内，无法使用");
  return c;
}

// The geometries of the selection, flattened, in the file's coordinates.
struct TGeometries {
  std::vector<TGeometryPtr> Polygons;  // OGRPolygon each
  std::vector<TGeometryPtr> Lines;     // OGRLineString each
  std::vector<OGRPoint> Points;
};

void Flatten(const OGRGeometry* G, TGeometries& Out) {
  if (!G || G->IsEmpty()) return;
  switch (wkbFlatten(G->getGeometryType())) {
    case wkbPolygon: Out.Polygons.emplace_back(G->clone()); break;
    case wkbLineString:
    case wkbLinearRing: {
      const OGRSimpleCurve* c = G->toSimpleCurve();
      auto* line = new OGRLineString;
      for (int i = 0; i < c->getNumPoints(); ++i) line->addPoint(c->getX(i), c->getY(i));
      Out.Lines.emplace_back(line);
      break;
    }
    case wkbPoint: Out.Points.push_back(*G->toPoint()); break;
    case wkbMultiPolygon:
    case wkbMultiLineString:
    case wkbMultiPoint:
    case wkbGeometryCollection:
      for (const OGRGeometry* part : *G->toGeometryCollection()) Flatten(part, Out);
      break;
    default: {
      // Curves: their straight-edged form.
      TGeometryPtr linear(G->getLinearGeometry());
      if (linear && wkbFlatten(linear->getGeometryType()) != wkbFlatten(G->getGeometryType())) Flatten(linear.get(), Out);
      break;
    }
  }
}

struct TCoordinateCheck {
  const TFileCrs& Crs;
  bool Ok(double X, double Y) const {
    if (!std::isfinite(X) || !std::isfinite(Y)) return false;
    if (!Crs.Plane) return Y >= -90 && Y <= 90 && X >= -180 && X <= 360;
    if (Crs.Own && Crs.CentralMeridian == 0) return std::abs(X) < 1e12 && std::abs(Y) < 1e12;
    return std::abs(X - Crs.FalseEasting) < 1'000'000 && Y > -10'002'000 && Y < 10'002'000;
  }
};

// The first coordinate of G that fails Check, if any.
std::optional<std::pair<double, double>> BadCoordinate(const OGRGeometry* G, const TCoordinateCheck& Check) {
  std::optional<std::pair<double, double>> bad;
  struct TVisitor : public OGRDefaultConstGeometryVisitor {
    const TCoordinateCheck& C;
    std::optional<std::pair<double, double>>& Bad;
    TVisitor(const TCoordinateCheck& Ch, std::optional<std::pair<double, double>>& B) : C(Ch), Bad(B) {}
    using OGRDefaultConstGeometryVisitor::visit;
    void visit(const OGRPoint* P) override {
      if (!Bad && !P->IsEmpty() && !C.Ok(P->getX(), P->getY())) Bad = std::make_pair(P->getX(), P->getY());
    }
  } visitor(Check, bad);
  G->accept(&visitor);
  return bad;
}

// Degrees of a point of the file (or of the working plane).
class TToDegrees {
 public:
  TToDegrees(TDatum Datum, bool Plane, double CentralMeridian, double FalseEasting)
      : Datum_(Datum), Plane_(Plane), Cm_(CentralMeridian), Fe_(FalseEasting),
        OurFe_(Plane ? varnolix::FalseEasting(CentralMeridian, true) : 0) {}
  bool Plane() const { return Plane_; }
  TLonLat operator()(double X, double Y) const {
    if (!Plane_) return {X, Y};
    const TGeodeticPosition g = PlaneToGeodetic(Datum_, {X - Fe_ + OurFe_, Y}, true, Cm_);
    return {g.LonDeg, g.LatDeg};
  }

 private:
  TDatum Datum_;
  bool Plane_;
  double Cm_, Fe_, OurFe_;
};

// The files a Shapefile or a MapInfo table cannot be read without, next to it
// under the same name (either case of the extension); empty when all are there.
std::string MissingCompanions(const std::string& Path, const std::string& Ext) {
  std::vector<const char*> needed;
  if (Ext == ".shp") needed = {".shx"};
  if (Ext == ".tab") needed = {".dat", ".map", ".id"};
  std::string missing;
  std::error_code ec;
  for (const char* e : needed) {
    std::string upper = e;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (fs::exists(fs::path(Path).replace_extension(e), ec) || fs::exists(fs::path(Path).replace_extension(upper), ec)) continue;
    missing += (missing.empty() ? "" : "、") + fs::path(Path).replace_extension(e).filename().string();
  }
  return missing;
}

// MapInfo's datum 0: longitudes and latitudes that name no datum (what a MIF
// of "CoordSys Earth Projection 1, 0" holds).
bool NamesNoDatum(const OGRSpatialReference& S) {
  const char* datum = S.GetAttrValue("DATUM");
  return S.IsGeographic() && datum && std::string(datum) == "MIF 0";
}

// A closed polyline of a drawing as the polygon it outlines. GDAL reads the
// closed LWPOLYLINEs and POLYLINEs of a DXF as lines whose last point repeats
// the first (before 3.10 whatever DXF_CLOSED_LINE_AS_POLYGON says); CAD users
// draw boundaries so. Any other geometry is returned as it is.
TGeometryPtr ClosedLineAsPolygon(TGeometryPtr G) {
  if (wkbFlatten(G->getGeometryType()) != wkbLineString) return G;
  const OGRLineString* line = G->toLineString();
  const int n = line->getNumPoints();
  if (n < 4 || line->getX(0) != line->getX(n - 1) || line->getY(0) != line->getY(n - 1)) return G;
  auto* ring = new OGRLinearRing;
  for (int i = 0; i < n; ++i) ring->addPoint(line->getX(i), line->getY(i));
  auto* polygon = new OGRPolygon;
  polygon->addRingDirectly(ring);
  return TGeometryPtr(polygon);
}

// A CSV saved in GBK, as Chinese Excel saves it, for GDAL, which takes a CSV's
// bytes for UTF-8 (a --where on a Chinese value then selects nothing): a UTF-8
// copy among GDAL's memory files under the same name, removed with this.
// Path() is the file itself when it is UTF-8 or not GBK either.
class TUtf8Csv {
 public:
  explicit TUtf8Csv(const std::string& File) : File_(File) {
    std::ifstream in(File, std::ios::binary);
    if (!in) return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (IsValidUtf8(bytes)) return;
    TGbkConverter gbk;
    if (!gbk.ToUtf8(bytes, Utf8_)) return;
    static std::atomic<unsigned> copies{0};
    const std::string memory =
        "/vsimem/varnolix_area_" + std::to_string(++copies) + "/" + fs::path(File).filename().string();
    if (VSILFILE* f = VSIFileFromMemBuffer(memory.c_str(), reinterpret_cast<GByte*>(Utf8_.data()),
                                           static_cast<vsi_l_offset>(Utf8_.size()), FALSE)) {
      VSIFCloseL(f);
      Memory_ = memory;
    }
  }
  ~TUtf8Csv() {
    if (!Memory_.empty()) VSIUnlink(Memory_.c_str());
  }
  TUtf8Csv(const TUtf8Csv&) = delete;
  TUtf8Csv& operator=(const TUtf8Csv&) = delete;
  const std::string& Path() const { return Memory_.empty() ? File_ : Memory_; }

 private:
  std::string File_, Utf8_, Memory_;
};

std::vector<TPlanePoint> PointsOf(const OGRSimpleCurve& C) {
  std::vector<TPlanePoint> out(static_cast<std::size_t>(C.getNumPoints()));
  for (int i = 0; i < C.getNumPoints(); ++i) out[static_cast<std::size_t>(i)] = {C.getX(i), C.getY(i)};
  return out;
}

}  // namespace

TAreaFile ReadAreaFileWithGdal(const TAreaReadOptions& O) {
  static std::once_flag registered;
  std::call_once(registered, [] { GDALAllRegister(); });
  TMessageScope scope;
  TWhere where{O.Path, ""};
  auto gdalText = [&] {
    std::string t = scope.Messages.Text.empty() ? "" : "（GDAL：" + scope.Messages.Text + "）";
    scope.Messages.Text.clear();
    return t;
  };

  if (O.BufferM < 0 || !std::isfinite(O.BufferM)) throw TIoError(where.Text() + "--buffer 须是不小于 0 的米数");
  std::error_code ec;
  if (!fs::exists(O.Path, ec)) throw TIoError(where.Text() + "文件不存在");
  // Shapefiles without a .cpg are GBK, as the other text files of the tool.
  std::string ext = fs::path(O.Path).extension().string();
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  CPLStringList openOptions;
  if (ext == ".shp" && !fs::exists(fs::path(O.Path).replace_extension(".cpg"), ec) &&
      !fs::exists(fs::path(O.Path).replace_extension(".CPG"), ec))
    openOptions.SetNameValue("ENCODING", "CP936");
  if (ext == ".csv") {
    openOptions.SetNameValue("GEOM_POSSIBLE_NAMES", "WKT,wkt,geometry,GEOMETRY,geom");
    openOptions.SetNameValue("KEEP_GEOM_COLUMNS", "NO");
  }
  const std::optional<TUtf8Csv> csv = ext == ".csv" ? std::make_optional<TUtf8Csv>(O.Path) : std::nullopt;
  const std::string& opened = csv ? csv->Path() : O.Path;
  // DXF: closed polylines are polygons.
  CPLSetThreadLocalConfigOption("DXF_CLOSED_LINE_AS_POLYGON", "TRUE");
  std::unique_ptr<GDALDataset> ds(static_cast<GDALDataset*>(
      GDALOpenEx(opened.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, openOptions.List(), nullptr)));
  CPLSetThreadLocalConfigOption("DXF_CLOSED_LINE_AS_POLYGON", nullptr);
  // GDAL opens a table without its .map as one without coordinates, and says
  // in English what is missing from a Shapefile: name the files.
  if (const std::string missing = MissingCompanions(O.Path, ext); !missing.empty())
    throw TIoError(where.Text() + "无法读取，缺少同名的 " + missing + "（这些文件须与 " +
                   fs::path(O.Path).filename().string() + " 放在同一文件夹）");
  if (!ds) throw TIoError(where.Text() + "GDAL 无法把它作为矢量文件打开" + gdalText());

  OGRLayer* layer = nullptr;
  if (O.Layer.empty()) {
    if (ds->GetLayerCount() == 0) throw TIoError(where.Text() + "文件中没有图层");
    layer = ds->GetLayer(0);
  } else {
    layer = ds->GetLayerByName(O.Layer.c_str());
    if (!layer) {
      std::string names;
      for (int i = 0; i < ds->GetLayerCount(); ++i) names += (i ? "、" : "") + std::string(ds->GetLayer(i)->GetName());
      throw TIoError(where.Text() + "没有名为 " + O.Layer + " 的图层（有：" + names + "）");
    }
  }
  where.Layer = layer->GetName();
  // The filter text goes to GDAL as an attribute filter only.
  if (!O.Where.empty() && layer->SetAttributeFilter(O.Where.c_str()) != OGRERR_NONE)
    throw TIoError(where.Text() + "筛选条件 " + O.Where + " 无效" + gdalText());

  TAreaFile out;
  TFileCrs crs;
  const OGRSpatialReference* srs = layer->GetSpatialRef();
  if (srs && NamesNoDatum(*srs)) {
    if (!O.AssumedCrs)
      throw TIoError(where.Text() + "文件的经纬度没有大地基准（MapInfo 的 datum 0）：请用 --area-crs 给出坐标系（如 EPSG:4490）");
    srs = nullptr;
  }
  if (srs) {
    crs = CrsOf(*srs, where);
    if (O.AssumedCrs) out.Notes.push_back("文件带有坐标系 " + crs.Name + "，--area-crs 未使用");
  } else if (O.AssumedCrs) {
    if (O.AssumedCrs->Epsg != 0) {
      OGRSpatialReference s;
      if (s.importFromEPSG(O.AssumedCrs->Epsg) != OGRERR_NONE)
        throw TIoError(where.Text() + "EPSG:" + std::to_string(O.AssumedCrs->Epsg) + " 不是已知的坐标系" + gdalText());
      crs = CrsOf(s, where);
    } else if (O.ToPlane && O.AssumedCrs->CentralMeridian == 0) {
      // The grid's own coordinates, on its meridian when it has one.
      crs.Datum = O.Datum;
      crs.Plane = true;
      crs.Own = true;
      crs.CentralMeridian = O.ToPlane->CentralMeridian;
      crs.FalseEasting = crs.CentralMeridian > 0 ? -1 : 0;
      crs.Name = "本网格的平面坐标";
    } else {
      if (!(O.AssumedCrs->CentralMeridian > 0))
        throw TIoError(where.Text() + "平面坐标须给出中央经线（--central-meridian 或 --zone 与经度）");
      crs.Datum = O.Datum;
      crs.Plane = true;
      crs.CentralMeridian = O.AssumedCrs->CentralMeridian;
      crs.FalseEasting = -1;  // decided from the coordinates below
      crs.Name = std::string(DatumInfo(O.Datum).Name) + " 高斯-克吕格平面（中央经线 " +
                 FormatShortest(crs.CentralMeridian) + "°）";
    }
  } else {
    throw TAreaCrsMissing(where.Text() + (O.ToPlane ? "文件没有坐标系：请用 --area-crs 给出（EPSG 代码，或 plane：坐标即网格的平面坐标）"
                                                    : "文件没有坐标系：请用 --area-crs 给出（EPSG 代码，或 plane 加 --central-meridian）"));
  }
  out.CrsName = crs.Name;
  if (crs.Wgs84) out.Notes.push_back("WGS 84 坐标按 2000国家大地坐标系处理（两者相差厘米级）");
  const bool transform = crs.Datum != O.Datum;
  if (transform) {
    if (!O.Params || !O.ParamsFrom || *O.ParamsFrom != crs.Datum)
      throw TIoError(where.Text() + "坐标系 " + crs.Name + " 是" + std::string(DatumInfo(crs.Datum).Name) + "，与本次的" +
                     std::string(DatumInfo(O.Datum).Name) + "不同：请用 --params 给出从" +
                     std::string(DatumInfo(crs.Datum).Name) + "到" + std::string(DatumInfo(O.Datum).Name) +
                     "的七参数文件");
    out.Notes.push_back("坐标由" + std::string(DatumInfo(crs.Datum).Name) + "按七参数换算到" +
                        std::string(DatumInfo(O.Datum).Name));
  }

  // The features, checked one by one.
  const bool drawing = ds->GetDriver() && std::string(ds->GetDriver()->GetDescription()) == "DXF";
  TGeometries geoms;
  std::size_t repaired = 0;
  layer->ResetReading();
  for (auto& feature : *layer) {
    const long long fid = feature->GetFID();
    const OGRGeometry* g = feature->GetGeometryRef();
    if (!g || g->IsEmpty()) continue;
    ++out.Features;
    TGeometryPtr linear(g->hasCurveGeometry() ? g->getLinearGeometry() : g->clone());
    if (drawing) linear = ClosedLineAsPolygon(std::move(linear));
    if (crs.Plane && crs.FalseEasting < 0 && crs.CentralMeridian > 0) {
      // A plane given by --area-crs: with the zone prefix when the eastings
      // carry it.
      OGREnvelope e;
      linear->getEnvelope(&e);
      crs.FalseEasting = e.MinX > 1'000'000 ? varnolix::FalseEasting(crs.CentralMeridian, true) : 500'000;
    }
    if (const auto bad = BadCoordinate(linear.get(), TCoordinateCheck{crs}))
      throw TIoError(where.Text(fid) + "坐标 " + FormatShortest(bad->first) + "," + FormatShortest(bad->second) +
                     " 不在坐标系 " + crs.Name + " 的范围内");
    const OGRwkbGeometryType type = wkbFlatten(linear->getGeometryType());
    const bool areal = type == wkbPolygon || type == wkbMultiPolygon || type == wkbGeometryCollection;
    if (areal && !linear->IsValid()) {
      TGeometryPtr valid(linear->MakeValid());
      if (!valid || !valid->IsValid())
        throw TIoError(where.Text(fid) + "几何无效（如自相交的环），GDAL 的 make-valid 也无法修复" + gdalText());
      linear = std::move(valid);
      ++repaired;
      out.Notes.push_back("要素 " + std::to_string(fid) + " 的几何无效（如自相交的环），已用 GDAL 的 make-valid 修复");
    }
    scope.Messages.Text.clear();
    Flatten(linear.get(), geoms);
  }
  (void)repaired;
  if (!scope.Messages.Text.empty()) {
    // Some drivers check the filter only when the first feature is read.
    if (!O.Where.empty()) throw TIoError(where.Text() + "筛选条件 " + O.Where + " 无效" + gdalText());
    throw TIoError(where.Text() + "读取要素时出错" + gdalText());
  }
  if (out.Features == 0)
    throw TIoError(where.Text() +
                   (!O.Where.empty() ? "筛选条件 " + O.Where + " 没有选中任何要素"
                    : csv            ? std::string("图层中没有带几何的要素（CSV 的几何要写成 WKT 文字，放在名为 WKT、"
                                                   "geometry 或 geom 的列中）")
                                     : std::string("图层中没有带几何的要素")));

  // The working plane: the file's own, or, to widen a file in degrees by a
  // distance on the ground, the Gauss-Krüger plane through the middle of the
  // area.
  bool plane = crs.Plane;
  double cm = crs.CentralMeridian, fe = crs.FalseEasting;
  if (O.BufferM > 0 && !plane) {
    OGREnvelope e;
    for (const auto& p : geoms.Polygons) { OGREnvelope x; p->getEnvelope(&x); e.Merge(x); }
    for (const auto& l : geoms.Lines) { OGREnvelope x; l->getEnvelope(&x); e.Merge(x); }
    for (const auto& p : geoms.Points) e.Merge(p.getX(), p.getY());
    cm = std::max(3.0, 3 * std::round((e.MinX + e.MaxX) / 2 / 3));
    fe = 500'000;
    plane = true;
    auto toPlane = [&](OGRSimpleCurve& C) {
      for (int i = 0; i < C.getNumPoints(); ++i) {
        const TPlanePoint p = GeodeticToPlane(crs.Datum, C.getX(i), C.getY(i), true, cm);
        C.setPoint(i, p.X - varnolix::FalseEasting(cm, true) + fe, p.Y);
      }
    };
    for (auto& p : geoms.Polygons)
      for (OGRLinearRing* r : *p->toPolygon()) toPlane(*r);
    for (auto& l : geoms.Lines) toPlane(*l->toSimpleCurve());
    for (auto& p : geoms.Points) {
      const TPlanePoint q = GeodeticToPlane(crs.Datum, p.getX(), p.getY(), true, cm);
      p.setX(q.X - varnolix::FalseEasting(cm, true) + fe);
      p.setY(q.Y);
    }
  }
  if (O.BufferM > 0) {
    TGeometries widened;
    auto add = [&](const OGRGeometry& G) {
      TGeometryPtr b(G.Buffer(O.BufferM, 16));
      if (!b) throw TIoError(where.Text() + "无法按 " + FormatShortest(O.BufferM) + " 米加宽" + gdalText());
      Flatten(b.get(), widened);
    };
    for (const auto& p : geoms.Polygons) add(*p);
    for (const auto& l : geoms.Lines) add(*l);
    for (const auto& p : geoms.Points) add(p);
    geoms = std::move(widened);
    out.Notes.push_back("范围已在地面上加宽 " + FormatShortest(O.BufferM) + " 米");
  }

  // Several features are one area: the union of the polygons.
  if (geoms.Polygons.size() > 1) {
    OGRMultiPolygon all;
    for (auto& p : geoms.Polygons) all.addGeometryDirectly(p.release());
    geoms.Polygons.clear();
    TGeometryPtr u(all.UnionCascaded());
    if (!u) throw TIoError(where.Text() + "无法求各要素的并集" + gdalText());
    Flatten(u.get(), geoms);
  }

  // A grid in the file's own plane takes the coordinates as they are; only
  // the zone prefix of the eastings may differ.
  if (O.ToPlane && crs.Plane && !transform &&
      (O.ToPlane->CentralMeridian == 0 || O.ToPlane->CentralMeridian == crs.CentralMeridian)) {
    const double from = crs.FalseEasting, to = O.ToPlane->FalseEasting.value_or(from);
    const double shift = crs.Own && crs.CentralMeridian == 0 ? 0 : to - from;
    auto points = [&](const OGRSimpleCurve& C, bool Closed) {
      std::vector<TPlanePoint> pts = PointsOf(C);
      for (auto& p : pts) p.X += shift;
      if (Closed && pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
      return pts;
    };
    for (const auto& p : geoms.Polygons) {
      std::vector<std::vector<TPlanePoint>> poly;
      for (const OGRLinearRing* r : *p->toPolygon()) {
        auto ring = points(*r, true);
        if (ring.size() >= 3) poly.push_back(std::move(ring));
      }
      if (!poly.empty()) out.Plane.Polygons.push_back(std::move(poly));
    }
    for (const auto& l : geoms.Lines) out.Plane.Lines.push_back(points(*l->toSimpleCurve(), false));
    for (const auto& p : geoms.Points) out.Plane.Points.push_back({p.getX() + shift, p.getY()});
    if (out.Plane.Empty()) throw TIoError(where.Text() + "选中的要素没有可用的几何");
    out.PlaneCentralMeridian = crs.CentralMeridian;
    out.PlaneFalseEasting = crs.Own && crs.CentralMeridian == 0 ? 0 : to;
    return out;
  }
  if (O.ToPlane && !(O.ToPlane->CentralMeridian > 0))
    throw TIoError(where.Text() + "坐标系 " + crs.Name +
                   " 不是网格的平面：请用 --central-meridian 给出网格的中央经线，范围将投影到该平面");

  // To degrees on the job's datum.
  const TToDegrees toDegrees(crs.Datum, plane, cm, fe);
  const TEllipsoidArea ellipsoid(crs.Datum);
  auto onDatum = [&](TLonLat P) {
    if (!transform) return P;
    const TGeodeticPosition g = TransformBetweenDatums({P.Lon, P.Lat, 0}, crs.Datum, O.Datum, *O.Params);
    return TLonLat{g.LonDeg, g.LatDeg};
  };
  const TPlaneInverse inverse = [&](double X, double Y) { return toDegrees(X, Y); };
  auto curve = [&](const OGRSimpleCurve& C, bool Closed) {
    std::vector<TLonLat> pts;
    if (plane) {
      pts = Closed ? DensifyPlaneRing(PointsOf(C), inverse, ellipsoid) : DensifyPlaneLine(PointsOf(C), inverse, ellipsoid);
    } else {
      for (int i = 0; i < C.getNumPoints(); ++i) pts.push_back({C.getX(i), C.getY(i)});
      if (Closed && pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
    }
    for (auto& p : pts) p = onDatum(p);
    return pts;
  };
  try {
    for (const auto& p : geoms.Polygons) {
      TLonLatPolygon poly;
      for (const OGRLinearRing* r : *p->toPolygon()) {
        TLonLatRing ring = curve(*r, true);
        if (ring.size() >= 3) poly.push_back(std::move(ring));
      }
      if (!poly.empty()) out.Shape.Polygons.push_back(std::move(poly));
    }
    for (const auto& l : geoms.Lines) out.Shape.Lines.push_back(curve(*l->toSimpleCurve(), false));
    for (const auto& p : geoms.Points) out.Shape.Points.push_back(onDatum(toDegrees(p.getX(), p.getY())));
  } catch (const TInputError& e) {
    // Widened in a Gauss-Krüger plane, the area can leave its zone: say
    // so, rather than speak of an easting the user never gave.
    if (O.BufferM <= 0) throw;
    throw TIoError(where.Text() + "加宽 " + FormatPlainShortest(O.BufferM) + " 米后的范围超出中央经线 " +
                   FormatShortest(cm) + "° 的高斯-克吕格投影带（" + e.what() + "），请用较小的 --buffer");
  }
  if (out.Shape.Empty()) throw TIoError(where.Text() + "选中的要素没有可用的几何");
  if (O.ToPlane) {
    // Onto the grid's plane, edges straight in degrees densified there.
    const double l0 = O.ToPlane->CentralMeridian;
    const double to = O.ToPlane->FalseEasting.value_or(500'000);
    const TPlaneForward forward = [&](const TLonLat& P) {
      TPlanePoint q = GeodeticToPlane(O.Datum, P.Lon, P.Lat, true, l0);
      q.X += to - varnolix::FalseEasting(l0, true);
      return q;
    };
    for (const auto& poly : out.Shape.Polygons) {
      std::vector<std::vector<TPlanePoint>> rings;
      for (const auto& ring : poly) rings.push_back(ProjectLonLatRing(ring, forward));
      out.Plane.Polygons.push_back(std::move(rings));
    }
    for (const auto& line : out.Shape.Lines) out.Plane.Lines.push_back(ProjectLonLatLine(line, forward));
    for (const auto& p : out.Shape.Points) out.Plane.Points.push_back(forward(p));
    out.PlaneCentralMeridian = l0;
    out.PlaneFalseEasting = to;
    out.Notes.push_back("范围已投影到网格的平面（中央经线 " + FormatShortest(l0) + "°）");
  }
  return out;
}

// ---------------------------------------------------------------------------

// An area cut by rectangles, for TAreaClipper of the program.
struct TGdalAreaClipper final : IAreaClipper {
  explicit TGdalAreaClipper(const TAreaShape& Shape);
  std::vector<TLonLatPolygon> Clip(double West, double South, double East, double North) const override;

  OGRMultiPolygon Area;
  OGREnvelope Envelope;
  // The area inside the last column strip asked for: sheets come column by
  // column, so each sheet is cut from its strip, not from the whole area.
  mutable double StripWest = NAN, StripEast = NAN;
  mutable TGeometryPtr Strip;
};

namespace {

OGRPolygon RectPolygon(double W, double S, double E, double N) {
  OGRLinearRing r;
  r.addPoint(W, S);
  r.addPoint(E, S);
  r.addPoint(E, N);
  r.addPoint(W, N);
  r.addPoint(W, S);
  OGRPolygon p;
  p.addRing(&r);
  return p;
}

void CollectPolygons(const OGRGeometry* G, std::vector<TLonLatPolygon>& Out) {
  if (!G) return;
  const auto type = wkbFlatten(G->getGeometryType());
  if (type == wkbPolygon) {
    TLonLatPolygon poly;
    for (const OGRLinearRing* r : *G->toPolygon()) {
      TLonLatRing ring;
      for (int i = 0; i + 1 < r->getNumPoints(); ++i) ring.push_back({r->getX(i), r->getY(i)});
      if (ring.size() >= 3) poly.push_back(std::move(ring));
    }
    if (!poly.empty()) Out.push_back(std::move(poly));
  } else if (type == wkbMultiPolygon || type == wkbGeometryCollection) {
    for (const OGRGeometry* part : *G->toGeometryCollection()) CollectPolygons(part, Out);
  }
}

}  // namespace

TGdalAreaClipper::TGdalAreaClipper(const TAreaShape& Shape) {
  for (const auto& poly : Shape.Polygons) {
    auto* p = new OGRPolygon;
    for (const auto& ring : poly) {
      auto* r = new OGRLinearRing;
      for (const auto& q : ring) r->addPoint(q.Lon, q.Lat);
      if (!ring.empty()) r->addPoint(ring.front().Lon, ring.front().Lat);
      p->addRingDirectly(r);
    }
    Area.addGeometryDirectly(p);
  }
  Area.getEnvelope(&Envelope);
}

std::vector<TLonLatPolygon> TGdalAreaClipper::Clip(double West, double South, double East, double North) const {
  std::vector<TLonLatPolygon> out;
  const TGdalAreaClipper& m = *this;
  if (m.Area.IsEmpty()) return out;
  if (!(West == m.StripWest && East == m.StripEast)) {
    const OGRPolygon strip = RectPolygon(West, m.Envelope.MinY - 1, East, m.Envelope.MaxY + 1);
    m.Strip.reset(m.Area.Intersection(&strip));
    m.StripWest = West;
    m.StripEast = East;
  }
  if (!m.Strip || m.Strip->IsEmpty()) return out;
  const OGRPolygon rect = RectPolygon(West, South, East, North);
  TGeometryPtr part(m.Strip->Intersection(&rect));
  CollectPolygons(part.get(), out);
  return out;
}

std::unique_ptr<IAreaClipper> NewGdalAreaClipper(const TAreaShape& Shape) {
  return std::make_unique<TGdalAreaClipper>(Shape);
}

}  // namespace varnolix
