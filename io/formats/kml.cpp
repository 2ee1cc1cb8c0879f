#include "io/formats/kml.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "core/angles.h"
#include "core/float_charconv.h"
#include "io/text/io_error.h"
#include "io/text/number_format.h"

namespace varnolix {

namespace {

// Vertices this close outside the range of longitude and latitude are put
// on its limit.
constexpr double kRangeSlack = 1e-8;

char* Put(char* Out, std::string_view Text) {
  std::memcpy(Out, Text.data(), Text.size());
  return Out + Text.size();
}

bool IsWholeInt(double V) {
  if (!(V >= std::numeric_limits<int>::min() && V <= std::numeric_limits<int>::max())) return false;
  return V == static_cast<double>(static_cast<int>(V));
}

char* PutInt(char* Out, int V) { return std::to_chars(Out, Out + 16, V).ptr; }

// Adds one to the last digit of [First, End), carrying through nines and
// over the point; a carry out of the first digit puts a 1 before it (after a
// minus sign). Returns the new end.
char* RoundUp(char* First, char* End) {
  for (char* p = End; p != First;) {
    --p;
    if (*p == '.') continue;
    if (*p == '-') break;
    if (*p == '9') {
      *p = '0';
      continue;
    }
    ++*p;
    return End;
  }
  char* at = First + (*First == '-' ? 1 : 0);
  std::memmove(at + 1, at, static_cast<std::size_t>(End - at));
  *at = '1';
  return End + 1;
}

// A fixed-point text with many decimals loses a last digit or two that are
// the noise of binary fractions: "…000003" and "…999997" endings.
char* DropRoundingNoise(char* First, char* End) {
  const std::size_t len = static_cast<std::size_t>(End - First);
  if (len <= 10) return End;
  const char* dot = static_cast<const char*>(std::memchr(First, '.', len));
  if (!dot) return End;
  const std::size_t dotAt = static_cast<std::size_t>(dot - First);
  std::size_t before = dotAt - 1;  // digits before the point, less one
  if (*First == '-') --before;
  auto at = [&](std::size_t FromEnd) { return First[len - FromEnd]; };
  auto run = [&](char C, std::size_t From, std::size_t To) {
    for (std::size_t i = From; i <= To; ++i)
      if (at(i) != C) return false;
    return true;
  };
  // Digits of the integer part stand in for the leading digits of the run.
  auto longRun = [&](char C) {
    for (std::size_t i = 3; i <= 7; ++i)
      if (!(before >= i + 1 || at(i) == C)) return false;
    return at(8) == C && at(9) == C;
  };
  if (run('0', 2, 6)) return End - 1;
  if (dotAt + 8 < len && longRun('0')) return End - 8;
  if (run('9', 2, 6)) return RoundUp(First, End - 6);
  if (dotAt + 9 < len && longRun('9')) return RoundUp(First, End - 9);
  return End;
}

bool AllDigits(const char* First, const char* End) {
  for (const char* p = First; p != End; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

}  // namespace

std::string KmlLayerName(const std::string& Path) {
  std::string name = std::filesystem::path(Path).stem().string();
  for (char& c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool ascii = u < 0x80;
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (ascii && !alnum && c != '_' && c != '.') c = '_';
  }
  return name;
}

char* PutKmlCoordinate(char* Out, double Value) {
  if (std::isinf(Value)) return Put(Out, Value > 0 ? "inf" : "-inf");
  if (std::isnan(Value)) return Put(Out, "nan");
  char* end;
  if (std::fabs(Value) < 1) {
    // Room for the carry of RoundUp.
    end = ToChars(Out, Out + 30, Value, std::chars_format::fixed, 15).ptr;
    end = DropRoundingNoise(Out, end);
    while (end - Out > 2 && end[-1] == '0' && end[-2] != '.') --end;
  } else {
    end = ToChars(Out, Out + 30, Value, std::chars_format::general, 15).ptr;
    for (char* p = Out; p != end; ++p)
      if (*p == 'e') *p = 'E';
  }
  if (AllDigits(Out, end)) end = Put(end, ".0");
  return end;
}

char* PutKmlVertex(char* Out, double Lon, double Lat) {
  if (IsWholeInt(Lon) && IsWholeInt(Lat)) {
    Out = PutInt(Out, static_cast<int>(Lon));
    *Out++ = ',';
    return PutInt(Out, static_cast<int>(Lat));
  }
  Out = PutKmlCoordinate(Out, Lon);
  *Out++ = ',';
  return PutKmlCoordinate(Out, Lat);
}

char* PutKmlReal(char* Out, double Value) {
  return ToChars(Out, Out + 32, Value, std::chars_format::general, 15).ptr;
}

void AppendXmlText(TByteBuffer& Out, std::string_view Text) {
  for (const char c : Text) {
    if (c == '&') Out.Append("&amp;");
    else if (c == '<') Out.Append("&lt;");
    else if (c == '>') Out.Append("&gt;");
    else Out.Append(c);
  }
}

TKmlFormatter::TKmlFormatter(TKmlLayout Layout) : Layout_(std::move(Layout)) {}

std::string_view TKmlFormatter::Header() {
  return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
         "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
         "<Document id=\"root_doc\">\n";
}

std::string TKmlFormatter::Opening() const {
  const std::string& layer = Layout_.Layer;
  std::string s = "<Schema name=\"" + layer + "\" id=\"" + layer + "\">\n";
  auto field = [&](std::string_view Name, bool Text) {
    s += "\t<SimpleField name=\"" + std::string(Name) + "\" type=\"" + (Text ? "string" : "float") +
         "\"></SimpleField>\n";
  };
  // The layer's own name field, which the sheet number does not fill: the
  // number is the Placemark's name.
  field("Name", true);
  for (std::size_t i = 0; i < Layout_.Fields.size(); ++i) field(Layout_.Fields[i], i < Layout_.TextFields);
  if (Layout_.AreaColumns) {
    field("位置", true);
    field("图幅理论面积", false);
    field("范围内面积", false);
  }
  s += "</Schema>\n<Folder><name>" + layer + "</name>\n";
  return s;
}

std::string TKmlFormatter::Closing(bool AnySheet) const {
  std::string s = AnySheet ? "" : "<Folder><name>" + Layout_.Layer + "</name>\n";
  return s + "</Folder>\n</Document></kml>\n";
}

void TKmlFormatter::Vertex(const TStandardMapUnion& Sheet, TPlanePoint P, bool First, TByteBuffer& Out) const {
  if (Layout_.MoveVertex) P = Layout_.MoveVertex(P);
  auto limit = [&](double& V, double Limit) {
    if (V >= -Limit && V <= Limit) return true;
    if (V > Limit && V < Limit + kRangeSlack) V = Limit;
    else if (V < -Limit && V > -Limit - kRangeSlack) V = -Limit;
    else return false;
    return true;
  };
  if (!limit(P.Y, 90) || !limit(P.X, 180))
    throw TIoError("无法写入文件 " + Layout_.File + "：图幅 " + Sheet.Name + " 的顶点 (" + FormatPlainShortest(P.X) + ", " + FormatPlainShortest(P.Y) +
                   ") 超出经度 ±180°、纬度 ±90° 的范围，KML 不能表示");
  char* p = Out.Reserve(72);
  if (!First) *p++ = ' ';
  Out.SetEnd(PutKmlVertex(p, P.X, P.Y));
}

void TKmlFormatter::Placemark(const TKmlSheet& K, TByteBuffer& Out) const {
  const TStandardMapUnion& s = *K.Sheet;
  Out.Append("  <Placemark>\n\t<name>");
  AppendXmlText(Out, s.Name);
  Out.Append(
      "</name>\n\t<Style><LineStyle><color>ff0000ff</color></LineStyle><PolyStyle><fill>0</fill></PolyStyle>"
      "</Style>\n\t<ExtendedData><SchemaData schemaUrl=\"#");
  Out.Append(Layout_.Layer);
  Out.Append("\">\n");
  auto open = [&](std::string_view Name) {
    Out.Append("\t\t<SimpleData name=\"");
    Out.Append(Name);
    Out.Append("\">");
  };
  auto text = [&](std::string_view Name, std::string_view Value) {
    open(Name);
    AppendXmlText(Out, Value);
    Out.Append("</SimpleData>\n");
  };
  auto real = [&](std::string_view Name, double Value) {
    open(Name);
    Out.SetEnd(PutKmlReal(Out.Reserve(32), Value));
    Out.Append("</SimpleData>\n");
  };
  std::size_t f = 0;
  for (const std::string_view t : K.Texts) text(Layout_.Fields.at(f++), t);
  for (std::size_t i = 0; i < K.NumberCount; ++i) real(Layout_.Fields.at(f++), K.Numbers[i]);
  if (Layout_.AreaColumns) {
    text("位置", K.Place);
    real("图幅理论面积", K.SheetArea);
    real("范围内面积", K.PartArea);
  }
  Out.Append("\t</SchemaData></ExtendedData>\n      ");

  auto ring = [&](auto&& Points, std::size_t Count, auto&& At, bool Close) {
    Out.Append("<LinearRing><coordinates>");
    for (std::size_t i = 0; i < Count; ++i) Vertex(s, At(Points, i), i == 0, Out);
    if (Close && Count > 0) Vertex(s, At(Points, 0), false, Out);
    Out.Append("</coordinates></LinearRing>");
  };
  if (Layout_.Multi) Out.Append("<MultiGeometry>");
  if (K.Part && Layout_.Multi) {
    const auto lonLat = [](const TLonLatRing& R, std::size_t I) { return TPlanePoint{R[I].Lon, R[I].Lat}; };
    for (const TLonLatPolygon& polygon : *K.Part) {
      Out.Append("<Polygon>");
      for (std::size_t r = 0; r < polygon.size(); ++r) {
        Out.Append(r == 0 ? "<outerBoundaryIs>" : "<innerBoundaryIs>");
        ring(polygon[r], polygon[r].size(), lonLat, true);
        Out.Append(r == 0 ? "</outerBoundaryIs>" : "</innerBoundaryIs>");
      }
      Out.Append("</Polygon>");
    }
  } else {
    // The extent from the north-west corner clockwise, closed.
    const double w = DMSToDegrees(s.MinLon), so = DMSToDegrees(s.MinLat);
    const double e = DMSToDegrees(s.MaxLon), n = DMSToDegrees(s.MaxLat);
    const TPlanePoint corners[4] = {{w, n}, {e, n}, {e, so}, {w, so}};
    const auto corner = [](const TPlanePoint* C, std::size_t I) { return C[I]; };
    Out.Append("<Polygon><outerBoundaryIs>");
    ring(corners, 4, corner, true);
    Out.Append("</outerBoundaryIs></Polygon>");
  }
  if (Layout_.Multi) Out.Append("</MultiGeometry>");
  Out.Append("\n  </Placemark>\n");
}

}  // namespace varnolix
