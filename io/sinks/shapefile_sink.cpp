// ESRI Shapefiles of sheets written by the tool itself (io/formats/shapefile.h):
// the .shp, .shx, .dbf, .cpg and .prj that GDAL's driver writes for the same
// layer, formatted in blocks on the worker threads. Sheets of an area, whose
// text widths are known only at the end, go through the GIS module.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/angles.h"
#include "core/area.h"
#include "core/parse.h"
#include "core/scales.h"
#include "io/formats/shapefile.h"
#include "io/gis/crs.h"
#include "io/gis/gdal_export.h"
#include "io/gis/gis_module.h"
#include "io/output/file_set.h"
#include "io/output/sheet_driver.h"
#include "io/sinks/sinks.h"
#include "io/text/io_error.h"

namespace varnolix {

namespace {

// The widest text a dBASE field holds (bytes).
constexpr std::size_t kMaxDbfText = 254;

// One file of the set, written in order; its header is written again at the end.
class TPartFile {
 public:
  TPartFile(const TFileSet& Set, std::string Path) : Set_(Set), Path_(std::move(Path)) {
    File_ = std::fopen(Path_.c_str(), "wb");
    if (!File_) Set_.Fail(ErrnoText(errno));
    std::setvbuf(File_, nullptr, _IOFBF, 1 << 20);
  }
  ~TPartFile() {
    if (File_) std::fclose(File_);
  }
  TPartFile(const TPartFile&) = delete;
  TPartFile& operator=(const TPartFile&) = delete;
  void Write(std::string_view Bytes) {
    if (!Bytes.empty() && std::fwrite(Bytes.data(), 1, Bytes.size(), File_) != Bytes.size()) Set_.Fail(ErrnoText(errno));
    Size_ += Bytes.size();
  }
  std::uint64_t Size() const { return Size_; }
  // Puts Header at the start again and closes the file.
  void Finish(std::string_view Header) {
    if (std::fflush(File_) != 0 || std::fseek(File_, 0, SEEK_SET) != 0 ||
        std::fwrite(Header.data(), 1, Header.size(), File_) != Header.size())
      Set_.Fail(ErrnoText(errno));
    std::FILE* f = File_;
    File_ = nullptr;
    if (std::fclose(f) != 0) Set_.Fail(ErrnoText(errno));
  }

 private:
  const TFileSet& Set_;
  std::string Path_;
  std::FILE* File_ = nullptr;
  std::uint64_t Size_ = 0;
};

// What a sheet's record is made of.
struct TShapefileLayout {
  bool Standard = true;
  bool Utf8 = false;
  bool PlaneGeometry = false;
  std::optional<TDatum> SheetAreaDatum;
  double OmitX = 0, OmitY = 0;
  std::string Scale, Standard_;  // the text attributes, in the table's encoding
  std::size_t NumberBytes = 0;
  std::string Target;            // for messages
};

[[noreturn]] void Refuse(const TShapefileLayout& L, const std::string& What) {
  throw TIoError("无法写入文件 " + L.Target + "：" + What);
}

// Formats sheets into .shp and .dbf bytes; one per thread (its converter).
class TShapefileRecords final : public ISheetBlockFormatter {
 public:
  TShapefileRecords(const TShapefileLayout& L, const TShapefileFormatter& F) : L_(L), F_(F) {}

  void Add(const TStandardMapUnion& Sheet, const TSheetExtras&, TSheetBlock& B) override {
    Standard(Sheet, B.First + B.Main.Size() / kShpPolygonRecordBytes + 1, B.Main, B.Side);
  }
  void Add(const TCustomMapUnion& S, TSheetBlock& B) override {
    Custom(S, B.First + B.Main.Size() / kShpPolygonRecordBytes + 1, B.Main, B.Side);
  }

  void Standard(const TStandardMapUnion& Sheet, std::uint64_t Number, TByteBuffer& Shp, TByteBuffer& Dbf) {
    const bool omit = L_.OmitX != 0 || L_.OmitY != 0;
    const TStandardMapUnion& s = omit ? (Sheet_ = LessOmitted(Sheet, L_.OmitX, L_.OmitY)) : Sheet;
    const double w = DMSToDegrees(s.MinLon), so = DMSToDegrees(s.MinLat);
    const double e = DMSToDegrees(s.MaxLon), n = DMSToDegrees(s.MaxLat);
    TDbfValue v[16];
    v[0].Text = Name(s.Name);
    v[1].Text = L_.Scale;
    v[2].Text = L_.Standard_;
    const double numbers[12] = {w, so, e, n, s.UpperLeft.X, s.UpperLeft.Y, s.UpperRight.X, s.UpperRight.Y,
                                s.LowerRight.X, s.LowerRight.Y, s.LowerLeft.X, s.LowerLeft.Y};
    for (int i = 0; i < 12; ++i) v[3 + i].Number = numbers[i];
    if (L_.SheetAreaDatum) v[15].Number = SheetTheoreticalArea(*L_.SheetAreaDatum, s);
    Record(s.Name, v, Dbf);
    const std::array<TPlanePoint, 4> ring =
        L_.PlaneGeometry
            ? std::array<TPlanePoint, 4>{s.UpperLeft, s.UpperRight, s.LowerRight, s.LowerLeft}
            : std::array<TPlanePoint, 4>{TPlanePoint{w, n}, TPlanePoint{e, n}, TPlanePoint{e, so}, TPlanePoint{w, so}};
    TShapefileFormatter::PolygonRecord(Number, ring, Shp);
  }

  void Custom(const TCustomMapUnion& S, std::uint64_t Number, TByteBuffer& Shp, TByteBuffer& Dbf) {
    TDbfValue v[5];
    v[0].Text = Name(S.Name);
    v[1].Number = S.MinX;
    v[2].Number = S.MinY;
    v[3].Number = S.MaxX;
    v[4].Number = S.MaxY;
    Record(S.Name, v, Dbf);
    TShapefileFormatter::PolygonRecord(Number,
                                       {TPlanePoint{S.MinX, S.MaxY}, TPlanePoint{S.MaxX, S.MaxY},
                                        TPlanePoint{S.MaxX, S.MinY}, TPlanePoint{S.MinX, S.MinY}},
                                       Shp);
  }

 private:
  // The number in the table's encoding, checked as GDAL's writer checks it.
  std::string_view Name(const std::string& Utf8) {
    bool ascii = true;
    for (const char c : Utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    std::string_view bytes = Utf8;
    if (!ascii && !L_.Utf8) {
      if (!Converter_.ToGbk(Utf8, Gbk_)) Refuse(L_, "图幅号 " + Utf8 + " 含有 GBK 编码无法表示的字符（可用 --encoding utf-8）");
      bytes = Gbk_;
    }
    if (bytes.size() > kMaxDbfText) Refuse(L_, "图幅号 " + Utf8 + " 超过 Shapefile 字段的 254 字节");
    // A number longer than the width given in advance would be cut: refused.
    if (bytes.size() > L_.NumberBytes)
      Refuse(L_, "图幅号 " + Utf8 + " 长于预先算出的字段宽度 " + std::to_string(L_.NumberBytes) + " 字节");
    return bytes;
  }
  void Record(const std::string& Name, const TDbfValue* V, TByteBuffer& Dbf) {
    if (!F_.DbfRecord(V, Dbf)) Refuse(L_, "图幅 " + Name + " 的数值超出 Shapefile 字段的宽度");
  }

  const TShapefileLayout& L_;
  const TShapefileFormatter& F_;
  TStandardMapUnion Sheet_;
  TGbkConverter Converter_;
  std::string Gbk_;
};

std::vector<TDbfField> FieldsOf(const TShapefileLayout& L) {
  std::vector<TDbfField> fields;
  const std::vector<std::string> names =
      SplitString(L.Standard ? kShapefileStandardFields : kShapefileCustomFields, ',');
  for (std::size_t i = 0; i < names.size(); ++i) {
    TDbfField f;
    f.Name = names[i];
    f.Text = i == 0 || (L.Standard && i < 3);
    if (f.Text) {
      f.Width = static_cast<unsigned>(i == 0 ? L.NumberBytes : i == 1 ? L.Scale.size() : L.Standard_.size());
    } else {
      // Degrees to 1e-15, metres to the nanometre, as the sheet table keeps them.
      f.Width = 24;
      f.Decimals = L.Standard && i < 7 ? 15 : 9;
    }
    fields.push_back(f);
  }
  if (L.Standard && L.SheetAreaDatum) fields.push_back(TDbfField{"SHEET_AREA", false, 24, 6});
  return fields;
}

class TShapefileSink final : public ISheetSink {
 public:
  void Open(const TSheetJob& Job) override {
    // Sheets of an area carry their 位置, whose width GDAL's writer finds
    // at the end; and a job whose numbers are not measured in advance.
    if (Job.Columns == TSheetColumns::Area || Job.Columns == TSheetColumns::CustomArea || Job.Clip ||
        Job.LongestName == 0) {
      Gdal_ = NewGdalSink(TGdalFormat::Shapefile);
      return Gdal_->Open(Job);
    }
    TShapefileLayout& L = Layout_;
    L.Standard = !IsPlaneSheets(Job.Columns);
    L.Utf8 = Job.Encoding == "utf-8";
    L.NumberBytes = Job.LongestName;
    TCrs crs;
    if (L.Standard) {
      const TProjectionSettings& p = Job.Projection;
      L.PlaneGeometry = Job.PlaneGeometry;
      L.OmitX = Job.OmitX;
      L.OmitY = Job.OmitY;
      if (Job.SheetArea) L.SheetAreaDatum = p.Datum;
      L.Scale = std::string(ScaleAt(Job.ScaleIndex).Ratio);
      const std::string standard = Job.NewStandard ? "新" : "旧";
      if (L.Utf8) {
        L.Standard_ = standard;
      } else {
        TGbkConverter gbk;
        gbk.ToGbk(standard, L.Standard_);
      }
      crs = !L.PlaneGeometry ? GeographicCrs(p.Datum)
            : p.Local        ? LocalCrs(*p.Local, Job.OmitX, Job.OmitY)
                             : PlaneCrs(p.Datum, p.IsThreeDegree, p.CentralMeridian, Job.OmitX, Job.OmitY);
    }
    Set_.emplace(Job.Output, std::vector<std::string>(std::begin(kShapefileParts), std::end(kShapefileParts)));
    L.Target = Set_->Target();
    Formatter_.emplace(FieldsOf(L));
    // The 2 GB that readers take, refused before anything is written.
    const std::uint64_t shp = kShpHeaderBytes + Job.Count * kShpPolygonRecordBytes;
    const std::uint64_t dbf = Formatter_->DbfHeaderBytes() + Job.Count * Formatter_->DbfRecordBytes() + 1;
    if (shp > kShapefileSizeLimit || dbf > kShapefileSizeLimit)
      Set_->Fail(std::to_string(Job.Count) + " 幅图的 " + (shp > kShapefileSizeLimit ? ".shp" : ".dbf") +
                 " 文件将超过 Shapefile 的 2 GB 上限（" + std::to_string(std::max(shp, dbf)) +
                 " 字节），请分批输出或改用 gpkg、fgb");
    // The system's .prj as GDAL writes it (none for an independent grid).
    const std::string prj = GisModule().ShapefilePrj(crs);
    if (!L.Standard) Say(Job, "独立坐标系不是大地坐标系，" + Job.Output + " 不带坐标系");
    Records_.emplace(L, *Formatter_);
    Shp_.emplace(*Set_, Set_->PartPath(".shp"));
    Shx_.emplace(*Set_, Set_->PartPath(".shx"));
    Dbf_.emplace(*Set_, Set_->PartPath(".dbf"));
    Shp_->Write(TShapefileFormatter::ShpHeader(0, {}));
    Shx_->Write(TShapefileFormatter::ShpHeader(0, {}));
    Dbf_->Write(std::string(Formatter_->DbfHeaderBytes(), '\0'));
    WriteWhole(".cpg", L.Utf8 ? "UTF-8" : "CP936");
    if (!prj.empty()) WriteWhole(".prj", prj);
  }
  void Add(const TStandardMapUnion& S, const TSheetExtras& E) override {
    if (Gdal_) return Gdal_->Add(S, E);
    Records_->Add(S, E, OneBlock());
    AddBlock(One_);
  }
  void Add(const TCustomMapUnion& S) override {
    if (Gdal_) return Gdal_->Add(S);
    if (Layout_.Standard) throw std::logic_error("a standard sheet's Shapefile holds no independent-grid sheets");
    Records_->Add(S, OneBlock());
    AddBlock(One_);
  }
  void Add(const TCustomMapUnion& S, const TSheetExtras& E) override {
    if (Gdal_) return Gdal_->Add(S, E);
    Add(S);
  }
  std::unique_ptr<ISheetBlockFormatter> NewBlockFormatter() override {
    if (Gdal_) return nullptr;
    return std::make_unique<TShapefileRecords>(Layout_, *Formatter_);
  }
  void AddBlock(const TSheetBlock& B) override {
    if (Gdal_) return;
    const std::string_view shp = B.Main.View();
    const std::size_t records = shp.size() / kShpPolygonRecordBytes;
    if (Shp_->Size() + shp.size() > kShapefileSizeLimit ||
        Dbf_->Size() + B.Side.Size() + 1 > kShapefileSizeLimit)
      Set_->Fail("文件将超过 Shapefile 的 2 GB 上限，请分批输出或改用 gpkg、fgb");
    Index_.Clear();
    char* p = Index_.Reserve(records * kShxRecordBytes);
    for (std::size_t i = 0; i < records; ++i) {
      const std::uint64_t offset = (Shp_->Size() + i * kShpPolygonRecordBytes) / 2;
      const std::uint32_t words[2] = {static_cast<std::uint32_t>(offset), (kShpPolygonRecordBytes - 8) / 2};
      for (const std::uint32_t w : words)
        for (int k = 3; k >= 0; --k) *p++ = static_cast<char>((w >> (8 * k)) & 0xff);
      Box_.Take(TShapefileFormatter::RecordBox(shp.data() + i * kShpPolygonRecordBytes));
    }
    Index_.SetEnd(p);
    Shp_->Write(shp);
    Shx_->Write(Index_.View());
    Dbf_->Write(B.Side.View());
    Count_ += records;
  }
  void Commit() override {
    if (Gdal_) return Gdal_->Commit();
    Dbf_->Write("\x1a");
    // The table's date of change, today's (UTC), as GDAL's driver writes it.
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    gmtime_r(&now, &day);
    Shp_->Finish(TShapefileFormatter::ShpHeader(Shp_->Size(), Box_));
    Shx_->Finish(TShapefileFormatter::ShpHeader(Shx_->Size(), Box_));
    Dbf_->Finish(Formatter_->DbfHeader(static_cast<std::uint32_t>(Count_), day.tm_year + 1900, day.tm_mon + 1,
                                       day.tm_mday, 0));
    Set_->Commit();
  }
  std::vector<std::string> Replaces(const std::string& Output) const override {
    return DatasetFiles(TGdalFormat::Shapefile, Output);
  }
  void Abort() noexcept override {
    if (Gdal_) return Gdal_->Abort();
    Shp_.reset();
    Shx_.reset();
    Dbf_.reset();
    Set_.reset();
  }

 private:
  static void Say(const TSheetJob& Job, const std::string& Text) {
    if (Job.Note) Job.Note(Text);
  }
  // The block of the next sheet alone.
  TSheetBlock& OneBlock() {
    One_.Main.Clear();
    One_.Side.Clear();
    One_.First = Count_;
    One_.Sheets = 1;
    return One_;
  }
  void WriteWhole(const std::string& Ext, std::string_view Text) {
    TPartFile f(*Set_, Set_->PartPath(Ext));
    f.Write(Text);
    f.Finish(Text.substr(0, 0));
  }

  std::unique_ptr<ISheetSink> Gdal_;
  TShapefileLayout Layout_;
  std::optional<TFileSet> Set_;
  std::optional<TShapefileFormatter> Formatter_;
  std::optional<TShapefileRecords> Records_;
  std::optional<TPartFile> Shp_, Shx_, Dbf_;
  TSheetBlock One_;
  TByteBuffer Index_;
  TShpBox Box_;
  std::uint64_t Count_ = 0;
};

}  // namespace

std::unique_ptr<ISheetSink> NewShapefileSink() { return std::make_unique<TShapefileSink>(); }

}  // namespace varnolix
