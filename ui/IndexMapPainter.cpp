#include "ui/IndexMapPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

#include "ui/IndexMapSource.h"

namespace varnolix {

namespace {

const QColor kSheetColour(0x1f, 0x4e, 0x9c);
const QColor kRequestColour(0xd0, 0x10, 0x10);
const QColor kGraticuleColour(0xb0, 0xb0, 0xb0);

class TPagePainter {
 public:
  TPagePainter(QPainter& P, double PxPerMm) : P_(P), K_(PxPerMm) {}

  QPointF At(const TPagePoint& Q) const { return QPointF(Q.X * K_, Q.Y * K_); }

  void Pen(const QColor& Colour, double WidthMm, Qt::PenStyle Style = Qt::SolidLine) {
    QPen Pen(Colour, std::max(1.0, WidthMm * K_), Style);
    if (Style == Qt::CustomDashLine) Pen.setDashPattern({1.0 / WidthMm, 1.0 / WidthMm});  // 1 mm on, 1 mm off
    P_.setPen(Pen);
    P_.setBrush(Qt::NoBrush);
  }

  void Line(const TPageLine& L) { P_.drawLine(At(L.From), At(L.To)); }

  void Polygon(const std::array<TPagePoint, 4>& Outline) {
    QPolygonF Poly;
    for (const TPagePoint& Q : Outline) Poly << At(Q);
    P_.drawPolygon(Poly);
  }

  // A text whose At is the middle of its left end, centre or right end.
  void Text(const TPageText& T, const QColor& Colour) {
    if (T.Size <= 0 || T.Text.empty()) return;
    QFont Font = P_.font();
    Font.setPixelSize(std::max(1, static_cast<int>(std::lround(T.Size * K_))));
    Font.setBold(T.Bold);
    P_.setFont(Font);
    P_.setPen(Colour);
    const QString S = QString::fromStdString(T.Text);
    const QFontMetricsF M(Font);
    const double W = M.horizontalAdvance(S);
    const QPointF C = At(T.At);
    const double X = T.Anchor == TPageText::TAnchor::Start ? C.x() : T.Anchor == TPageText::TAnchor::Middle ? C.x() - W / 2 : C.x() - W;
    P_.drawText(QPointF(X, C.y() + (M.ascent() - M.descent()) / 2), S);
  }

  QPainter& P_;
  double K_;
};

}  // namespace

QImage RenderIndexMap(const ResultStore& Results, TResultSource Source, const TIndexMapFrame& Frame, double PxPerMm) {
  QImage Image(static_cast<int>(std::ceil(Frame.PageWidth() * PxPerMm)),
               static_cast<int>(std::ceil(Frame.PageHeight() * PxPerMm)), QImage::Format_RGB32);
  Image.fill(Qt::white);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing);
  P.setRenderHint(QPainter::TextAntialiasing);
  QFont Font(QStringLiteral("AR PL UMing CN"));
  Font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"),
                    QStringLiteral("Noto Sans CJK SC")});
  P.setFont(Font);
  TPagePainter D(P, PxPerMm);

  D.Pen(kGraticuleColour, 0.15, Qt::CustomDashLine);
  for (const TPageLine& L : Frame.Graticule()) D.Line(L);
  D.Pen(Qt::black, 0.25);
  for (const TPageLine& L : Frame.Ticks()) D.Line(L);
  for (const TPageText& T : Frame.Texts()) D.Text(T, Qt::black);

  std::size_t Count = 0, Unlabelled = 0;
  PlaceIndexMapSheets(Results, Source, Frame, [&](const TIndexMapSheet& S) {
    ++Count;
    D.Pen(kSheetColour, 0.25);
    D.Polygon(S.Outline);
    if (S.Label.Size > 0)
      D.Text(S.Label, kSheetColour);
    else
      ++Unlabelled;
  });

  const TPageRect& Plot = Frame.Plot();
  D.Pen(Qt::black, 0.4);
  D.Polygon({TPagePoint{Plot.Left, Plot.Top}, TPagePoint{Plot.Right, Plot.Top}, TPagePoint{Plot.Right, Plot.Bottom},
             TPagePoint{Plot.Left, Plot.Bottom}});
  if (Frame.Area()) {
    D.Pen(kRequestColour, 0.6);
    D.Polygon(*Frame.Area());
  }
  // The boundary, lines and points of an area file, as the SVG draws them.
  if (!Frame.Outlines().empty()) {
    D.Pen(kRequestColour, 0.5);
    P.setBrush(Qt::NoBrush);
    for (const auto& Line : Frame.Outlines()) {
      QPolygonF L;
      for (const TPagePoint& Q : Line) L << D.At(Q);
      P.drawPolyline(L);
    }
  }
  P.setPen(Qt::NoPen);
  P.setBrush(kRequestColour);
  for (const TPagePoint& Q : Frame.Points()) P.drawEllipse(D.At(Q), 0.8 * PxPerMm, 0.8 * PxPerMm);
  D.Text(Frame.Footer(Count, Unlabelled), Qt::black);
  return Image;
}

}  // namespace varnolix
