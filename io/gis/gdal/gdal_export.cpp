#include "io/gis/gdal_export.h"
#include "io/gis/gdal/gdal_module.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include <cpl_error.h>
#include <cpl_minixml.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "core/angles.h"
#include "core/area.h"
#include "core/parse.h"
#include "io/output/file_set.h"
#include "io/output/temp_files.h"
#include "io/text/number_format.h"
#include "io/text/text_file.h"

namespace fs = std::filesystem;

namespace varnolix {

namespace {

// The widest text a dBASE field holds (bytes).
constexpr std::size_t kMaxDbfText = 254;

// Formats of several files named by the stem of the main one.
bool IsFileSet(TGdalFormat F) { return F == TGdalFormat::Shapefile || F == TGdalFormat::MapInfoTab; }

const char* DriverName(TGdalFormat F) {
  switch (F) {
    case TGdalFormat::Shapefile: return "ESRI Shapefile";
    case TGdalFormat::GeoPackage: return "GPKG";
    case TGdalFormat::FlatGeobuf: return "FlatGeobuf";
    case TGdalFormat::Kml: return "KML";
    case TGdalFormat::MapInfoTab: return "MapInfo File";
  }
  return "";
}

std::vector<std::string> Split(std::string_view Csv) { return SplitString(Csv, ','); }

// Collects what GDAL reports while a writer works, instead of printing it.
struct TGdalMessages {
  std::string Text;
  static void CPL_STDCALL Handler(CPLErr Class, CPLErrorNum, const char* Message) {
    auto* self = static_cast<TGdalMessages*>(CPLGetErrorHandlerUserData());
    if (!self || Class == CE_Debug || Class == CE_None) return;
    if (!self->Text.empty()) self->Text += "；";
    self->Text += Message ? Message : "?";
  }
};

// The files a driver may keep beside its dataset while it writes.
std::vector<std::string> PartsOf(TGdalFormat F) {
  switch (F) {
    case TGdalFormat::Shapefile: return {std::begin(kShapefileParts), std::end(kShapefileParts)};
    case TGdalFormat::GeoPackage: return {".gpkg", ".gpkg-journal", ".gpkg-wal", ".gpkg-shm"};
    case TGdalFormat::FlatGeobuf: return {".fgb"};
    case TGdalFormat::Kml: return {".kml"};
    case TGdalFormat::MapInfoTab: return {std::begin(kMapInfoParts), std::end(kMapInfoParts)};
  }
  return {};
}

// An existing file the user may not write, as "> file" would find it.
bool ExistsReadOnly(const fs::path& P) {
  return ::faccessat(AT_FDCWD, P.c_str(), F_OK, AT_EACCESS) == 0 &&
         ::faccessat(AT_FDCWD, P.c_str(), W_OK, AT_EACCESS) != 0;
}

// The last bytes of a file, at most N.
std::string TailOf(const fs::path& P, std::size_t N) {
  std::string tail;
  if (FILE* f = std::fopen(P.c_str(), "rb")) {
    if (std::fseek(f, 0, SEEK_END) == 0) {
      const long size = std::ftell(f);
      const long from = size > static_cast<long>(N) ? size - static_cast<long>(N) : 0;
      if (size >= 0 && std::fseek(f, from, SEEK_SET) == 0) {
        tail.resize(static_cast<std::size_t>(size - from));
        tail.resize(std::fread(tail.data(), 1, tail.size(), f));
      }
    }
    std::fclose(f);
  }
  return tail;
}

// The system of Crs (EPSG or transverse Mercator) in Srs; what failed, or empty.
std::string SetSystem(const TCrs& Crs, OGRSpatialReference& Srs) {
  if (Srs.importFromEPSG(Crs.Epsg) != OGRERR_NONE) return "找不到 EPSG:" + std::to_string(Crs.Epsg);
  if (Crs.Kind != TCrs::TKind::TransverseMercator) return "";
  Srs.SetProjCS(Crs.Name.c_str());
  if (Srs.SetTM(0, Crs.CentralMeridian, Crs.ScaleFactor, Crs.FalseEasting, Crs.FalseNorthing) != OGRERR_NONE)
    return "不能建立横轴墨卡托坐标系";
  return "";
}

}  // namespace

std::string ShapefilePrjWithGdal(const TCrs& Crs) {
  if (Crs.Kind != TCrs::TKind::Epsg && Crs.Kind != TCrs::TKind::TransverseMercator) return "";
  OGRSpatialReference srs;
  srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  const std::string why = SetSystem(Crs, srs);
  if (!why.empty()) throw TIoError(why);
  // As the Shapefile driver writes its .prj.
  const char* const options[] = {"FORMAT=WKT1_ESRI", nullptr};
  char* wkt = nullptr;
  if (srs.exportToWkt(&wkt, options) != OGRERR_NONE || !wkt) {
    CPLFree(wkt);
    throw TIoError("GDAL 不能写出坐标系 EPSG:" + std::to_string(Crs.Epsg));
  }
  std::string text(wkt);
  CPLFree(wkt);
  return text;
}

// One dataset being written, for TGdalSheetWriter of the program.
struct TGdalDatasetWriter final : IGisSheetWriter {
  using TRecords = TGdalSheetWriter::TRecords;

  std::string Target;    // the file the user named, links resolved
  fs::path TempDir;      // beside the target
  fs::path TempFile;     // the dataset inside TempDir
  TGdalExportOptions Options;
  TRecords Records;
  TGdalMessages Messages;
  GDALDataset* Dataset = nullptr;
  OGRLayer* Layer = nullptr;
  TGbkConverter Converter;
  std::string Gbk;
  std::vector<int> Fields;  // the layer's index of each of our fields, in order
  std::size_t InTransaction = 0;
  bool Transactions = false;
  bool ExactWidths = false;  // Shapefile text fields sized in advance
  std::vector<std::string> Listed;  // files inside TempDir listed for removal on a signal
  std::optional<TPlaneRange> Bounds;  // MapInfo TAB: where its coordinates may lie

  TGdalDatasetWriter(const std::string& FileName, TRecords R, const TGdalExportOptions& O) : Options(O), Records(R) {
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
    CPLPushErrorHandlerEx(&TGdalMessages::Handler, &Messages);
    try {
      Open(FileName);
    } catch (...) {
      Discard();
      throw;
    }
  }

  ~TGdalDatasetWriter() override { Discard(); }

  void Add(const TStandardMapUnion& S) override;
  void Add(const TStandardMapUnion& S, std::string_view Place, double SheetArea, double PartArea,
           const std::vector<TLonLatPolygon>* Part) override;
  void Add(const TCustomMapUnion& S) override;
  void Add(const TCustomMapUnion& S, std::string_view Place, double SheetArea, double PartArea) override;

  [[noreturn]] void Fail(const std::string& What) {
    std::string text = "无法写入文件 " + Target + "：" + What;
    if (!Messages.Text.empty()) text += "（GDAL：" + Messages.Text + "）";
    throw TIoError(text);
  }

  void Open(const std::string& FileName) {
    std::error_code ec;
    // Through a symbolic link, also one whose file does not exist yet, as
    // every other output is written.
    const fs::path target(WriteTargetOf(FileName));
    Target = target.string();
    if (fs::exists(target, ec) && !fs::is_regular_file(target, ec)) Fail("不是普通文件");
    if (!target.has_filename()) Fail("没有文件名");
    // Given another name, the Shapefile, FlatGeobuf and MapInfo drivers would
    // make a folder of that name with the dataset inside it (or, for MapInfo,
    // a MIF file).
    if (IsFileSet(Options.Format) || Options.Format == TGdalFormat::FlatGeobuf) {
      const std::string wanted = PartsOf(Options.Format).front();
      std::string ext = target.extension().string();
      for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (ext != wanted) Fail("文件名应以 " + wanted + " 结尾");
    }
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    // As "> file" would: a file of the dataset that the user may not write is
    // refused, although the directory would let a rename replace it.
    for (const std::string& ext : PartsOf(Options.Format)) {
      const fs::path part =
          IsFileSet(Options.Format) ? target.parent_path() / (target.stem().string() + ext) : target;
      if (ExistsReadOnly(part)) {
        Target = part.string();
        Fail(ErrnoText(EACCES));
      }
    }
    std::vector<std::string> inside;
    for (const std::string& ext : PartsOf(Options.Format)) inside.push_back(target.stem().string() + ext);
    const std::string folder = MakeListedFolder(Target, inside, Listed);
    if (folder.empty()) Fail(ErrnoText(errno));
    TempDir = folder;
    TempFile = TempDir / target.filename();

    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(DriverName(Options.Format));
    if (!driver) Fail(std::string("GDAL 没有 ") + DriverName(Options.Format) + " 驱动");
    char** datasetOptions = nullptr;
    if (Options.Format == TGdalFormat::Kml) datasetOptions = CSLSetNameValue(datasetOptions, "NameField", "图幅号");
    Dataset = driver->Create(TempFile.string().c_str(), 0, 0, 0, GDT_Unknown, datasetOptions);
    CSLDestroy(datasetOptions);
    if (!Dataset) Fail("GDAL 不能创建数据集");

    OGRSpatialReference srs;
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    bool hasSrs = true;
    const TCrs& crs = Options.Crs;
    if (Options.Format == TGdalFormat::Kml) {
      if (srs.importFromEPSG(kEpsgWgs84) != OGRERR_NONE) Fail("找不到 EPSG:4326");
    } else if (crs.Kind == TCrs::TKind::Epsg || crs.Kind == TCrs::TKind::TransverseMercator) {
      const std::string why = SetSystem(crs, srs);
      if (!why.empty()) Fail(why);
    } else if (Options.Format == TGdalFormat::GeoPackage) {
      // A GeoPackage layer without a system would be read as "undefined
      // geographic", degrees; a plane grid is the undefined Cartesian one.
      if (srs.importFromWkt("LOCAL_CS[\"Undefined Cartesian SRS\"]") != OGRERR_NONE) Fail("不能建立平面坐标系");
    } else {
      hasSrs = false;
    }

    char** layerOptions = nullptr;
    const bool shp = Options.Format == TGdalFormat::Shapefile;
    const bool standard = Records == TRecords::Standard;
    // The widths of the text fields: the longest number, the scale and the
    // standard, when all are known now.
    std::array<std::size_t, 3> textWidths{Options.NumberBytes, Options.Scale.size(),
                                          ShapefileTextBytes(Options.Standard, Options.ShapefileUtf8)};
    // (The position of an area's sheet is only known sheet by sheet.)
    ExactWidths = shp && textWidths[0] > 0 && (!standard || (textWidths[1] > 0 && textWidths[2] > 0)) &&
                  !Options.AreaColumns;
    if (shp) {
      layerOptions = CSLSetNameValue(layerOptions, "ENCODING", Options.ShapefileUtf8 ? "UTF-8" : "CP936");
      layerOptions = CSLSetNameValue(layerOptions, "RESIZE", ExactWidths ? "NO" : "YES");
    }
    if (Options.Format == TGdalFormat::MapInfoTab) {
      // GBK text, as the Chinese MapInfo reads it (Charset "WindowsSimpChinese").
      layerOptions = CSLSetNameValue(layerOptions, "ENCODING", "CP936");
      const double falseEasting = srs.IsProjected() ? srs.GetProjParm(SRS_PP_FALSE_EASTING, 0) : 0;
      Bounds = Options.Bounds       ? *Options.Bounds
               : srs.IsProjected()  ? TPlaneRange{falseEasting - 1e6, -2e6, falseEasting + 1e6, 1e7}
               : srs.IsGeographic() ? TPlaneRange{-180, -90, 180, 90}
                                    : TPlaneRange{-1e7, -1e7, 1e7, 1e7};
      const std::string bounds = FormatPlainShortest(Bounds->MinX) + "," + FormatPlainShortest(Bounds->MinY) + "," +
                                 FormatPlainShortest(Bounds->MaxX) + "," + FormatPlainShortest(Bounds->MaxY);
      layerOptions = CSLSetNameValue(layerOptions, "BOUNDS", bounds.c_str());
    }
    if (Options.Format == TGdalFormat::FlatGeobuf && !Options.FlatGeobufIndex)
      layerOptions = CSLSetNameValue(layerOptions, "SPATIAL_INDEX", "NO");
    // KML makes the layer name an XML name: cleaned here as its driver would,
    // so that a file name such as "sheets-1.kml" gets no warning.
    std::string layerName = TempFile.stem().string();
    if (Options.Format == TGdalFormat::Kml) CPLCleanXMLElementName(layerName.data());
    Layer = Dataset->CreateLayer(layerName.c_str(), hasSrs ? &srs : nullptr,
                                 Options.ClipGeometry ? wkbMultiPolygon : wkbPolygon, layerOptions);
    CSLDestroy(layerOptions);
    if (!Layer) Fail("GDAL 不能创建图层");

    // MapInfo field names are ASCII, as a Shapefile's.
    const bool asciiNames = shp || Options.Format == TGdalFormat::MapInfoTab;
    const std::vector<std::string> names =
        Split(asciiNames ? (standard ? kShapefileStandardFields : kShapefileCustomFields)
                             : (standard ? kStandardFields : kCustomFields));
    for (std::size_t i = 0; i < names.size(); ++i) {
      const bool text = i == 0 || (standard && i < 3);
      OGRFieldDefn field(names[i].c_str(), text ? OFTString : OFTReal);
      if (text && shp) field.SetWidth(static_cast<int>(ExactWidths ? textWidths[i] : kMaxDbfText));
      if (!text && shp) {
        // Degrees to 1e-15, metres to the nanometre, as the sheet table keeps them.
        const bool degrees = standard && i < 7;
        field.SetWidth(24);
        field.SetPrecision(degrees ? 15 : 9);
      }
      if (Layer->CreateField(&field) != OGRERR_NONE) Fail("GDAL 不能创建字段 " + names[i]);
    }
    std::vector<std::string> all = names;
    if (standard && Options.SheetAreaDatum && !Options.AreaColumns) {
      OGRFieldDefn field(asciiNames ? "SHEET_AREA" : "图幅理论面积", OFTReal);
      if (shp) {
        field.SetWidth(24);
        field.SetPrecision(6);  // square metres to the square millimetre
      }
      if (Layer->CreateField(&field) != OGRERR_NONE) Fail(std::string("GDAL 不能创建字段 ") + field.GetNameRef());
      all.push_back(field.GetNameRef());
    }
    if (Options.AreaColumns) {
      const std::vector<std::string> extra =
          asciiNames ? std::vector<std::string>{"POSITION", "SHEET_AREA", "PART_AREA"}
              : std::vector<std::string>{"位置", "图幅理论面积", "范围内面积"};
      for (std::size_t i = 0; i < extra.size(); ++i) {
        OGRFieldDefn field(extra[i].c_str(), i == 0 ? OFTString : OFTReal);
        if (shp) {
          field.SetWidth(i == 0 ? 16 : 24);
          if (i > 0) field.SetPrecision(6);  // square metres to the square millimetre
        }
        if (Layer->CreateField(&field) != OGRERR_NONE) Fail("GDAL 不能创建字段 " + extra[i]);
        all.push_back(extra[i]);
      }
    }
    // Some drivers keep fields of their own beside ours (KML its name and
    // description): every value goes to its field by name.
    for (const std::string& n : all) {
      const int index = Layer->GetLayerDefn()->GetFieldIndex(n.c_str());
      if (index < 0) Fail("GDAL 没有建立字段 " + n);
      Fields.push_back(index);
    }
    Transactions = Options.Format == TGdalFormat::GeoPackage;
    Check("创建图层");
  }

  // Any message GDAL gave, a warning of a value it could not store included,
  // fails the export: nothing is dropped or cut silently.
  void Check(const std::string& Step) {
    if (!Messages.Text.empty()) Fail(Step + "失败");
  }

  void CheckName(const std::string& Name) {
    if (!IsFileSet(Options.Format)) return;
    std::size_t bytes = Name.size();
    if (!Options.ShapefileUtf8 || Options.Format == TGdalFormat::MapInfoTab) {
      if (!Converter.ToGbk(Name, Gbk)) Fail("图幅号 " + Name + " 含有 GBK 编码无法表示的字符（可用 --encoding utf-8）");
      bytes = Gbk.size();
    }
    if (bytes > kMaxDbfText)
      Fail("图幅号 " + Name + " 超过 " + (Options.Format == TGdalFormat::MapInfoTab ? "MapInfo" : "Shapefile") +
           " 字段的 254 字节");
    // A number longer than the width given in advance would be cut: refused.
    if (ExactWidths && bytes > Options.NumberBytes)
      Fail("图幅号 " + Name + " 长于预先算出的字段宽度 " + std::to_string(Options.NumberBytes) + " 字节");
  }

  // The three attributes of a sheet of an area, after the standard ones.
  struct TAreaValues {
    std::string_view Place;
    double SheetArea, PartArea;
    const std::vector<TLonLatPolygon>* Part;
  };
  void WriteStandard(const TStandardMapUnion& S, const TAreaValues* Area);


  void Write(const std::string& Name, const std::vector<std::string>& Texts, const std::vector<double>& Numbers,
             const std::array<TPlanePoint, 4>& Ring, bool MoveVertices = false, const TAreaValues* Area = nullptr) {
    CheckName(Name);
    if (Transactions && InTransaction == 0 && Layer->StartTransaction() != OGRERR_NONE) Fail("GDAL 不能开始事务");
    OGRFeature feature(Layer->GetLayerDefn());
    std::size_t i = 0;
    feature.SetField(Fields.at(i++), Name.c_str());
    for (const std::string& t : Texts) feature.SetField(Fields.at(i++), t.c_str());
    for (double v : Numbers) feature.SetField(Fields.at(i++), v);
    if (Area) {
      feature.SetField(Fields.at(i++), std::string(Area->Place).c_str());
      feature.SetField(Fields.at(i++), Area->SheetArea);
      feature.SetField(Fields.at(i++), Area->PartArea);
    }
    auto vertex = [&](double X, double Y, OGRSimpleCurve& Out) {
      // The parts are in degrees whatever the sheets' geometry.
      const TPlanePoint q = Options.MoveVertex ? Options.MoveVertex({X, Y}) : TPlanePoint{X, Y};
      if (Bounds && !(q.X >= Bounds->MinX && q.X <= Bounds->MaxX && q.Y >= Bounds->MinY && q.Y <= Bounds->MaxY))
        Fail("图幅 " + Name + " 的坐标 (" + FormatPlainShortest(q.X) + ", " + FormatPlainShortest(q.Y) +
             ") 在 MapInfo 表的范围之外");
      Out.addPoint(q.X, q.Y);
    };
    if (Area && Area->Part && Options.ClipGeometry) {
      OGRMultiPolygon parts;
      for (const TLonLatPolygon& poly : *Area->Part) {
        OGRPolygon polygon;
        for (const TLonLatRing& r : poly) {
          OGRLinearRing ring;
          for (const TLonLat& p : r) vertex(p.Lon, p.Lat, ring);
          if (!r.empty()) vertex(r.front().Lon, r.front().Lat, ring);
          polygon.addRing(&ring);
        }
        parts.addGeometry(&polygon);
      }
      feature.SetGeometry(&parts);
      return Finish(feature, Name);
    }
    OGRLinearRing ring;
    for (std::size_t k = 0; k <= Ring.size(); ++k) {
      const TPlanePoint& p = Ring[k % Ring.size()];
      if (MoveVertices) {
        const TPlanePoint q = Options.MoveVertex(p);
        ring.addPoint(q.X, q.Y);
      } else {
        ring.addPoint(p.X, p.Y);
      }
    }
    OGRPolygon polygon;
    polygon.addRing(&ring);
    if (Options.ClipGeometry) {
      OGRMultiPolygon one;
      one.addGeometry(&polygon);
      feature.SetGeometry(&one);
    } else {
      feature.SetGeometry(&polygon);
    }
    Finish(feature, Name);
  }

  void Finish(OGRFeature& feature, const std::string& Name) {
    if (Layer->CreateFeature(&feature) != OGRERR_NONE) Fail("GDAL 不能写入图幅 " + Name);
    Check("写入图幅 " + Name);
    // A GeoPackage takes all its inserts in one transaction, committed with
    // the dataset: the file is a temporary one until then anyway. GDAL keeps
    // one prepared insert for the layer.
    if (Transactions) ++InTransaction;
  }

  void Commit() override {
    if (Transactions && InTransaction > 0 && Layer->CommitTransaction() != OGRERR_NONE) Fail("GDAL 不能提交事务");
    InTransaction = 0;
    GDALDataset* ds = Dataset;
    Dataset = nullptr;
    Layer = nullptr;
    GDALClose(ds);
    Check("完成数据集");
    // The KML driver does not report failed writes (a full disk, a file size
    // limit): a dataset that does not end as the driver ends it is not whole.
    if (Options.Format == TGdalFormat::Kml) {
      static constexpr std::string_view kKmlEnd = "</kml>\n";
      const std::string tail = TailOf(TempFile, kKmlEnd.size());
      if (tail != kKmlEnd) Fail("写成的文件不完整（磁盘已满或超过允许的文件大小），原有文件未被替换");
    }
    // An interrupting signal waits until the files are in place (or the
    // earlier ones back) and the temporary folder is gone.
    TSignalHold hold;
    MoveIntoPlace();
    Discard();
  }

  // Puts the new files in place of the old ones; when a rename fails, the new
  // files that moved already are taken away and the old ones come back.
  void MoveIntoPlace() {
    std::error_code ec;
    const fs::path target(Target);
    if (!IsFileSet(Options.Format)) {
      KeepModeOf(target, TempFile);
      fs::rename(TempFile, target, ec);
      if (ec) Fail(ec.message());
      return;
    }
    MoveSetIntoPlace(Target, TempDir.string(), PartsOf(Options.Format), Listed);
  }

  void Discard() {
    if (Dataset) {
      GDALClose(Dataset);
      Dataset = nullptr;
    }
    if (!TempDir.empty()) {
      std::error_code ec;
      fs::remove_all(TempDir, ec);
      // Off the list only once removed, so that a signal in between still
      // finds them.
      for (const std::string& p : Listed) UnregisterTempFile(p);
      Listed.clear();
      UnregisterTempFile(TempDir.string());
      TempDir.clear();
    }
    if (Pushed) {
      CPLPopErrorHandler();
      Pushed = false;
    }
  }
  bool Pushed = true;
};

void TGdalDatasetWriter::Add(const TStandardMapUnion& S) {
  if (Records != TRecords::Standard) Fail("独立坐标系的数据集不能写入标准图幅");
  WriteStandard(S, nullptr);
}

void TGdalDatasetWriter::Add(const TStandardMapUnion& S, std::string_view Place, double SheetArea, double PartArea,
                             const std::vector<TLonLatPolygon>* Part) {
  if (Records != TRecords::Standard || !Options.AreaColumns) Fail("这个数据集没有范围的字段");
  const TAreaValues area{Place, SheetArea, PartArea, Part};
  WriteStandard(S, &area);
}

void TGdalDatasetWriter::WriteStandard(const TStandardMapUnion& S, const TAreaValues* Area) {
  const double w = DMSToDegrees(S.MinLon), s = DMSToDegrees(S.MinLat);
  const double e = DMSToDegrees(S.MaxLon), n = DMSToDegrees(S.MaxLat);
  const std::array<TPlanePoint, 4> ring =
      Options.PlaneGeometry
          ? std::array<TPlanePoint, 4>{S.UpperLeft, S.UpperRight, S.LowerRight, S.LowerLeft}
          : std::array<TPlanePoint, 4>{TPlanePoint{w, n}, TPlanePoint{e, n}, TPlanePoint{e, s}, TPlanePoint{w, s}};
  std::vector<double> numbers = {w, s, e, n, S.UpperLeft.X, S.UpperLeft.Y, S.UpperRight.X, S.UpperRight.Y,
                                 S.LowerRight.X, S.LowerRight.Y, S.LowerLeft.X, S.LowerLeft.Y};
  if (Options.SheetAreaDatum && !Options.AreaColumns) numbers.push_back(SheetTheoreticalArea(*Options.SheetAreaDatum, S));
  Write(S.Name, {Options.Scale, Options.Standard}, numbers, ring,
        !Options.PlaneGeometry && Options.MoveVertex != nullptr, Area);
}

void TGdalDatasetWriter::Add(const TCustomMapUnion& S) {
  if (Records != TRecords::Custom) Fail("标准图幅的数据集不能写入独立坐标系的图幅");
  Write(S.Name, {}, {S.MinX, S.MinY, S.MaxX, S.MaxY},
        {TPlanePoint{S.MinX, S.MaxY}, TPlanePoint{S.MaxX, S.MaxY}, TPlanePoint{S.MaxX, S.MinY},
         TPlanePoint{S.MinX, S.MinY}});
}

void TGdalDatasetWriter::Add(const TCustomMapUnion& S, std::string_view Place, double SheetArea, double PartArea) {
  if (Records != TRecords::Custom || !Options.AreaColumns) Fail("这个数据集没有范围的字段");
  const TAreaValues area{Place, SheetArea, PartArea, nullptr};
  Write(S.Name, {}, {S.MinX, S.MinY, S.MaxX, S.MaxY},
        {TPlanePoint{S.MinX, S.MaxY}, TPlanePoint{S.MaxX, S.MaxY}, TPlanePoint{S.MaxX, S.MinY},
         TPlanePoint{S.MinX, S.MinY}},
        false, &area);
}

std::unique_ptr<IGisSheetWriter> NewGdalSheetWriter(const std::string& FileName, TGdalSheetWriter::TRecords Records,
                                                    const TGdalExportOptions& Options) {
  return std::make_unique<TGdalDatasetWriter>(FileName, Records, Options);
}

}  // namespace varnolix
