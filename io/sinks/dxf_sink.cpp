// The sheets as an AutoCAD R12 drawing, in degrees or in the plane.
#include <memory>

#include "io/formats/dxf.h"
#include "io/output/sheet_driver.h"
#include "io/sinks/sinks.h"

namespace varnolix {

namespace {

class TDxfBlocks final : public ISheetBlockFormatter {
 public:
  TDxfBlocks(TDxfBlockFormatter Formatter, const TSheetJob& Job) : Formatter_(std::move(Formatter)), Job_(Job) {}
  void Add(const TStandardMapUnion& S, const TSheetExtras&, TSheetBlock& B) override {
    Text_.clear();
    if (Job_.OmitX == 0 && Job_.OmitY == 0) {
      Formatter_.Add(S, Text_);
    } else {
      Formatter_.Add(LessOmitted(S, Job_.OmitX, Job_.OmitY), Text_);
    }
    B.Main.Append(Text_);
  }
  void Add(const TCustomMapUnion& S, TSheetBlock& B) override {
    Text_.clear();
    Formatter_.Add(S, Text_);
    B.Main.Append(Text_);
  }

 private:
  TDxfBlockFormatter Formatter_;
  const TSheetJob& Job_;
  std::string Text_;
};

class TDxfSink final : public ISheetSink {
 public:
  explicit TDxfSink(bool Plane) : Plane_(Plane) {}
  void Open(const TSheetJob& Job) override {
    Job_ = Job;
    Writer_ = std::make_unique<TDxfWriter>(Job.Output, Plane_ ? TDxfWriter::TForm::Plane : TDxfWriter::TForm::Degrees);
  }
  void Add(const TStandardMapUnion& S, const TSheetExtras&) override {
    if (Job_.OmitX == 0 && Job_.OmitY == 0) return Writer_->Add(S);
    Writer_->Add(LessOmitted(S, Job_.OmitX, Job_.OmitY));
  }
  void Add(const TCustomMapUnion& S) override { Writer_->Add(S); }
  std::unique_ptr<ISheetBlockFormatter> NewBlockFormatter() override {
    return std::make_unique<TDxfBlocks>(Writer_->BlockFormatter(), Job_);
  }
  void AddBlock(const TSheetBlock& B) override { Writer_->AddBlock(B.Main.View()); }
  void Commit() override { Writer_->Commit(); }
  void Abort() noexcept override { Writer_.reset(); }

 private:
  bool Plane_;
  TSheetJob Job_;
  std::unique_ptr<TDxfWriter> Writer_;
};

}  // namespace

std::unique_ptr<ISheetSink> NewDxfSink(bool Plane) { return std::make_unique<TDxfSink>(Plane); }

}  // namespace varnolix
