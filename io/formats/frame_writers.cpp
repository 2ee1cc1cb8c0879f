#include "io/formats/frame_writers.h"

#include <cmath>
#include <string>

#include "core/numtext.h"
#include "io/output/output_file.h"
#include "io/maps/svg_index_map.h"
#include "io/text/text_file.h"

namespace varnolix {

namespace {

constexpr double kPageMargin = 10;      // (millimetres)
constexpr double kLeastDrawnWidth = 0.5;  // (millimetres) thinner DXF lines have width 0
constexpr const char* kFonts = "'AR PL UMing CN','SimSun','Noto Sans CJK SC',serif";

constexpr TFrameLayer kLayers[kFrameLayerCount] = {TFrameLayer::InnerFrame, TFrameLayer::OuterFrame,
                                                   TFrameLayer::Grid,       TFrameLayer::Notes,
                                                   TFrameLayer::Neighbours, TFrameLayer::MinuteBand,
                                                   TFrameLayer::NeighbourZoneGrid};

// Metres to the millimetre: finer than any plotter at every scale.
std::string Metres(double V) { return FormatShortest(std::round(V * 1000) / 1000 + 0.0); }
std::string Mm(double V) { return FormatShortest(std::round(V * 1000) / 1000 + 0.0); }

}  // namespace

std::optional<std::string> FrameGbkRefusal(const TFrameLayout& Layout) {
  TGbkConverter converter;
  std::string gbk;
  for (const TFrameText& t : Layout.Texts)
    if (!converter.ToGbk(t.Text, gbk)) return "“" + t.Text + "”" + converter.RefusalText(t.Text);
  return std::nullopt;
}

struct TFrameDxfWriter::TImpl {
  TOutputFile File;
  TGbkConverter Converter;
  std::string Buffer;
  std::string Gbk;
  std::string LayerGbk[kFrameLayerCount];

  explicit TImpl(const std::string& FileName) : File(FileName) {
    for (int i = 0; i < kFrameLayerCount; ++i)
      if (!Converter.ToGbk(FrameLayerName(kLayers[i]), LayerGbk[i]))
        throw TIoError("无法写入文件 " + FileName + "：GBK 编码不可用");
    Group(0, "SECTION"), Group(2, "HEADER");
    Group(9, "$ACADVER"), Group(1, "AC1009");
    Group(9, "$DWGCODEPAGE"), Group(3, "ANSI_936");
    Group(9, "$INSUNITS"), Group(70, "6");  // metres
    Group(0, "ENDSEC");
    Group(0, "SECTION"), Group(2, "TABLES");
    Group(0, "TABLE"), Group(2, "LTYPE"), Group(70, "1");
    Group(0, "LTYPE"), Group(2, "CONTINUOUS"), Group(70, "0"), Group(3, "Solid line"), Group(72, "65"),
        Group(73, "0"), Group(40, "0.0");
    Group(0, "ENDTAB");
    Group(0, "TABLE"), Group(2, "LAYER"), Group(70, std::to_string(kFrameLayerCount));
    for (int i = 0; i < kFrameLayerCount; ++i)
      Group(0, "LAYER"), Group(2, LayerGbk[i]), Group(70, "0"), Group(62, "7"), Group(6, "CONTINUOUS");
    Group(0, "ENDTAB");
    // The big font gbcbig.shx draws the Chinese characters in AutoCAD.
    Group(0, "TABLE"), Group(2, "STYLE"), Group(70, "1");
    Group(0, "STYLE"), Group(2, "STANDARD"), Group(70, "0"), Group(40, "0.0"), Group(41, "1.0"), Group(50, "0.0"),
        Group(71, "0"), Group(42, "2.5"), Group(3, "txt"), Group(4, "gbcbig.shx");
    Group(0, "ENDTAB");
    Group(0, "ENDSEC");
    Group(0, "SECTION"), Group(2, "ENTITIES");
  }

  void Group(int Code, std::string_view Value) {
    Buffer += std::to_string(Code);
    Buffer += "\r\n";
    Buffer += Value;
    Buffer += "\r\n";
  }
  void Number(int Code, double V) {
    if (!std::isfinite(V)) throw TIoError("无法写入文件 " + File.Path() + "：坐标不是有限的数");
    Group(Code, Metres(V));
  }
  void Point(int Code, TPlanePoint P) {
    Number(Code, P.X);
    Number(Code + 10, P.Y);
    Group(Code + 20, "0");
  }
  const std::string& Layer(TFrameLayer L) { return LayerGbk[static_cast<int>(L)]; }

  void Add(const TFrameLayout& Layout) {
    const double k = Layout.MetresPerMm;
    for (const TFramePolyline& l : Layout.Lines) {
      Group(0, "POLYLINE"), Group(8, Layer(l.Layer)), Group(66, "1"), Point(10, {0, 0});
      Group(70, l.Closed ? "1" : "0");
      // Thin lines are left to the pen of the plot, as CAD frames draw them;
      // only the thick outer frame carries its width.
      if (l.WidthMm >= kLeastDrawnWidth) Number(40, l.WidthMm * k), Number(41, l.WidthMm * k);
      for (const TPlanePoint& p : l.Points) Group(0, "VERTEX"), Group(8, Layer(l.Layer)), Point(10, p);
      Group(0, "SEQEND"), Group(8, Layer(l.Layer));
      if (Buffer.size() >= TOutputFile::kBufferSize) Flush();
    }
    for (const TFrameText& t : Layout.Texts) {
      if (!Converter.ToGbk(t.Text, Gbk))
        throw TIoError("无法写入文件 " + File.Path() + "：“" + t.Text + "”" + Converter.RefusalText(t.Text));
      Group(0, "TEXT"), Group(8, Layer(t.Layer)), Point(10, t.At), Number(40, t.HeightMm * k), Group(1, Gbk);
      if (t.AngleDeg != 0) Number(50, t.AngleDeg);
      Group(72, std::to_string(static_cast<int>(t.Align)));
      Point(11, t.At);
      Group(73, "2");  // the middle of the letters
    }
    Flush();
  }

  void Flush() {
    File.Write(Buffer);
    Buffer.clear();
  }
};

TFrameDxfWriter::TFrameDxfWriter(const std::string& FileName) : Impl_(std::make_unique<TImpl>(FileName)) {}
TFrameDxfWriter::~TFrameDxfWriter() = default;

void TFrameDxfWriter::Add(const TFrameLayout& Layout) { Impl_->Add(Layout); }

void TFrameDxfWriter::Commit() {
  Impl_->Group(0, "ENDSEC");
  Impl_->Group(0, "EOF");
  Impl_->Flush();
  Impl_->File.Commit();
}

TFramePage FramePageOf(const TFrameLayout& Layout) {
  const double k = Layout.MetresPerMm;
  return {(Layout.Extent.MaxX - Layout.Extent.MinX) / k + 2 * kPageMargin,
          (Layout.Extent.MaxY - Layout.Extent.MinY) / k + 2 * kPageMargin};
}

void WriteFrameSvg(const std::string& FileName, const TFrameLayout& Layout) {
  const double k = Layout.MetresPerMm;
  const TFramePage page = FramePageOf(Layout);
  const auto x = [&](double X) { return (X - Layout.Extent.MinX) / k + kPageMargin; };
  const auto y = [&](double Y) { return (Layout.Extent.MaxY - Y) / k + kPageMargin; };
  const std::string w = Mm(page.WidthMm), h = Mm(page.HeightMm);
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                  "version=\"1.1\" width=\"" +
                  w + "mm\" height=\"" + h + "mm\" viewBox=\"0 0 " + w + " " + h + "\" font-family=\"" + kFonts +
                  "\">\n<title>";
  AppendXmlEscaped(s, Layout.Number);
  s += "</title>\n<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"white\"/>\n";
  for (const TFrameLayer layer : kLayers) {
    s += "<g id=\"";
    AppendXmlEscaped(s, FrameLayerName(layer));
    s += "\" fill=\"none\" stroke=\"black\" stroke-linecap=\"square\">\n";
    for (const TFramePolyline& l : Layout.Lines) {
      if (l.Layer != layer) continue;
      s += l.Closed ? "<polygon" : "<polyline";
      s += " stroke-width=\"" + Mm(l.WidthMm) + "\"";
      // A wide open line is a bar (the minute band's): it ends flat where
      // its points end, as CAD draws a wide polyline.
      if (!l.Closed && l.WidthMm >= kLeastDrawnWidth) s += " stroke-linecap=\"butt\"";
      s += " points=\"";
      for (std::size_t i = 0; i < l.Points.size(); ++i)
        s += (i ? " " : "") + Mm(x(l.Points[i].X)) + "," + Mm(y(l.Points[i].Y));
      s += "\"/>\n";
    }
    for (const TFrameText& t : Layout.Texts) {
      if (t.Layer != layer) continue;
      static constexpr const char* kAnchors[] = {"start", "middle", "end"};
      const std::string tx = Mm(x(t.At.X)), ty = Mm(y(t.At.Y));
      s += "<text x=\"" + tx + "\" y=\"" + ty + "\" font-size=\"" + Mm(t.HeightMm) + "\" text-anchor=\"" +
           kAnchors[static_cast<int>(t.Align)] + "\" dominant-baseline=\"central\" fill=\"black\" stroke=\"none\"";
      if (t.AngleDeg != 0) s += " transform=\"rotate(" + Mm(-t.AngleDeg) + " " + tx + " " + ty + ")\"";
      s += '>';
      AppendXmlEscaped(s, t.Text);
      s += "</text>\n";
    }
    s += "</g>\n";
  }
  s += "</svg>\n";
  TOutputFile out(FileName);
  out.Write(s);
  out.Commit();
}

}  // namespace varnolix
