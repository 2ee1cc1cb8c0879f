#include "io/maps/svg_index_map.h"

#include <cmath>

#include "core/numtext.h"
#include "io/output/output_file.h"

namespace varnolix {

namespace {

constexpr const char* kFonts = "'AR PL UMing CN','SimSun','Noto Sans CJK SC',serif";

// Page millimetres to 0.001 mm: finer than any printer.
std::string Mm(double V) { return FormatShortest(std::round(V * 1000) / 1000); }

}  // namespace

void AppendXmlEscaped(std::string& Out, std::string_view Text) {
  for (char c : Text) {
    switch (c) {
      case '&': Out += "&amp;"; break;
      case '<': Out += "&lt;"; break;
      case '>': Out += "&gt;"; break;
      case '"': Out += "&quot;"; break;
      default:
        // XML 1.0 has no place for the other control characters.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') Out += "&#xFFFD;";
        else Out += c;
    }
  }
}

namespace {

void Text(std::string& Out, const TPageText& T, std::string_view Extra = "") {
  if (T.Size <= 0 || T.Text.empty()) return;
  static constexpr const char* kAnchors[] = {"start", "middle", "end"};
  Out += "<text x=\"" + Mm(T.At.X) + "\" y=\"" + Mm(T.At.Y) + "\" font-size=\"" + Mm(T.Size) +
         "\" text-anchor=\"" + kAnchors[static_cast<int>(T.Anchor)] + "\" dominant-baseline=\"central\"";
  if (T.Bold) Out += " font-weight=\"bold\"";
  Out += Extra;
  Out += '>';
  AppendXmlEscaped(Out, T.Text);
  Out += "</text>\n";
}

void Line(std::string& Out, const TPageLine& L) {
  Out += "<line x1=\"" + Mm(L.From.X) + "\" y1=\"" + Mm(L.From.Y) + "\" x2=\"" + Mm(L.To.X) + "\" y2=\"" +
         Mm(L.To.Y) + "\"/>\n";
}

std::string Points(const std::array<TPagePoint, 4>& P) {
  std::string s;
  for (const TPagePoint& p : P) s += (s.empty() ? "" : " ") + Mm(p.X) + "," + Mm(p.Y);
  return s;
}

// A sheet's outline and, when it has room, its number; false when it has none.
bool SheetElements(std::string& Out, const TIndexMapSheet& S) {
  Out += "<g><polygon points=\"" + Points(S.Outline) + "\"/>";
  const bool labelled = S.Label.Size > 0;
  if (labelled) {
    Out += '\n';
    Text(Out, S.Label, " fill=\"#1f4e9c\" stroke=\"none\"");
  }
  Out += "</g>\n";
  return labelled;
}

}  // namespace

bool TSvgBlockFormatter::Add(const TStandardMapUnion& Sheet, std::string& Out) const {
  return SheetElements(Out, Frame_->Place(Sheet));
}

bool TSvgBlockFormatter::Add(const TCustomMapUnion& Sheet, std::string& Out) const {
  return SheetElements(Out, Frame_->Place(Sheet));
}

struct TSvgIndexMapWriter::TImpl {
  TOutputFile File;
  const TIndexMapFrame& Frame;
  std::string Buffer;
  std::size_t Count = 0, Unlabelled = 0;

  TImpl(const std::string& FileName, const TIndexMapFrame& F) : File(FileName), Frame(F) {
    const std::string w = Mm(F.PageWidth()), h = Mm(F.PageHeight());
    Buffer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
             w + "mm\" height=\"" + h + "mm\" viewBox=\"0 0 " + w + " " + h + "\" font-family=\"" + kFonts + "\">\n";
    Buffer += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"white\"/>\n";
    Buffer += "<g id=\"graticule\" stroke=\"#b0b0b0\" stroke-width=\"0.15\" stroke-dasharray=\"1,1\">\n";
    for (const TPageLine& l : F.Graticule()) Line(Buffer, l);
    Buffer += "</g>\n<g id=\"ticks\" stroke=\"black\" stroke-width=\"0.25\">\n";
    for (const TPageLine& l : F.Ticks()) Line(Buffer, l);
    Buffer += "</g>\n<g id=\"texts\" fill=\"black\">\n";
    for (const TPageText& t : F.Texts()) Text(Buffer, t);
    Buffer += "</g>\n<g id=\"sheets\" fill=\"none\" stroke=\"#1f4e9c\" stroke-width=\"0.25\">\n";
  }

  void Sheet(const TIndexMapSheet& S) {
    ++Count;
    if (!SheetElements(Buffer, S)) ++Unlabelled;
    if (Buffer.size() >= (1u << 20)) {
      File.Write(Buffer);
      Buffer.clear();
    }
  }

  void Finish() {
    Buffer += "</g>\n";
    const TPageRect& p = Frame.Plot();
    Buffer += "<rect id=\"frame\" x=\"" + Mm(p.Left) + "\" y=\"" + Mm(p.Top) + "\" width=\"" + Mm(p.Right - p.Left) +
              "\" height=\"" + Mm(p.Bottom - p.Top) + "\" fill=\"none\" stroke=\"black\" stroke-width=\"0.4\"/>\n";
    if (Frame.Area())
      Buffer += "<polygon id=\"area\" points=\"" + Points(*Frame.Area()) +
                "\" fill=\"none\" stroke=\"#d01010\" stroke-width=\"0.6\"/>\n";
    if (!Frame.Outlines().empty()) {
      Buffer += "<g id=\"boundary\" fill=\"none\" stroke=\"#d01010\" stroke-width=\"0.5\">\n";
      for (const auto& line : Frame.Outlines()) {
        Buffer += "<polyline points=\"";
        for (std::size_t i = 0; i < line.size(); ++i) Buffer += (i ? " " : "") + Mm(line[i].X) + "," + Mm(line[i].Y);
        Buffer += "\"/>\n";
      }
      Buffer += "</g>\n";
    }
    if (!Frame.Points().empty()) {
      Buffer += "<g id=\"points\" fill=\"#d01010\">\n";
      for (const TPagePoint& q : Frame.Points())
        Buffer += "<circle cx=\"" + Mm(q.X) + "\" cy=\"" + Mm(q.Y) + "\" r=\"0.8\"/>\n";
      Buffer += "</g>\n";
    }
    Text(Buffer, Frame.Footer(Count, Unlabelled), " id=\"footer\"");
    Buffer += "</svg>\n";
    File.Write(Buffer);
    Buffer.clear();
    File.Commit();
  }
};

TSvgIndexMapWriter::TSvgIndexMapWriter(const std::string& FileName, const TIndexMapFrame& Frame)
    : Impl_(std::make_unique<TImpl>(FileName, Frame)) {}

TSvgIndexMapWriter::~TSvgIndexMapWriter() = default;

void TSvgIndexMapWriter::Add(const TStandardMapUnion& Sheet) { Impl_->Sheet(Impl_->Frame.Place(Sheet)); }
void TSvgIndexMapWriter::Add(const TCustomMapUnion& Sheet) { Impl_->Sheet(Impl_->Frame.Place(Sheet)); }
void TSvgIndexMapWriter::Add(const TIndexMapSheet& Placed) { Impl_->Sheet(Placed); }
void TSvgIndexMapWriter::Commit() { Impl_->Finish(); }

TSvgBlockFormatter TSvgIndexMapWriter::BlockFormatter() const { return TSvgBlockFormatter(Impl_->Frame); }

void TSvgIndexMapWriter::AddBlock(std::string_view Bytes, std::uint64_t Sheets, std::uint64_t Unlabelled) {
  TImpl& i = *Impl_;
  i.File.Write(i.Buffer);
  i.Buffer.clear();
  i.File.Write(Bytes);
  i.Count += Sheets;
  i.Unlabelled += Unlabelled;
}

void WriteIndexMapSvg(const std::string& FileName, const TIndexMap& Map) {
  TSvgIndexMapWriter w(FileName, Map.Frame);
  for (const TIndexMapSheet& s : Map.Sheets) w.Add(s);
  w.Commit();
}

}  // namespace varnolix
