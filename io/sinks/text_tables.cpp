#include "io/sinks/text_tables.h"

#include <cstdio>

#include "core/angles.h"
#include "io/gis/crs.h"
#include "io/text/number_format.h"

namespace varnolix {

TTextEncoding CsvEncoding(std::string_view Value) {
  if (Value == "utf-8-bom") return TTextEncoding::Utf8Bom;
  if (Value == "gbk") return TTextEncoding::Gbk;
  return TTextEncoding::Utf8;
}

TCsvWriter& TCsvWriter::Text(std::string_view S) {
  Separator();
  if (S.find_first_of(",\"\r\n") == std::string_view::npos) {
    Buffer_.Append(S);
    return *this;
  }
  Buffer_.Append('"');
  for (char c : S) {
    if (c == '"') Buffer_.Append('"');
    Buffer_.Append(c);
  }
  Buffer_.Append('"');
  return *this;
}

TCsvWriter& TCsvWriter::Number(double V) {
  Separator();
  Buffer_.SetEnd(PutPlainShortest(Buffer_.Reserve(kMaxPlainShortestChars), V));
  return *this;
}

TCsvWriter& TCsvWriter::Number(const TPlainDecimal& D) {
  if (!IsPlainShortest(D)) return Number(D.Value);
  Separator();
  Buffer_.Append(D.Text);
  return *this;
}

void TCsvWriter::EndLine() {
  Buffer_.Append('\n');
  First_ = true;
  if (File_) File_->Drain();
}

void WriteStandardColumns(TCsvWriter& Csv, const TStandardMapUnion& S, double OmitX, double OmitY) {
  Csv.Text(S.Name)
      .Number(DMSToDegrees(S.MinLon))
      .Number(DMSToDegrees(S.MinLat))
      .Number(DMSToDegrees(S.MaxLon))
      .Number(DMSToDegrees(S.MaxLat));
  for (const TPlanePoint& p : {S.UpperLeft, S.UpperRight, S.LowerRight, S.LowerLeft})
    Csv.Number(p.X - OmitX).Number(p.Y - OmitY);
}

namespace {

void PutJsonString(TByteBuffer& B, std::string_view S) {
  B.Append('"');
  for (const char c : S) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      B.Append('\\');
      B.Append(c);
    } else if (u < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      const char escape[6] = {'\\', 'u', '0', '0', kHex[u >> 4], kHex[u & 15]};
      B.Append(std::string_view(escape, 6));
    } else {
      B.Append(c);
    }
  }
  B.Append('"');
}

void PutPair(TByteBuffer& B, double X, double Y) {
  char* p = B.Reserve(2 * kMaxPlainShortestChars + 3);
  *p++ = '[';
  p = PutPlainShortest(p, X);
  *p++ = ',';
  p = PutPlainShortest(p, Y);
  *p++ = ']';
  B.SetEnd(p);
}

}  // namespace

void TGeoJsonWriter::Polygon(std::string_view Name, double West, double South, double East, double North) {
  // The exterior ring runs counter-clockwise.
  if (!First_) Buffer_.Append(",\n");
  First_ = false;
  Buffer_.Append("{\"type\":\"Feature\",\"properties\":{\"name\":");
  PutJsonString(Buffer_, Name);
  Buffer_.Append("},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[");
  PutPair(Buffer_, West, South);
  Buffer_.Append(',');
  PutPair(Buffer_, East, South);
  Buffer_.Append(',');
  PutPair(Buffer_, East, North);
  Buffer_.Append(',');
  PutPair(Buffer_, West, North);
  Buffer_.Append(',');
  PutPair(Buffer_, West, South);
  Buffer_.Append("]]}}");
  if (File_) File_->Drain();
}

std::string GeoJsonOpening(TDatum Datum) {
  if (Datum != TDatum::Cgcs2000)
    std::fprintf(stderr,
                 "varnolix-cli: 注意：GeoJSON 中的经纬度是%s的，文件的 crs 写明了 EPSG:%d；"
                 "GDAL、QGIS 按它读，只按 RFC 7946 读的程序会当作 WGS 84，位置可差上百米\n",
                 std::string(DatumInfo(Datum).Name).c_str(), GeographicEpsg(Datum));
  return "{\"type\":\"FeatureCollection\",\"crs\":{\"type\":\"name\",\"properties\":{\"name\":"
         "\"urn:ogc:def:crs:EPSG::" +
         std::to_string(GeographicEpsg(Datum)) + "\"}},\"features\":[\n";
}

}  // namespace varnolix
