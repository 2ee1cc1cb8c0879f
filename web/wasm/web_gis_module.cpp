// Area files in the web edition. The desktop reads every GIS format through
// GDAL; the browser has no GDAL, and the page turns what the user drops
// (GeoJSON, KML, a zipped Shapefile) into GeoJSON in longitude and latitude
// before the tool reads it here. GeoJSON is WGS 84 unless a "crs" member
// names EPSG:4490, 4214 or 4610; its points, lines, polygons and multi-forms
// make the area, as on the desktop.
//
// What needs GDAL's geometry stays on the desktop: the union of several
// polygon features (one polygon or multipolygon feature is taken), repairing
// invalid rings, widening by a distance, attribute filters and layers, and
// the cutting of sheets by the area (--clip). Each is refused with the reason.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/datum.h"
#include "core/float_charconv.h"
#include "io/gis/area_file.h"
#include "io/gis/gis_module.h"
#include "io/text/io_error.h"
#include "core/numtext.h"

namespace varnolix {

namespace {

// A JSON value, enough of one for GeoJSON.
struct TJson {
  enum class TKind { Null, Bool, Number, String, Array, Object } Kind = TKind::Null;
  double Number = 0;
  std::string String;
  std::vector<TJson> Items;
  std::map<std::string, TJson> Members;
  const TJson* Member(const char* Name) const {
    const auto it = Members.find(Name);
    return it == Members.end() ? nullptr : &it->second;
  }
};

class TJsonReader {
 public:
  TJsonReader(const std::string& Text, std::string Where) : Text_(Text), Where_(std::move(Where)) {}

  TJson Document() {
    TJson v = Value(0);
    Blanks();
    if (At_ != Text_.size()) Fail("JSON 之后还有内容");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& What) const {
    throw TIoError(Where_ + "不是有效的 GeoJSON（第 " + std::to_string(At_ + 1) + " 个字节：" + What + "）");
  }
  void Blanks() {
    while (At_ < Text_.size() && std::strchr(" \t\r\n", Text_[At_]) && Text_[At_] != '\0') ++At_;
  }
  TJson Value(int Depth) {
    if (Depth > 64) Fail("嵌套过深");
    Blanks();
    if (At_ >= Text_.size()) Fail("内容不完整");
    TJson v;
    const char c = Text_[At_];
    if (c == '{') {
      v.Kind = TJson::TKind::Object;
      ++At_;
      Blanks();
      if (Peek('}')) return ++At_, v;
      for (;;) {
        Blanks();
        if (!Peek('"')) Fail("应为成员名");
        std::string name = StringValue();
        Blanks();
        if (!Peek(':')) Fail("应为“:”");
        ++At_;
        v.Members[name] = Value(Depth + 1);
        Blanks();
        if (Peek(',')) { ++At_; continue; }
        if (Peek('}')) { ++At_; return v; }
        Fail("应为“,”或“}”");
      }
    }
    if (c == '[') {
      v.Kind = TJson::TKind::Array;
      ++At_;
      Blanks();
      if (Peek(']')) return ++At_, v;
      for (;;) {
        v.Items.push_back(Value(Depth + 1));
        Blanks();
        if (Peek(',')) { ++At_; continue; }
        if (Peek(']')) { ++At_; return v; }
        Fail("应为“,”或“]”");
      }
    }
    if (c == '"') {
      v.Kind = TJson::TKind::String;
      v.String = StringValue();
      return v;
    }
    for (const char* word : {"true", "false", "null"})
      if (Text_.compare(At_, std::strlen(word), word) == 0) {
        At_ += std::strlen(word);
        v.Kind = word[0] == 'n' ? TJson::TKind::Null : TJson::TKind::Bool;
        return v;
      }
    // A number: JSON's form is a subset of what FromChars reads.
    const char* first = Text_.data() + At_;
    const char* last = Text_.data() + Text_.size();
    const auto r = FromChars(first, last, v.Number);
    if (r.ec != std::errc() || r.ptr == first || *first == '.' || !std::isfinite(v.Number)) Fail("应为数");
    At_ += static_cast<std::size_t>(r.ptr - first);
    v.Kind = TJson::TKind::Number;
    return v;
  }
  bool Peek(char C) const { return At_ < Text_.size() && Text_[At_] == C; }
  // A string's text; escapes other than \" and \\ only matter in names and
  // the crs member, which are ASCII.
  std::string StringValue() {
    std::string out;
    ++At_;
    while (At_ < Text_.size() && Text_[At_] != '"') {
      if (Text_[At_] == '\\' && At_ + 1 < Text_.size()) ++At_;
      out += Text_[At_++];
    }
    if (At_ >= Text_.size()) Fail("字符串没有结束");
    ++At_;
    return out;
  }

  const std::string& Text_;
  std::string Where_;
  std::size_t At_ = 0;
};

struct TReader {
  std::string Where;
  TAreaShape Shape;
  std::size_t PolygonFeatures = 0;

  [[noreturn]] void Fail(std::size_t Feature, const std::string& What) const {
    throw TIoError(Where.substr(0, Where.size() - std::strlen("：")) + "，要素 " + std::to_string(Feature) + "：" + What);
  }

  TLonLat Position(const TJson& J, std::size_t Feature) const {
    if (J.Kind != TJson::TKind::Array || J.Items.size() < 2 || J.Items[0].Kind != TJson::TKind::Number ||
        J.Items[1].Kind != TJson::TKind::Number)
      Fail(Feature, "坐标应为 [经度, 纬度]");
    const TLonLat p{J.Items[0].Number, J.Items[1].Number};
    if (std::fabs(p.Lon) > 180 || std::fabs(p.Lat) > 90)
      Fail(Feature, "坐标 " + FormatShortest(p.Lon) + "," + FormatShortest(p.Lat) + " 不是经纬度");
    return p;
  }
  std::vector<TLonLat> Positions(const TJson& J, std::size_t Feature) const {
    if (J.Kind != TJson::TKind::Array) Fail(Feature, "坐标应为数组");
    std::vector<TLonLat> out;
    for (const TJson& p : J.Items) out.push_back(Position(p, Feature));
    return out;
  }
  TLonLatPolygon Polygon(const TJson& J, std::size_t Feature) const {
    if (J.Kind != TJson::TKind::Array || J.Items.empty()) Fail(Feature, "面应有外环");
    TLonLatPolygon polygon;
    for (const TJson& ring : J.Items) {
      std::vector<TLonLat> r = Positions(ring, Feature);
      if (r.size() < 4 || !(r.front() == r.back())) Fail(Feature, "面的环应闭合且至少有四个点");
      r.pop_back();
      polygon.push_back(r);
    }
    return polygon;
  }
  void Geometry(const TJson& G, std::size_t Feature) {
    if (G.Kind == TJson::TKind::Null) return;
    const TJson* type = G.Member("type");
    if (!type || type->Kind != TJson::TKind::String) Fail(Feature, "几何没有 type");
    const std::string& t = type->String;
    if (t == "GeometryCollection") {
      const TJson* gs = G.Member("geometries");
      if (gs)
        for (const TJson& g : gs->Items) Geometry(g, Feature);
      return;
    }
    const TJson* c = G.Member("coordinates");
    if (!c) Fail(Feature, "几何没有 coordinates");
    if (t == "Point") {
      Shape.Points.push_back(Position(*c, Feature));
    } else if (t == "MultiPoint") {
      for (const TLonLat& p : Positions(*c, Feature)) Shape.Points.push_back(p);
    } else if (t == "LineString") {
      Shape.Lines.push_back(Positions(*c, Feature));
    } else if (t == "MultiLineString") {
      for (const TJson& l : c->Items) Shape.Lines.push_back(Positions(l, Feature));
    } else if (t == "Polygon" || t == "MultiPolygon") {
      if (++PolygonFeatures > 1)
        Fail(Feature, "网页版只取一个面要素（多个面的合并需要桌面版的 GDAL）；请把各面合成一个多面要素，或用桌面版");
      if (t == "Polygon") Shape.Polygons.push_back(Polygon(*c, Feature));
      else
        for (const TJson& p : c->Items) Shape.Polygons.push_back(Polygon(p, Feature));
    } else {
      Fail(Feature, "几何类型 " + t + " 不是点、线或面");
    }
  }
};

// The file's bytes, without a UTF-8 byte-order mark; larger than 1 GiB refused.
std::string FileText(const std::string& Path, const std::string& Where) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(Path.c_str(), "rb"), std::fclose);
  if (!f) throw TIoError(Where + "无法打开：" + std::strerror(errno));
  std::string text;
  char buf[1 << 16];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f.get())) > 0;) {
    text.append(buf, n);
    if (text.size() > (std::size_t{1} << 30)) throw TIoError(Where + "文件大于 1 GiB");
  }
  if (std::ferror(f.get())) throw TIoError(Where + "读取失败");
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

[[noreturn]] void Refuse(const std::string& Where, const std::string& What) {
  throw TIoError(Where + What + "需要桌面版（网页版不带 GDAL）");
}

}  // namespace

TAreaFile ReadGeoJsonArea(const TAreaReadOptions& O) {
  const std::string where = "范围文件 " + O.Path + "：";
  if (!O.Layer.empty()) Refuse(where, "--layer ");
  if (!O.Where.empty()) Refuse(where, "--where ");
  if (O.BufferM != 0) Refuse(where, "--buffer ");
  const std::string text = FileText(O.Path, where);
  const TJson doc = TJsonReader(text, where).Document();
  TAreaFile out;
  out.CrsName = "WGS 84";
  TDatum datum = TDatum::Cgcs2000;
  bool wgs84 = true;
  if (const TJson* crs = doc.Member("crs")) {
    const TJson* props = crs->Member("properties");
    const TJson* name = props ? props->Member("name") : nullptr;
    const std::string n = name ? name->String : "";
    const auto ends = [&](const char* code) { return n.size() >= std::strlen(code) && n.compare(n.size() - std::strlen(code), std::strlen(code), code) == 0; };
    wgs84 = false;
    if (ends("4490") || ends("4490\"")) datum = TDatum::Cgcs2000;
    else if (ends("4214")) datum = TDatum::Beijing1954;
    else if (ends("4610")) datum = TDatum::Xian1980;
    else if (ends("4326") || ends("CRS84")) wgs84 = true;
    else throw TIoError(where + "坐标系 " + n + " 无法使用（网页版读经纬度的 GeoJSON）");
    out.CrsName = wgs84 ? "WGS 84" : std::string(DatumInfo(datum).Name);
  }
  if (datum != O.Datum)
    throw TIoError(where + "文件的坐标是" + (wgs84 ? std::string("WGS 84") : std::string(DatumInfo(datum).Name)) +
                   "经纬度，作业的坐标系是" + std::string(DatumInfo(O.Datum).Name) + "；换算需要七参数，请用桌面版");
  if (wgs84) out.Notes.push_back("WGS 84 坐标按 2000国家大地坐标系处理（两者相差厘米级）");
  TReader reader{where, {}, 0};
  const TJson* type = doc.Member("type");
  if (!type) throw TIoError(where + "不是 GeoJSON（没有 type）");
  if (type->String == "FeatureCollection") {
    const TJson* features = doc.Member("features");
    if (features)
      for (std::size_t i = 0; i < features->Items.size(); ++i) {
        const TJson* g = features->Items[i].Member("geometry");
        if (g) reader.Geometry(*g, i);
      }
    out.Features = features ? features->Items.size() : 0;
  } else if (type->String == "Feature") {
    if (const TJson* g = doc.Member("geometry")) reader.Geometry(*g, 0);
    out.Features = 1;
  } else {
    reader.Geometry(doc, 0);
    out.Features = 1;
  }
  if (reader.Shape.Empty()) throw TIoError(where + "没有点、线或面");
  out.Shape = std::move(reader.Shape);
  return out;
}

[[noreturn]] void NeedsDesktop(const std::string& What) {
  throw TIoError(What + "需要桌面版（网页版不带 GDAL），请用桌面版的 varnolix-cli 或窗口程序");
}

// The web edition's GIS module: areas from GeoJSON; the writers and readers
// that need GDAL refuse with the reason.
class TWebGisModule final : public TGisModule {
 public:
  std::unique_ptr<IGisSheetWriter> NewSheetWriter(const std::string&, TGdalSheetWriter::TRecords,
                                                  const TGdalExportOptions&) override {
    NeedsDesktop("写 Shapefile、GeoPackage、FlatGeobuf 和 MapInfo TAB ");
  }
  TAreaFile ReadAreaFile(const TAreaReadOptions& Options) override { return ReadGeoJsonArea(Options); }
  std::unique_ptr<IAreaClipper> NewAreaClipper(const TAreaShape&) override { NeedsDesktop("按范围裁切图幅（--clip）"); }
  TPointTable ReadWorkbookSheet(const std::string&, const std::string&) override {
    NeedsDesktop("读 .xlsx、.xls 和 .ods 工作簿 ");
  }
  TWorkbookValues ReadWorkbookValues(const std::string&) override { NeedsDesktop("读 .xls 和 .ods 工作簿 "); }
  std::string OdsWorkbookBytes(const TWorkbookValues&) override { NeedsDesktop("写 .ods 工作簿 "); }
  std::string ShapefilePrj(const TCrs&) override { NeedsDesktop("写 Shapefile "); }
};

TGisModule* WebGisModule() {
  static TWebGisModule module;
  return &module;
}

}  // namespace varnolix
