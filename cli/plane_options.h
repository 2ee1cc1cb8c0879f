// What the commands that read or write plane coordinates share: the axis order
// (--axis ne|en, or decided by the magnitudes and said on standard error) and
// the local Gauss-Krüger systems (--local FILE, or its options).
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/args.h"
#include "core/axis_order.h"
#include "core/plane_system.h"

namespace varnolix::cli {

// --axis ne|en.
std::optional<TAxisOrder> AxisOption(const TArgs& Args);

// The local system of the options --local FILE, --local-meridian DEG,
// --local-height M, --local-scale K, --false-northing M, --false-easting M;
// nothing when none of them is given. Datum
// is the datum of the command (--datum); a file naming another one is refused
// when DatumGiven, else its datum is taken.
std::optional<TLocalSystem> LocalSystemOptions(const TArgs& Args, TDatum Datum, bool DatumGiven);
// A local system from one file option (rezone's --from-local, --to-local).
TLocalSystem LocalSystemFile(const std::string& Option, const std::string& Path);

// "X,Y" (easting first, as the tool always wrote it) or "X(北),Y(东)" for
// the survey order; Prefix goes before each name ("目标").
std::string PlaneColumns(TAxisOrder Order, std::string_view Prefix = {});

// The axis order of one input: --axis, or the magnitudes of all its points.
// Pairs are the first two numbers of each point, Label(i) names point i in
// messages. Decided by the magnitudes, a note on standard error says so;
// undecided or mixed, throws TBadInput asking for --axis.
TAxisOrder ResolveAxisOrder(std::optional<TAxisOrder> Given, const std::vector<std::pair<double, double>>& Pairs,
                            const TAxisZone& Zone, const std::function<std::string(std::size_t)>& Label);

// The axis order of a stream of points, decided from a sample of its first
// lines; the later lines are checked against it (a line that fits only the
// other order is refused). Used by several threads at once.
class TStreamAxis {
 public:
  TStreamAxis(std::optional<TAxisOrder> Given, TAxisZone Zone) : Given_(Given), Zone_(Zone) {}
  // Decides from the first two numbers of each line of the sample (lines that
  // do not read are left to the converter); throws as ResolveAxisOrder.
  void Decide(const std::vector<std::string_view>& Sample);
  TAxisOrder Order() const { return Order_; }
  // First, Second of one point as easting, northing.
  TPlanePoint EastNorth(double First, double Second) const;

 private:
  std::optional<TAxisOrder> Given_;
  TAxisZone Zone_;
  TAxisOrder Order_ = TAxisOrder::EastNorth;
};

// --range MINX,MINY,MAXX,MAXY of a grid (and --step X,Y when Step), easting
// first as the grid takes them. --axis ne reads both northing first. Without
// --axis the range keeps the grid's own order, easting first, whatever its
// magnitudes: scripts rely on that order, and an independent grid's
// coordinates need not look like any zone's.
struct TGridInput {
  std::vector<double> Range;  // easting, northing, easting, northing
  std::vector<double> Step;   // easting, northing; empty unless asked for
};
TGridInput ReadGridRange(const TArgs& Args, bool Step);

// The first two comma-separated numbers of Text, if they read.
std::optional<std::pair<double, double>> LeadingPair(std::string_view Text);

}  // namespace varnolix::cli
