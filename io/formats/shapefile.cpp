#include "io/formats/shapefile.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/float_charconv.h"

namespace varnolix {

namespace {

char* PutBig32(char* Out, std::uint32_t V) {
  const unsigned char b[4] = {static_cast<unsigned char>(V >> 24), static_cast<unsigned char>(V >> 16),
                              static_cast<unsigned char>(V >> 8), static_cast<unsigned char>(V)};
  std::memcpy(Out, b, 4);
  return Out + 4;
}

char* PutLittle32(char* Out, std::uint32_t V) {
  const unsigned char b[4] = {static_cast<unsigned char>(V), static_cast<unsigned char>(V >> 8),
                              static_cast<unsigned char>(V >> 16), static_cast<unsigned char>(V >> 24)};
  std::memcpy(Out, b, 4);
  return Out + 4;
}

char* PutLittle16(char* Out, std::uint16_t V) {
  Out[0] = static_cast<char>(V & 0xff);
  Out[1] = static_cast<char>(V >> 8);
  return Out + 2;
}

char* PutDouble(char* Out, double V) {
  std::uint64_t bits;
  std::memcpy(&bits, &V, 8);
  for (int i = 0; i < 8; ++i) Out[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
  return Out + 8;
}

double GetDouble(const char* In) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(In[i]);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

}  // namespace

void TShpBox::Take(const TShpBox& Other) {
  if (Other.Empty) return;
  if (Empty) {
    *this = Other;
    return;
  }
  MinX = std::min(MinX, Other.MinX);
  MinY = std::min(MinY, Other.MinY);
  MaxX = std::max(MaxX, Other.MaxX);
  MaxY = std::max(MaxY, Other.MaxY);
}

TShapefileFormatter::TShapefileFormatter(std::vector<TDbfField> Fields) : Fields_(std::move(Fields)) {
  for (const TDbfField& f : Fields_) RecordBytes_ += f.Width;
}

void TShapefileFormatter::PolygonRecord(std::uint64_t Number, const std::array<TPlanePoint, 4>& Corners,
                                        TByteBuffer& Shp) {
  std::array<TPlanePoint, 5> ring{Corners[0], Corners[1], Corners[2], Corners[3], Corners[0]};
  // Twice the signed area: positive for a counter-clockwise ring, which a
  // Shapefile's outer ring must not be.
  double sum = 0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) sum += ring[i].X * ring[i + 1].Y - ring[i + 1].X * ring[i].Y;
  if (sum > 0) std::reverse(ring.begin(), ring.end());
  TShpBox box;
  box.MinX = box.MaxX = ring[0].X;
  box.MinY = box.MaxY = ring[0].Y;
  for (const TPlanePoint& p : ring) {
    box.MinX = std::min(box.MinX, p.X);
    box.MaxX = std::max(box.MaxX, p.X);
    box.MinY = std::min(box.MinY, p.Y);
    box.MaxY = std::max(box.MaxY, p.Y);
  }
  char* out = Shp.Reserve(kShpPolygonRecordBytes);
  char* p = PutBig32(out, static_cast<std::uint32_t>(Number));
  p = PutBig32(p, (kShpPolygonRecordBytes - 8) / 2);
  p = PutLittle32(p, 5);
  p = PutDouble(p, box.MinX);
  p = PutDouble(p, box.MinY);
  p = PutDouble(p, box.MaxX);
  p = PutDouble(p, box.MaxY);
  p = PutLittle32(p, 1);
  p = PutLittle32(p, 5);
  p = PutLittle32(p, 0);
  for (const TPlanePoint& q : ring) {
    p = PutDouble(p, q.X);
    p = PutDouble(p, q.Y);
  }
  Shp.SetEnd(p);
}

TShpBox TShapefileFormatter::RecordBox(const char* Record) {
  TShpBox box;
  box.MinX = GetDouble(Record + 12);
  box.MinY = GetDouble(Record + 20);
  box.MaxX = GetDouble(Record + 28);
  box.MaxY = GetDouble(Record + 36);
  box.Empty = false;
  return box;
}

bool TShapefileFormatter::DbfRecord(const TDbfValue* Values, TByteBuffer& Dbf) const {
  char* const start = Dbf.Reserve(RecordBytes_ + 64);
  char* p = start;
  *p++ = ' ';
  for (std::size_t i = 0; i < Fields_.size(); ++i) {
    const TDbfField& f = Fields_[i];
    if (f.Text) {
      const std::size_t n = std::min<std::size_t>(Values[i].Text.size(), f.Width);
      std::memcpy(p, Values[i].Text.data(), n);
      std::memset(p + n, ' ', f.Width - n);
      p += f.Width;
      continue;
    }
    char digits[400];
    const auto r = ToChars(digits, digits + sizeof digits, Values[i].Number, std::chars_format::fixed,
                           static_cast<int>(f.Decimals));
    if (r.ec != std::errc()) return false;
    const std::size_t n = static_cast<std::size_t>(r.ptr - digits);
    if (n > f.Width) return false;
    std::memset(p, ' ', f.Width - n);
    std::memcpy(p + (f.Width - n), digits, n);
    p += f.Width;
  }
  Dbf.SetEnd(p);
  return true;
}

std::string TShapefileFormatter::ShpHeader(std::uint64_t FileBytes, const TShpBox& Box) {
  std::string h(kShpHeaderBytes, '\0');
  char* p = h.data();
  PutBig32(p, 9994);
  PutBig32(p + 24, static_cast<std::uint32_t>(FileBytes / 2));
  PutLittle32(p + 28, 1000);
  PutLittle32(p + 32, 5);
  if (!Box.Empty) {
    PutDouble(p + 36, Box.MinX);
    PutDouble(p + 44, Box.MinY);
    PutDouble(p + 52, Box.MaxX);
    PutDouble(p + 60, Box.MaxY);
  }
  return h;
}

std::string TShapefileFormatter::DbfHeader(std::uint32_t Records, int Year, int Month, int Day,
                                           unsigned char LanguageDriver) const {
  std::string h(DbfHeaderBytes(), '\0');
  char* p = h.data();
  p[0] = 0x03;
  p[1] = static_cast<char>(Year - 1900);
  p[2] = static_cast<char>(Month);
  p[3] = static_cast<char>(Day);
  PutLittle32(p + 4, Records);
  PutLittle16(p + 8, static_cast<std::uint16_t>(DbfHeaderBytes()));
  PutLittle16(p + 10, static_cast<std::uint16_t>(RecordBytes_));
  p[29] = static_cast<char>(LanguageDriver);
  for (std::size_t i = 0; i < Fields_.size(); ++i) {
    char* d = p + 32 + 32 * i;
    const TDbfField& f = Fields_[i];
    std::memcpy(d, f.Name.data(), std::min<std::size_t>(f.Name.size(), 10));
    d[11] = f.Text ? 'C' : 'N';
    d[16] = static_cast<char>(f.Width);
    d[17] = static_cast<char>(f.Text ? 0 : f.Decimals);
  }
  p[32 + 32 * Fields_.size()] = 0x0d;
  return h;
}

}  // namespace varnolix
