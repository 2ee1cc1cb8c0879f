// The 图廓… entry of the export menu: the frames of a stored result.
#include <map>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/neighbours.h"
#include "core/square_sheets.h"
#include "io/formats/frame_writers.h"
#include "io/inputs/sheet_names_file.h"
#include "io/maps/frame_layout.h"
#include "ui/Dialogs.h"
#include "ui/ExportCommands.h"
#include "ui/FileChooser.h"
#include "ui/WindowPage.h"

namespace varnolix {

namespace {

const QString kFrameFilter = QStringLiteral("DXF 图廓（*.dxf）|*.dxf|SVG 图廓（*.svg）|*.svg");
const QString kNamesFilter = QStringLiteral("图名文件（*.txt *.csv）|*.txt;*.csv");

// The scale of an independent grid whose sheets are those of an urban
// scheme; nullopt for sheets of any other size, which have no scale.
std::optional<int> UrbanScaleOf(double Width, double Height) {
  for (int scale = 7; scale <= 10; ++scale)
    for (const TSheetShape shape : {TSheetShape::Square, TSheetShape::Rectangle}) {
      TUrbanScheme scheme;
      scheme.ScaleIndex = scale;
      scheme.Shape = shape;
      try {
        const TUrbanSheetSize size = UrbanSheetSizeOf(scheme);
        if (size.WidthM == Width && size.HeightM == Height) return scale;
      } catch (const TInputError&) {
      }
    }
  return std::nullopt;
}

}  // namespace

void ExportCommands::exportFrames(TResultSource Source) {
  using K = TResultSource::TKind;
  if (Source.Kind == K::None) return;
  try {
    const TResultContext& context = Results_.context(Source);
    // Every sheet's request first: a result that cannot be framed is refused
    // before anything is asked.
    std::vector<TFrameRequest> requests;
    if (Source.Kind == K::Standard) {
      for (const auto& column : Results_.standardSheets(Source.Datum))
        for (const TStandardMapUnion& s : column) requests.push_back(StandardFrameRequest(s.Name, context.Projection));
    } else {
      const TCustomMapUnions rows = Results_.custom();
      if (rows.empty() || rows.front().empty()) return;
      const TCustomMapUnion& first = rows.front().front();
      const std::optional<int> scale = UrbanScaleOf(first.MaxX - first.MinX, first.MaxY - first.MinY);
      if (!scale)
        throw TInputError("独立坐标系的图幅不是城市分幅（1:5000 的 40×40 cm，1:2000～1:500 的 50×50 或 40×50 cm），"
                          "没有比例尺，不能做图廓");
      std::map<std::pair<double, double>, std::string> grid;
      for (const auto& row : rows)
        for (const TCustomMapUnion& s : row) grid[{s.MinX, s.MinY}] = s.Name;
      for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        for (const TCustomMapUnion& s : *row)
          requests.push_back(PlaneFrameRequest(s, *scale, [&](int Dx, int Dy) {
            const auto it = grid.find({s.MinX + Dx * (s.MaxX - s.MinX), s.MinY + Dy * (s.MaxY - s.MinY)});
            return it == grid.end() ? std::string() : it->second;
          }));
    }

    // The notes and the names, asked once for all the sheets.
    const std::vector<std::string> defaults =
        DefaultFrameNotes(Source.Kind == K::Standard ? Source.Datum : context.Projection.Datum,
                          context.Projection.IsThreeDegree, true);
    QString initial;
    for (const std::string& n : defaults) initial += (initial.isEmpty() ? "" : "|") + QString::fromStdString(n);
    const std::optional<QString> noteText =
        Dialogs_.InputString(QStringLiteral("图廓"), QStringLiteral("图廓下的附注（各行以 | 分开）："), initial);
    if (!noteText) return;
    std::vector<std::string> notes;
    for (const QString& line : noteText->split(u'|', Qt::SkipEmptyParts))
      if (!line.trimmed().isEmpty()) notes.push_back(line.trimmed().toStdString());
    std::map<std::string, std::string> names;
    if (const std::optional<QString> file = Dialogs_.OpenFile(kNamesFilter, QString())) {
      // A number of the result, of a neighbour in its 接图表, or any standard sheet.
      std::set<std::string, std::less<>> known;
      for (const TFrameRequest& r : requests) {
        known.insert(r.Number);
        for (const auto& row : r.Neighbours) known.insert(row.begin(), row.end());
      }
      names = ReadSheetNamesFile(LocalPath(*file), [&](std::string_view Number) {
        if (known.count(Number)) return true;
        try {
          NeighboursOf(Number);
          return true;
        } catch (const TInputError&) {
          return false;
        }
      });
    }

    // Sheets near their zone's edge may carry the neighbouring zone's grid;
    // asked only when the result has such sheets.
    std::vector<TFrameRequest*> nearEdge;
    for (TFrameRequest& r : requests) {
      if (!r.Standard) continue;
      try {
        if (NeighbourZoneMeridian(r)) nearEdge.push_back(&r);
      } catch (const TInputError&) {
        // No neighbouring zone for this sheet (its scale, or a meridian of no zone).
      }
    }
    if (!nearEdge.empty() &&
        Dialogs_.Question(
            QStringLiteral("有 %1 幅图靠近投影带边缘，要在内外图廓间画出邻带方里网吗？").arg(nearEdge.size())))
      for (TFrameRequest* r : nearEdge) r->NeighbourZoneGrid = true;

    const std::optional<FileChooser::TSaveChoice> choice = Files_.chooseSave(kFrameFilter, QStringLiteral("dxf"));
    if (!choice) return;
    const bool svg = choice->FileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) ||
                     (!choice->FileName.endsWith(QStringLiteral(".dxf"), Qt::CaseInsensitive) && choice->FilterIndex == 1);
    if (svg && requests.size() > 1)
      throw TInputError("SVG 一个文件只放一幅图廓，这个结果有 " + std::to_string(requests.size()) + " 幅；请存为 DXF");

    std::vector<TFrameLayout> layouts;
    for (TFrameRequest& r : requests) {
      if (const auto it = names.find(r.Number); it != names.end()) r.Name = it->second;
      for (auto& row : r.Neighbours)
        for (std::string& cell : row)
          if (const auto it = names.find(cell); it != names.end()) cell = it->second;
      r.Notes = notes;
      layouts.push_back(BuildFrameLayout(r));
      if (!svg)
        if (const auto refusal = FrameGbkRefusal(layouts.back()))
          throw TInputError("图幅 " + r.Number + " 的文字" + *refusal + "，DXF 的 GBK 文字放不下");
    }
    const std::string path = LocalPath(choice->FileName);
    if (svg) {
      WriteFrameSvg(path, layouts.front());
    } else {
      TFrameDxfWriter dxf(path);
      for (const TFrameLayout& l : layouts) dxf.Add(l);
      dxf.Commit();
    }
    Files_.saved(choice->FileName);
  } catch (const std::bad_alloc&) {
    Dialogs_.Error(QStringLiteral("内存不足，无法完成操作"));
  } catch (const std::exception& E) {
    Dialogs_.Error(ErrorText(E));
  }
}

}  // namespace varnolix
