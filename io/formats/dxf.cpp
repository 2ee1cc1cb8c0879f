#include "io/formats/dxf.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/angles.h"
#include "core/numtext.h"
#include "io/text/text_file.h"

namespace varnolix {

namespace {

// The tables of the drawing: the continuous line type, the two layers (colour
// 7 for the frames, 1 red for the numbers) and the text style, whose big font
// gbcbig.shx draws Chinese characters in AutoCAD.
std::string Preamble() {
  std::string s;
  auto g = [&s](int Code, std::string_view Value) {
    s += std::to_string(Code);
    s += "\r\n";
    s += Value;
    s += "\r\n";
  };
  g(0, "SECTION"), g(2, "HEADER");
  g(9, "$ACADVER"), g(1, "AC1009");
  g(9, "$DWGCODEPAGE"), g(3, "ANSI_936");
  g(9, "$INSUNITS"), g(70, "0");
  g(0, "ENDSEC");
  g(0, "SECTION"), g(2, "TABLES");
  g(0, "TABLE"), g(2, "LTYPE"), g(70, "1");
  g(0, "LTYPE"), g(2, "CONTINUOUS"), g(70, "0"), g(3, "Solid line"), g(72, "65"), g(73, "0"), g(40, "0.0");
  g(0, "ENDTAB");
  g(0, "TABLE"), g(2, "LAYER"), g(70, "2");
  g(0, "LAYER"), g(2, kDxfFrameLayer), g(70, "0"), g(62, "7"), g(6, "CONTINUOUS");
  g(0, "LAYER"), g(2, kDxfLabelLayer), g(70, "0"), g(62, "1"), g(6, "CONTINUOUS");
  g(0, "ENDTAB");
  g(0, "TABLE"), g(2, "STYLE"), g(70, "1");
  g(0, "STYLE"), g(2, "STANDARD"), g(70, "0"), g(40, "0.0"), g(41, "1.0"), g(50, "0.0"), g(71, "0"),
      g(42, "2.5"), g(3, "txt"), g(4, "gbcbig.shx");
  g(0, "ENDTAB");
  g(0, "ENDSEC");
  g(0, "SECTION"), g(2, "ENTITIES");
  return s;
}

}  // namespace

struct TDxfWriter::TImpl {
  TOutputFile File;
  TForm Form;
  TGbkConverter Converter;
  std::string Buffer;  // the entities not yet written
  std::string Gbk;
  std::string FrameLayerGbk, LabelLayerGbk;

  TImpl(const std::string& FileName, TForm F) : File(FileName), Form(F) {
    std::string preamble;
    if (!Converter.ToGbk(Preamble(), preamble) || !Converter.ToGbk(kDxfFrameLayer, FrameLayerGbk) ||
        !Converter.ToGbk(kDxfLabelLayer, LabelLayerGbk))
      throw TIoError("无法写入文件 " + FileName + "：GBK 编码不可用");
    Buffer = std::move(preamble);
  }

  void Group(int Code, std::string_view Value) {
    Buffer += std::to_string(Code);
    Buffer += "\r\n";
    Buffer += Value;
    Buffer += "\r\n";
  }
  void Number(int Code, double V) {
    if (!std::isfinite(V)) throw TIoError("无法写入文件 " + File.Path() + "：坐标不是有限的数");
    Group(Code, FormatShortest(V));
  }
  void Point(int Code, double X, double Y) {
    Number(Code, X);
    Number(Code + 10, Y);
    Number(Code + 20, 0);
  }

  // One sheet: the closed polyline through Corners and the centred number.
  void Sheet(std::string_view Name, const std::array<TPlanePoint, 4>& Corners) {
    if (!Converter.ToGbk(Name, Gbk))
      throw TIoError("无法写入文件 " + File.Path() + "：图幅号 " + std::string(Name) +
                     " 含有 GBK 编码无法表示的字符");
    Group(0, "POLYLINE"), Group(8, FrameLayerGbk), Group(66, "1"), Point(10, 0, 0), Group(70, "1");
    for (const TPlanePoint& p : Corners) Group(0, "VERTEX"), Group(8, FrameLayerGbk), Point(10, p.X, p.Y);
    Group(0, "SEQEND"), Group(8, FrameLayerGbk);
    double minX = Corners[0].X, maxX = minX, minY = Corners[0].Y, maxY = minY;
    for (const TPlanePoint& p : Corners) {
      minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
      minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    }
    // A character of the standard font is about 0.7 of its height wide; the
    // number takes at most 80% of the sheet's width and 20% of its height.
    const double chars = static_cast<double>(std::max<std::size_t>(Gbk.size(), 1));
    const double height = std::min(0.2 * (maxY - minY), 0.8 * (maxX - minX) / (0.7 * chars));
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    Group(0, "TEXT"), Group(8, LabelLayerGbk), Point(10, cx, cy), Number(40, height > 0 ? height : 1);
    Group(1, Gbk), Group(72, "1"), Point(11, cx, cy), Group(73, "2");
    if (Buffer.size() >= (1u << 20)) Flush();
  }

  void Flush() {
    File.Write(Buffer);
    Buffer.clear();
  }
};

TDxfWriter::TDxfWriter(const std::string& FileName, TForm Form) : Impl_(std::make_unique<TImpl>(FileName, Form)) {}

TDxfWriter::~TDxfWriter() = default;

void TDxfWriter::Add(const TStandardMapUnion& S) {
  if (Impl_->Form == TForm::Plane) {
    Impl_->Sheet(S.Name, {S.UpperLeft, S.UpperRight, S.LowerRight, S.LowerLeft});
    return;
  }
  const double w = DMSToDegrees(S.MinLon), e = DMSToDegrees(S.MaxLon);
  const double s = DMSToDegrees(S.MinLat), n = DMSToDegrees(S.MaxLat);
  Impl_->Sheet(S.Name, {TPlanePoint{w, n}, TPlanePoint{e, n}, TPlanePoint{e, s}, TPlanePoint{w, s}});
}

void TDxfWriter::Add(const TCustomMapUnion& S) {
  if (Impl_->Form != TForm::Plane)
    throw TIoError("无法写入文件 " + Impl_->File.Path() + "：独立坐标系的图幅只有平面坐标");
  Impl_->Sheet(S.Name, {TPlanePoint{S.MinX, S.MaxY}, TPlanePoint{S.MaxX, S.MaxY}, TPlanePoint{S.MaxX, S.MinY},
                        TPlanePoint{S.MinX, S.MinY}});
}

void TDxfWriter::Commit() {
  Impl_->Group(0, "ENDSEC");
  Impl_->Group(0, "EOF");
  Impl_->Flush();
  Impl_->File.Commit();
}

}  // namespace varnolix
