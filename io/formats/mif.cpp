#include "io/formats/mif.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/angles.h"
#include "io/text/number_format.h"
#include "io/text/text_file.h"

namespace varnolix {

namespace {

constexpr std::size_t kMinNameWidth = 30;
constexpr std::size_t kMaxNameWidth = 254;  // the widest Char column MapInfo knows

std::size_t NameSeparator(const std::string& FileName) { return FileName.find_last_of('/'); }

const TStandardMapUnion* FirstNonEmptyBack(const TStandardMapUnions& Sheets) {
  for (const auto& column : Sheets)
    if (!column.empty()) return &column.back();
  return nullptr;
}

const TStandardMapUnion* LastNonEmptyFront(const TStandardMapUnions& Sheets) {
  for (auto it = Sheets.rbegin(); it != Sheets.rend(); ++it)
    if (!it->empty()) return &it->front();
  return nullptr;
}

template <typename TSheets>
std::size_t NameWidthOf(const TSheets& Sheets, const std::string& MifFileName) {
  TGbkConverter converter;
  std::string gbk;
  std::size_t width = kMinNameWidth;
  for (const auto& inner : Sheets)
    for (const auto& sheet : inner) {
      if (!converter.ToGbk(sheet.Name, gbk))
        throw TIoError("无法写入文件 " + MidFileName(MifFileName) + "：图幅号 " + VisibleText(sheet.Name) + " " +
                       converter.RefusalText(sheet.Name));
      width = std::max(width, gbk.size());
    }
  return width;
}

}  // namespace

std::string GetFileBaseName(const std::string& FileName) {
  const std::size_t slash = NameSeparator(FileName);
  std::string name = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

std::string MidFileName(const std::string& MifFileName) {
  const std::size_t slash = NameSeparator(MifFileName);
  const std::string directory = slash == std::string::npos ? std::string() : MifFileName.substr(0, slash + 1);
  return directory + GetFileBaseName(MifFileName) + ".mid";
}

std::optional<TPlaneRange> PlaneMifBounds(const TStandardMapUnions& Sheets) {
  const TStandardMapUnion* sw = FirstNonEmptyBack(Sheets);
  const TStandardMapUnion* ne = LastNonEmptyFront(Sheets);
  if (!sw || !ne) return std::nullopt;
  TPlaneRange r;
  r.MinX = sw->LowerLeft.X - 5 * (sw->LowerRight.X - sw->LowerLeft.X);
  r.MinY = sw->LowerLeft.Y - 5 * (sw->UpperLeft.Y - sw->LowerLeft.Y);
  r.MaxX = ne->UpperRight.X + 5 * (ne->UpperRight.X - ne->UpperLeft.X);
  r.MaxY = ne->UpperRight.Y + 5 * (ne->UpperRight.Y - ne->LowerRight.Y);
  return r;
}

std::optional<TPlaneRange> CustomMifBounds(const TCustomMapUnions& Sheets) {
  const TCustomMapUnion* first = nullptr;
  const TCustomMapUnion* last = nullptr;
  for (const auto& row : Sheets)
    if (!row.empty()) {
      first = &row.front();
      break;
    }
  for (auto it = Sheets.rbegin(); it != Sheets.rend(); ++it)
    if (!it->empty()) {
      last = &it->back();
      break;
    }
  if (!first || !last) return std::nullopt;
  TPlaneRange r;
  r.MinX = first->MinX - 5 * (first->MaxX - first->MinX);
  r.MinY = first->MinY - 5 * (first->MaxY - first->MinY);
  r.MaxX = last->MaxX + 5 * (last->MaxX - last->MinX);
  r.MaxY = last->MaxY + 5 * (last->MaxY - last->MinY);
  return r;
}

std::size_t MifNameWidth(const TStandardMapUnions& Sheets, const std::string& MifFileName) {
  return NameWidthOf(Sheets, MifFileName);
}

std::size_t MifNameWidth(const TCustomMapUnions& Sheets, const std::string& MifFileName) {
  return NameWidthOf(Sheets, MifFileName);
}

// ---------------------------------------------------------------------------

namespace {
// The longest text a slot keeps (a coordinate in degrees or metres takes 17
// at most); a longer one is written without the cache.
constexpr std::size_t kCachedChars = 23;
constexpr int kNumberSlotBits = 12;  // 4,096 slots of 32 bytes, 128 KiB a formatter
}  // namespace

// One slot of the cache of formatted coordinates, chosen by the value's bits.
struct TMifBlockFormatter::TNumberText {
  std::uint64_t Bits = 0;
  std::uint8_t Size = 0;  // 0: empty
  char Text[kCachedChars];
};

TMifBlockFormatter::TMifBlockFormatter(TMifWriter::TForm Form, std::size_t NameWidth, std::string MifPath,
                                       std::string MidPath, TMifColumns Columns)
    : Form_(Form), Columns_(Columns), NameWidth_(NameWidth), MifPath_(std::move(MifPath)), MidPath_(std::move(MidPath)),
      Converter_(std::make_unique<TGbkConverter>()),
      Numbers_(std::make_unique<TNumberText[]>(std::size_t{1} << kNumberSlotBits)) {
  static_assert(sizeof(TNumberText) == 32);
}

TMifBlockFormatter::~TMifBlockFormatter() = default;
TMifBlockFormatter::TMifBlockFormatter(TMifBlockFormatter&&) noexcept = default;

namespace {

// A coordinate in the general number format; a value that is not finite
// would make a file no reader takes.
char* PutCoordinate(char* Out, double Value, const std::string& MifPath, std::string_view Name) {
  if (!std::isfinite(Value))
    throw TIoError("无法写入文件 " + MifPath + "：图幅 " + std::string(Name) + " 的坐标不是有限数");
  return PutGeneral(Out, Value);
}


char* PutText(char* Out, std::string_view Text) {
  std::memcpy(Out, Text.data(), Text.size());
  return Out + Text.size();
}

bool IsAscii(std::string_view Text) {
  for (const char c : Text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

// The same text as PutCoordinate, from the cache when the value was met
// before. Only finite values are ever stored, so a value that is not finite
// still reaches PutCoordinate's refusal.
char* TMifBlockFormatter::PutCached(char* Out, double Value, std::string_view Name) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &Value, sizeof bits);
  TNumberText& slot = Numbers_[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - kNumberSlotBits)];
  if (slot.Size != 0 && slot.Bits == bits) {
    // The whole slot: Out has room for kMaxGeneralChars, and what follows
    // the text is written over next.
    std::memcpy(Out, slot.Text, kCachedChars);
    return Out + slot.Size;
  }
  char* const end = PutCoordinate(Out, Value, MifPath_, Name);
  const auto size = static_cast<std::size_t>(end - Out);
  if (size <= kCachedChars) {
    std::memcpy(slot.Text, Out, size);
    slot.Size = static_cast<std::uint8_t>(size);
    slot.Bits = bits;
  }
  return end;
}

void TMifBlockFormatter::Region(const double (&X)[4], const double (&Y)[4], double CentreX, double CentreY,
                                std::string_view Name, bool Geodetic, TByteBuffer& Mif, TByteBuffer& Mid,
                                std::uint64_t Index, const TMifValues* Values) {
  // The .mid line is made before anything of this sheet is written, so a
  // name that cannot be written stops the export between two sheets.
  MidLine(Name, Mid, Index, Values);
  constexpr std::size_t kRoom = 200 + 12 * kMaxGeneralChars;
  char* const start = Mif.Reserve(kRoom);
  const auto vertex = [&](char* Out, double Vx, double Vy) {
    Out = PutCached(Out, Vx, Name);
    *Out++ = ' ';
    Out = PutCached(Out, Vy, Name);
    *Out++ = '\r';
    *Out++ = '\n';
    return Out;
  };
  char* p = PutText(start, "Region 1\r\n  5\r\n");
  for (int i = 0; i < 4; ++i) p = vertex(p, X[i], Y[i]);
  p = vertex(p, X[0], Y[0]);
  p = PutText(p, Geodetic ? "    Pen (1,2,0)\r\n    Brush (1,0,16777215)\r\n"
                          : "    Pen (1,0,0)\r\n    Brush (0,0,16777215)\r\n");
  p = PutText(p, "    Center ");
  p = vertex(p, CentreX, CentreY);
  Mif.SetEnd(p);
}

void TMifBlockFormatter::MidLine(std::string_view Name, TByteBuffer& Mid, std::uint64_t Index,
                                 const TMifValues* Values) {
  if (Columns_ != TMifColumns::Number && !Values)
    throw TIoError("无法写入文件 " + MidPath_ + "：图幅 " + std::string(Name) + " 缺少面积");
  if (Name.find_first_of("\r\n") != std::string_view::npos)
    throw TIoError("无法写入文件 " + MidPath_ + "：图幅号 " + std::string(Name) + " 含有换行符");
  std::string_view gbk = Name;  // ASCII is the same in GBK
  if (!IsAscii(Name)) {
    if (!Converter_->ToGbk(Name, Gbk_))
      throw TIoError(FileLinePrefix(MidPath_, Index + 1) + "图幅号 " + VisibleText(Name) + " " +
                     Converter_->RefusalText(Name));
    gbk = Gbk_;
  }
  if (gbk.size() > NameWidth_)
    throw TIoError(FileLinePrefix(MidPath_, Index + 1) + "图幅号 " + std::string(Name) + " 长于 " +
                   std::to_string(NameWidth_) + " 字节");
  // A double quote inside the text is written doubled, as MID readers expect.
  char* p = Mid.Reserve(2 * gbk.size() + 4);
  *p++ = '"';
  for (const char c : gbk) {
    *p++ = c;
    if (c == '"') *p++ = '"';
  }
  *p++ = '"';
  Mid.SetEnd(p);
  if (Columns_ == TMifColumns::Area) {
    // 内图幅 or 边界图幅: no quote, no comma.
    if (!Converter_->ToGbk(Values->Place, Gbk_) || Gbk_.size() > 8 || Gbk_.find_first_of("\",\r\n") != std::string::npos)
      throw TIoError(FileLinePrefix(MidPath_, Index + 1) + "位置 " + VisibleText(Values->Place) + " 无法写入");
    p = Mid.Reserve(Gbk_.size() + 3);
    *p++ = ',';
    *p++ = '"';
    p = PutText(p, Gbk_);
    *p++ = '"';
    Mid.SetEnd(p);
  }
  if (Columns_ != TMifColumns::Number) {
    p = Mid.Reserve(2 * kMaxGeneralChars + 2);
    *p++ = ',';
    p = PutCoordinate(p, Values->SheetArea, MidPath_, Name);
    if (Columns_ == TMifColumns::Area) {
      *p++ = ',';
      p = PutCoordinate(p, Values->PartArea, MidPath_, Name);
    }
    Mid.SetEnd(p);
  }
  p = Mid.Reserve(2);
  *p++ = '\r';
  *p++ = '\n';
  Mid.SetEnd(p);
}

void TMifBlockFormatter::Add(const TStandardMapUnion& S, TByteBuffer& Mif, TByteBuffer& Mid, std::uint64_t Index,
                             const TMifValues* Values) {
  if (Form_ == TMifWriter::TForm::Custom) throw TIoError("无法写入文件 " + MifPath_ + "：图幅种类不符");
  if (Form_ == TMifWriter::TForm::Geodetic) {
    const double minLon = DMSToDegrees(S.MinLon);
    const double minLat = DMSToDegrees(S.MinLat);
    const double maxLon = DMSToDegrees(S.MaxLon);
    const double maxLat = DMSToDegrees(S.MaxLat);
    const double x[4] = {minLon, maxLon, maxLon, minLon};
    const double y[4] = {maxLat, maxLat, minLat, minLat};
    Region(x, y, (minLon + maxLon) / 2, (minLat + maxLat) / 2, S.Name, true, Mif, Mid, Index, Values);
    return;
  }
  const double x[4] = {S.UpperLeft.X, S.UpperRight.X, S.LowerRight.X, S.LowerLeft.X};
  const double y[4] = {S.UpperLeft.Y, S.UpperRight.Y, S.LowerRight.Y, S.LowerLeft.Y};
  const auto [minX, maxX] = std::minmax_element(x, x + 4);
  const auto [minY, maxY] = std::minmax_element(y, y + 4);
  Region(x, y, (*minX + *maxX) / 2, (*minY + *maxY) / 2, S.Name, false, Mif, Mid, Index, Values);
}

void TMifBlockFormatter::Add(const TCustomMapUnion& S, TByteBuffer& Mif, TByteBuffer& Mid, std::uint64_t Index,
                             const TMifValues* Values) {
  if (Form_ != TMifWriter::TForm::Custom) throw TIoError("无法写入文件 " + MifPath_ + "：图幅种类不符");
  const double x[4] = {S.MinX, S.MaxX, S.MaxX, S.MinX};
  const double y[4] = {S.MaxY, S.MaxY, S.MinY, S.MinY};
  Region(x, y, (S.MinX + S.MaxX) / 2, (S.MinY + S.MaxY) / 2, S.Name, false, Mif, Mid, Index, Values);
}

// ---------------------------------------------------------------------------

struct TMifWriter::TImpl {
  TImpl(const std::string& MifName, const std::string& MidName, TForm Form, std::size_t NameWidth,
        TMifColumns Columns)
      : Mif(MifName), Mid(MidName), Formatter(Form, NameWidth, MifName, MidName, Columns) {}

  TOutputFile Mif;
  TOutputFile Mid;
  TMifBlockFormatter Formatter;
  std::uint64_t Count = 0;  // sheets written so far

  template <typename TSheet>
  void Add(const TSheet& S, const TMifValues* Values) {
    Formatter.Add(S, Mif.Buffer(), Mid.Buffer(), Count, Values);
    ++Count;
    Mif.Drain();
    Mid.Drain();
  }
};

TMifWriter::TMifWriter(const std::string& MifFileName, TForm Form, const TPlaneRange& Bounds,
                       std::size_t NameWidth, TMifColumns Columns) {
  const std::string midName = MidFileName(MifFileName);
  if (MifFileName == "-") throw TIoError("MIF 文件需要一个文件名，不能写到标准输出");
  if (midName == MifFileName)
    throw TIoError("无法写入文件 " + MifFileName + "：MIF 文件与其 MID 文件同名，请换用扩展名 .mif");
  if (NameWidth < kMinNameWidth) NameWidth = kMinNameWidth;
  if (NameWidth > kMaxNameWidth)
    throw TIoError("无法写入文件 " + midName + "：图幅号长于 " + std::to_string(kMaxNameWidth) +
                   " 字节，MIF 文件无法容纳");
  // The bounds are checked before any file is made.
  std::string bounds;
  if (Form != TForm::Geodetic) {
    char buf[4 * kMaxGeneralChars + 16];
    const std::string where = "范围";
    char* p = PutText(buf, "(");
    p = PutCoordinate(p, Bounds.MinX, MifFileName, where);
    p = PutText(p, ", ");
    p = PutCoordinate(p, Bounds.MinY, MifFileName, where);
    p = PutText(p, ") (");
    p = PutCoordinate(p, Bounds.MaxX, MifFileName, where);
    p = PutText(p, ", ");
    p = PutCoordinate(p, Bounds.MaxY, MifFileName, where);
    p = PutText(p, ")");
    bounds.assign(buf, p);
  }
  Impl_ = std::make_unique<TImpl>(MifFileName, midName, Form, NameWidth, Columns);

  std::string header = "Version 450\r\nCharset \"WindowsSimpChinese\"\r\nDelimiter \",\"\r\n";
  if (Form == TForm::Geodetic) {
    header += "CoordSys Earth Projection 1, 0\r\n";
  } else {
    header += "CoordSys NonEarth Units \"m\" Bounds " + bounds + "\r\n";
  }
  std::string columns = "  图幅号 Char(" + std::to_string(NameWidth) + ")\r\n";
  int n = 1;
  if (Columns == TMifColumns::Area) {
    columns += "  位置 Char(8)\r\n";
    ++n;
  }
  if (Columns != TMifColumns::Number) {
    columns += "  图幅理论面积 Float\r\n";
    ++n;
  }
  if (Columns == TMifColumns::Area) {
    columns += "  范围内面积 Float\r\n";
    ++n;
  }
  header += "Columns " + std::to_string(n) + "\r\n";
  std::string column;
  TGbkConverter converter;
  converter.ToGbk(columns, column);
  header += column + "Data\r\n";
  Impl_->Mif.Write(header);
}

TMifWriter::~TMifWriter() = default;

void TMifWriter::Add(const TStandardMapUnion& S, const TMifValues* Values) { Impl_->Add(S, Values); }

void TMifWriter::Add(const TCustomMapUnion& S, const TMifValues* Values) { Impl_->Add(S, Values); }

TMifBlockFormatter TMifWriter::BlockFormatter() const {
  return TMifBlockFormatter(Impl_->Formatter.Form(), Impl_->Formatter.NameWidth(), Impl_->Mif.Path(),
                            Impl_->Mid.Path(), Impl_->Formatter.Columns());
}

std::uint64_t TMifWriter::Count() const { return Impl_->Count; }

void TMifWriter::AddBlock(std::string_view MifBytes, std::string_view MidBytes, std::uint64_t Sheets) {
  Impl_->Mif.Write(MifBytes);
  Impl_->Mid.Write(MidBytes);
  Impl_->Count += Sheets;
}

void TMifWriter::Commit() {
  // Neither file is put in place before both are written, flushed and closed
  // without error: a full disk must not leave a new .mif beside the old .mid.
  Impl_->Mif.Close();
  Impl_->Mid.Close();
  Impl_->Mif.Commit();
  Impl_->Mid.Commit();
}

void WriteGeodeticMif(const std::string& MifFileName, const TStandardMapUnions& Sheets) {
  TMifWriter writer(MifFileName, TMifWriter::TForm::Geodetic, {}, MifNameWidth(Sheets, MifFileName));
  for (const auto& inner : Sheets)
    for (const auto& sheet : inner) writer.Add(sheet);
  writer.Commit();
}

void WritePlaneMif(const std::string& MifFileName, const TStandardMapUnions& Sheets) {
  const std::optional<TPlaneRange> bounds = PlaneMifBounds(Sheets);
  if (!bounds) throw TIoError("无法导出平面坐标 MIF 文件 " + MifFileName + "：没有图幅，无法确定坐标范围");
  TMifWriter writer(MifFileName, TMifWriter::TForm::Plane, *bounds, MifNameWidth(Sheets, MifFileName));
  for (const auto& inner : Sheets)
    for (const auto& sheet : inner) writer.Add(sheet);
  writer.Commit();
}

void WriteCustomMif(const std::string& MifFileName, const TCustomMapUnions& Sheets) {
  const std::optional<TPlaneRange> bounds = CustomMifBounds(Sheets);
  if (!bounds) throw TIoError("无法导出平面坐标 MIF 文件 " + MifFileName + "：没有图幅，无法确定坐标范围");
  TMifWriter writer(MifFileName, TMifWriter::TForm::Custom, *bounds, MifNameWidth(Sheets, MifFileName));
  for (const auto& inner : Sheets)
    for (const auto& sheet : inner) writer.Add(sheet);
  writer.Commit();
}

}  // namespace varnolix
