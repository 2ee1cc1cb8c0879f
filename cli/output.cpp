#include "cli/output.h"

#include <cstdio>

#include "core/angles.h"
#include "core/numtext.h"

namespace varnolix::cli {

void TCsvWriter::Separator() {
  if (!First_) Line_ += ',';
  First_ = false;
}

TCsvWriter& TCsvWriter::Text(std::string_view S) {
  Separator();
  if (S.find_first_of(",\"\r\n") == std::string_view::npos) {
    Line_ += S;
    return *this;
  }
  Line_ += '"';
  for (char c : S) {
    if (c == '"') Line_ += '"';
    Line_ += c;
  }
  Line_ += '"';
  return *this;
}

TCsvWriter& TCsvWriter::Number(double V) {
  Separator();
  Line_ += FormatShortest(V);
  return *this;
}

void TCsvWriter::EndLine() {
  Line_ += '\n';
  File_.Write(Line_);
  Line_.clear();
  First_ = true;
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

std::string JsonString(std::string_view S) {
  std::string out = "\"";
  for (const char c : S) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

TGeoJsonWriter::TGeoJsonWriter(TOutputFile& File) : File_(File) {
  File_.Write("{\"type\":\"FeatureCollection\",\"features\":[\n");
}

void TGeoJsonWriter::Polygon(std::string_view Name, double West, double South, double East, double North) {
  const std::string w = FormatShortest(West), s = FormatShortest(South), e = FormatShortest(East),
                    n = FormatShortest(North);
  // The exterior ring runs counter-clockwise.
  std::string f = First_ ? "" : ",\n";
  f += "{\"type\":\"Feature\",\"properties\":{\"name\":" + JsonString(Name) +
       "},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[" + w + "," + s + "],[" + e + "," + s + "],[" + e +
       "," + n + "],[" + w + "," + n + "],[" + w + "," + s + "]]]}}";
  File_.Write(f);
  First_ = false;
}

void TGeoJsonWriter::Finish() { File_.Write("\n]}\n"); }

}  // namespace varnolix::cli
