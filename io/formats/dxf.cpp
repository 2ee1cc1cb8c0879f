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

struct TDxfBlockFormatter::TParts {
  TGbkConverter Converter;
  std::string Gbk;
  std::string FrameLayerGbk, LabelLayerGbk;
};

TDxfBlockFormatter::TDxfBlockFormatter(TDxfWriter::TForm Form, std::string Path)
    : Form_(Form), Path_(std::move(Path)), Parts_(std::make_unique<TParts>()) {
  if (!Parts_->Converter.ToGbk(kDxfFrameLayer, Parts_->FrameLayerGbk) ||
      !Parts_->Converter.ToGbk(kDxfLabelLayer, Parts_->LabelLayerGbk))
    throw TIoError("无法写入文件 " + Path_ + "：GBK 编码不可用");
}

TDxfBlockFormatter::~TDxfBlockFormatter() = default;
TDxfBlockFormatter::TDxfBlockFormatter(TDxfBlockFormatter&&) noexcept = default;

namespace {

// Group codes and values into Out, as the drawing holds them.
class TGroups {
 public:
  TGroups(std::string& Out, const std::string& Path) : Out_(Out), Path_(Path) {}
  void Group(int Code, std::string_view Value) {
    Out_ += std::to_string(Code);
    Out_ += "\r\n";
    Out_ += Value;
    Out_ += "\r\n";
  }
  void Number(int Code, double V) {
    if (!std::isfinite(V)) throw TIoError("无法写入文件 " + Path_ + "：坐标不是有限的数");
    Group(Code, FormatShortest(V));
  }
  void Point(int Code, double X, double Y) {
    Number(Code, X);
    Number(Code + 10, Y);
    Number(Code + 20, 0);
  }

 private:
  std::string& Out_;
  const std::string& Path_;
};

}  // namespace

// One sheet: the closed polyline through Corners and the centred number.
void TDxfBlockFormatter::Sheet(std::string_view Name, const std::array<TPlanePoint, 4>& Corners, std::string& Out) {
  TParts& t = *Parts_;
  if (!t.Converter.ToGbk(Name, t.Gbk))
    throw TIoError("无法写入文件 " + Path_ + "：图幅号 " + std::string(Name) + " 含有 GBK 编码无法表示的字符");
  TGroups g(Out, Path_);
  g.Group(0, "POLYLINE"), g.Group(8, t.FrameLayerGbk), g.Group(66, "1"), g.Point(10, 0, 0), g.Group(70, "1");
  for (const TPlanePoint& p : Corners) g.Group(0, "VERTEX"), g.Group(8, t.FrameLayerGbk), g.Point(10, p.X, p.Y);
  g.Group(0, "SEQEND"), g.Group(8, t.FrameLayerGbk);
  double minX = Corners[0].X, maxX = minX, minY = Corners[0].Y, maxY = minY;
  for (const TPlanePoint& p : Corners) {
    minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
  }
  // A character of the standard font is about 0.7 of its height wide; the
  // number takes at most 80% of the sheet's width and 20% of its height.
  const double chars = static_cast<double>(std::max<std::size_t>(t.Gbk.size(), 1));
  const double height = std::min(0.2 * (maxY - minY), 0.8 * (maxX - minX) / (0.7 * chars));
  const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
  g.Group(0, "TEXT"), g.Group(8, t.LabelLayerGbk), g.Point(10, cx, cy), g.Number(40, height > 0 ? height : 1);
  g.Group(1, t.Gbk), g.Group(72, "1"), g.Point(11, cx, cy), g.Group(73, "2");
}

void TDxfBlockFormatter::Add(const TStandardMapUnion& S, std::string& Out) {
  if (Form_ == TDxfWriter::TForm::Plane) return Sheet(S.Name, {S.UpperLeft, S.UpperRight, S.LowerRight, S.LowerLeft}, Out);
  const double w = DMSToDegrees(S.MinLon), e = DMSToDegrees(S.MaxLon);
  const double s = DMSToDegrees(S.MinLat), n = DMSToDegrees(S.MaxLat);
  Sheet(S.Name, {TPlanePoint{w, n}, TPlanePoint{e, n}, TPlanePoint{e, s}, TPlanePoint{w, s}}, Out);
}

void TDxfBlockFormatter::Add(const TCustomMapUnion& S, std::string& Out) {
  if (Form_ != TDxfWriter::TForm::Plane)
    throw TIoError("无法写入文件 " + Path_ + "：独立坐标系的图幅只有平面坐标");
  Sheet(S.Name, {TPlanePoint{S.MinX, S.MaxY}, TPlanePoint{S.MaxX, S.MaxY}, TPlanePoint{S.MaxX, S.MinY},
                 TPlanePoint{S.MinX, S.MinY}},
        Out);
}

struct TDxfWriter::TImpl {
  TOutputFile File;
  TDxfBlockFormatter Formatter;
  std::string Buffer;  // the entities not yet written

  TImpl(const std::string& FileName, TForm F) : File(FileName), Formatter(F, FileName) {
    TGbkConverter converter;
    if (!converter.ToGbk(Preamble(), Buffer)) throw TIoError("无法写入文件 " + FileName + "：GBK 编码不可用");
  }
  void Drain() {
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
  Impl_->Formatter.Add(S, Impl_->Buffer);
  Impl_->Drain();
}

void TDxfWriter::Add(const TCustomMapUnion& S) {
  Impl_->Formatter.Add(S, Impl_->Buffer);
  Impl_->Drain();
}

TDxfBlockFormatter TDxfWriter::BlockFormatter() const {
  return TDxfBlockFormatter(Impl_->Formatter.Form(), Impl_->Formatter.Path());
}

void TDxfWriter::AddBlock(std::string_view Bytes) {
  Impl_->Flush();
  Impl_->File.Write(Bytes);
}

void TDxfWriter::Commit() {
  TGroups g(Impl_->Buffer, Impl_->Formatter.Path());
  g.Group(0, "ENDSEC");
  g.Group(0, "EOF");
  Impl_->Flush();
  Impl_->File.Commit();
}

}  // namespace varnolix
