#include "ui/ExportCommands.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <new>

#include "core/datum.h"
#include "io/maps/index_map.h"
#include "io/output/sheet_driver.h"
#include "io/sinks/format_table.h"
#include "ui/Dialogs.h"
#include "ui/FileChooser.h"
#include "ui/LongWork.h"
#include "ui/WindowPage.h"

namespace varnolix {

namespace {

// A stored standard result as the driver walks it, in any range.
// The stored sheets, each with its area mark when the result has them.
class TStandardSheetWalk final : public IStandardSheets {
 public:
  TStandardSheetWalk(const TStandardSheets& Sheets, const std::vector<TSheetAreaMark>& Marks)
      : Sheets_(Sheets), Marks_(Marks) {}
  std::uint64_t Count() const override { return Sheets_.Count(); }
  void Walk(std::uint64_t First, std::uint64_t Last, IStandardSheetVisitor& Visit) const override {
    static const TSheetExtras kNone;
    std::uint64_t Index = First;
    Sheets_.WalkSheets(First, Last, [&](const TStandardMapUnion& Sheet) {
      if (Index >= Marks_.size()) return Visit.Sheet(Sheet, kNone);
      const TSheetAreaMark& M = Marks_[Index++];
      TSheetExtras E;
      E.Place = M.Inner ? TSheetPlace::Inner : TSheetPlace::Boundary;
      E.SheetArea = M.SheetArea;
      E.PartArea = M.PartArea;
      Visit.Sheet(Sheet, E);
    });
  }

 private:
  const TStandardSheets& Sheets_;
  const std::vector<TSheetAreaMark>& Marks_;
};

// The format a file of Entry's is written in: a name with the extension of
// the entry's alternative (a workbook's .xlsx) is written in that format, a
// name with neither extension in the format of the filter it was chosen
// under.
const TFormatInfo& WrittenFormat(const TFormatInfo& Entry, const QString& FileName, int FilterIndex) {
  const TFormatInfo* Other = Entry.Menu.Alternative.empty() ? nullptr : FormatNamed(Entry.Menu.Alternative);
  const std::string Extension = ExtensionOf(LocalPath(FileName));
  if (!Other || Entry.HasExtension(Extension)) return Entry;
  if (Other->HasExtension(Extension)) return *Other;
  return FilterIndex == 1 ? *Other : Entry;
}

QString FileExtension(const TFormatInfo& Format) {
  return Format.Extensions.empty() ? QString() : Utf8(Format.Extensions.front().substr(1));
}

}  // namespace

ExportCommands::ExportCommands(TDialogs& Dialogs, ResultStore& Results, FileChooser& Files, QObject* Parent)
    : QObject(Parent), Dialogs_(Dialogs), Results_(Results), Files_(Files) {}

bool ExportCommands::refuseEmpty(TResultSource Source) const {
  if (Results_.count(Source) > 0) return false;
  Dialogs_.Error(QStringLiteral("结果中没有图幅，无法导出"));
  return true;
}

QString ExportCommands::refusalOf(const TFormatInfo& Format, TResultSource Source) {
  if (Format.Menu.OnlyCgcs2000.empty()) return {};
  if (Source.Kind == TResultSource::TKind::Standard && Source.Datum == TDatum::Cgcs2000) return {};
  return Utf8(Format.Menu.OnlyCgcs2000);
}

void ExportCommands::exportAs(TResultSource Source, const TFormatInfo& Format) {
  using K = TResultSource::TKind;
  if (Source.Kind == K::None) return;
  const bool Custom = Source.Kind == K::Custom;
  if (Custom && !Format.Holds(TFormatUse::PlaneGrid)) return;  // no degrees form
  if (Results_.count(Source) == 0 && !Format.Menu.Empty.empty()) {
    Dialogs_.Error(Utf8(Format.Menu.Empty));  // the index map says it in its own words
    return;
  }
  if (refuseEmpty(Source)) return;
  if (const QString Refusal = refusalOf(Format, Source); !Refusal.isEmpty()) {
    Dialogs_.Error(QStringLiteral("%1的结果不能导出为%2：%3")
                       .arg(Utf8(DatumInfo(Source.Datum).Name), Utf8(Format.Title), Refusal));
    return;
  }
  // The question before replacing names every file the sink replaces: the
  // .mid beside the .mif, each file of a Shapefile's set.
  const std::optional<FileChooser::TSaveChoice> Choice =
      Files_.chooseSave(Utf8(Format.Menu.Filter), FileExtension(Format), [&Format](const QString& Name) {
        QStringList Files;
        for (const std::string& F : NewSheetSink(WrittenFormat(Format, Name, 0))->Replaces(LocalPath(Name)))
          Files << QFile::decodeName(QByteArray::fromStdString(F));
        return Files;
      });
  if (!Choice) return;
  try {
    const TFormatInfo& Written = WrittenFormat(Format, Choice->FileName, Choice->FilterIndex);
    const TResultContext& Context = Results_.context(Source);
    TSheetJob Job;
    Job.Output = LocalPath(Choice->FileName);
    Job.Projection = Context.Projection;
    Job.ScaleIndex = Context.ScaleIndex;
    Job.NewStandard = Context.NewStandard;
    // The stored corners are already less the omitted amounts.
    Job.Columns = Custom ? TSheetColumns::Custom : TSheetColumns::Sheet;
    // An area's sheets carry 位置 and their areas.
    const TStandardSheets& Stored = Results_.standardSheets(Custom ? TDatum::Beijing1954 : Source.Datum);
    const bool Marked = !Custom && !Context.AreaMarks.empty() && Context.AreaMarks.size() == Stored.Count();
    if (Marked) Job.Columns = TSheetColumns::Area;
    Job.Area = Context.Area;
    Job.Points = Context.Points;
    Job.Outlines = Context.Outlines;
    Job.SheetWidth = Context.SheetWidth;
    Job.SheetHeight = Context.SheetHeight;
    const std::size_t Count = Results_.count(Source);
    const TStandardSheets& Standard = Results_.standardSheets(Custom ? TDatum::Beijing1954 : Source.Datum);
    if (!Custom) {
      // What the sink must know before the first sheet. A grid's numbers
      // are ASCII, the longest known without making them; kept sheets are
      // each looked at.
      Job.Count = Standard.Count();
      const TStandardMapUnions Outer = Standard.Outline();
      if (!Outer.empty() && !Outer.front().empty() && !Outer.back().empty()) {
        Job.SouthWest = Outer.front().front();
        Job.NorthEast = Outer.back().front();
      }
      if (const TStandardGrid* Grid = Standard.Grid()) {
        Job.LongestName = Job.LongestGbkName = Grid->LongestName();
      } else {
        for (const auto& Row : Standard.Rows())
          for (const TStandardMapUnion& S : Row) NoteName(Job, S.Name, false);
      }
      Job.Bounds = Standard.Grid() ? IndexMapBounds(Outer) : IndexMapBounds(Standard.Rows());
    }
    const std::unique_ptr<ISheetSink> Sink = NewSheetSink(Written);
    const bool Done = RunLongWork(Dialogs_, Utf8(Format.Menu.Busy), Count, [&](TProgress& P) {
      TSheetRun Run;
      Run.Threads = Count > kLongWorkSheets ? static_cast<unsigned>(std::max(1, QThread::idealThreadCount())) : 1;
      Run.Progress = [&P](std::uint64_t N) { P.Count(static_cast<std::size_t>(N)); };
      Run.Cancel = &P.CancelFlag();
      // A cancel up to the moment the file is put in place is honoured.
      Run.BeforeCommit = [&P] { P.Finish(); };
      try {
        if (Custom) {
          // A grid's sheets are made as they are written.
          const TCustomSheets& Sheets = Results_.customSheets();
          WriteSheets([&Sheets](const std::function<void(const TCustomMapUnion&)>& Sheet) {
            Sheets.WalkSheets(0, Sheets.Count(), Sheet);
          }, *Sink, Job, Run);
        } else {
          static const std::vector<TSheetAreaMark> kUnmarked;
          WriteSheets(TStandardSheetWalk(Standard, Marked ? Context.AreaMarks : kUnmarked), *Sink, Job, Run);
        }
      } catch (const TSheetJobCancelled&) {
        throw TCancelled{};
      }
    });
    if (Done) Files_.saved(Choice->FileName);
  } catch (const std::bad_alloc&) {
    Dialogs_.Error(QStringLiteral("内存不足，无法完成操作"));
  } catch (const std::exception& E) {
    Dialogs_.Error(ErrorText(E));
  }
}

}  // namespace varnolix
