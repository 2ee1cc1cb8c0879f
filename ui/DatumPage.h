// The page of one datum: standard sheets of a latitude/longitude rectangle,
// their list, and the parameter files of the page's inputs. One instance per
// datum, each with the object names of its own controls.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include <QPushButton>

#include "core/area.h"

#include "ui/WindowPage.h"

namespace varnolix {

namespace Ui {
class DatumPage;
}

class SheetListPanel;

// The controls of a datum page that carry names of their own, in this order.
inline constexpr std::size_t kDatumPageNamedControls = 25;
using TDatumPageNames = std::array<const char*, kDatumPageNamedControls>;

struct TDatumPageSetup {
  TDatum Datum;
  const char* PageName;  // object name of the page
  // The object names of the page's controls (see DatumPage.cpp); null keeps
  // the form's own names.
  const TDatumPageNames* Names = nullptr;
  double MinLatMaximum = 90;    // range of the lower-left latitude degrees
};

extern const TDatumPageSetup kBeijing1954Page;
extern const TDatumPageSetup kXian1980Page;
extern const TDatumPageSetup kCgcs2000Page;

class DatumPage : public WindowPage {
  Q_OBJECT

 public:
  DatumPage(const TDatumPageSetup& Setup, const TPageContext& Context, QWidget* Parent = nullptr);
  ~DatumPage() override;

  TDatum datum() const { return Datum_; }
  SheetListPanel* sheetPanel() const;

  QString caption() const override;
  TResultSource exportedResult() const override { return TResultSource::Standard(Datum_); }
  std::optional<TProjectionSettings> inverseProjection() const override;
  std::vector<TAngleFields> angleGroups() const override;

 public slots:
  void generate() override;
  void save() override;
  // Reads a parameter file into the page's fields; every line is converted
  // before any field changes.
  void loadParameters();
  // The highlighted sheet's latitude/longitude extent into the rectangle.
  void takeSheetExtent();
  // An area file (boundary, line or point layer) instead of the rectangle:
  // generate then lists the sheets of the area. Its path is kept in the
  // settings, not in the page's parameter file.
  void loadAreaFile();
  // Back to the rectangle.
  void clearArea();
  bool hasArea() const { return Area_.has_value(); }

 private:
  // The scale list offers 1:2000, 1:1000 and 1:500 while the new standard is
  // chosen; under the old standard they go once another scale is picked, so
  // that a large scale chosen before stays visible and generate refuses it.
  void offerScalesOfStandard();
  TGeoRect rect() const;
  TProjectionSettings projection() const;

  // Crs: what the user gave for a file without a system ("EPSG:4549",
  // "plane"), empty for none.
  void readArea(const QString& FileName, const QString& Crs = QString());
  QString areaSettingsKey() const;
  QString areaCrsSettingsKey() const;

  TDatum Datum_;
  std::unique_ptr<Ui::DatumPage> Ui_;
  std::optional<TAreaShape> Area_;
  QPushButton* AreaButton_ = nullptr;
  QPushButton* ClearAreaButton_ = nullptr;
};

}  // namespace varnolix
