// Command-line arguments: options, their values, and the errors of both kinds.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/formats.h"
#include "cli/options.h"
#include "cli/progress.h"
#include "core/records.h"
#include "core/sheets.h"

namespace varnolix::cli {

// A usage error: unknown command or option, a missing value. Exit status 2.
class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Bad input: a value that does not read, a number that is not finite. Exit 1.
class TBadInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TArgs {
 public:
  // Reads Argv against the command's options; "--name value" and
  // "--name=value" both work, "--" ends the options.
  TArgs(const std::vector<std::string>& Argv, const std::vector<TOption>& Options);

  bool Has(std::string_view Name) const { return Values_.count(std::string(Name)) > 0; }
  std::optional<std::string> Get(std::string_view Name) const;
  std::string Require(std::string_view Name) const;
  // Every value of an option given more than once, in the order given (Get
  // gives the last).
  std::vector<std::string> GetAll(std::string_view Name) const;
  const std::vector<std::string>& Positionals() const { return Positionals_; }

 private:
  std::map<std::string, std::string> Values_;
  std::map<std::string, std::vector<std::string>> AllValues_;
  std::vector<std::string> Positionals_;
};

// Text as a message shows it: NUL as \0, other control characters as \xNN.
std::string Shown(std::string_view Text);

// Every piece of Text between the Delimiters, the empty ones too: a blank or a
// control character after the last delimiter is a piece that does not read,
// never dropped. The pieces point into Text.
std::vector<std::string_view> Pieces(std::string_view Text, char Delimiter);

// Values. Each names the option or argument it came from when it fails; a
// number beyond the range of its type is "too large" (or too small), not "not
// a number".
double ParseNumber(std::string_view Text, std::string_view What);
long long ParseWhole(std::string_view Text, std::string_view What);
// N comma-separated integers; Expected says what they stand for ("行,列").
std::vector<long long> ParseWholes(std::string_view Text, std::size_t N, std::string_view What,
                                   std::string_view Expected);
// Decimal degrees (116.473611) or D:M:S (116:28:25.5); a leading minus makes
// all three fields negative.
TDMS ParseAngle(std::string_view Text, std::string_view What);
// N comma-separated numbers; every piece counts, a blank one too.
std::vector<double> ParseNumbers(std::string_view Text, std::size_t N, std::string_view What);
TGeoPoint ParseGeoPoint(std::string_view Text, std::string_view What);
int ParseScale(std::string_view Text);
// Throws TUsageError when ScaleIndex is a scale of the new standard only
// (1:2,000 and larger); Use names what asked for the old standard.
void RequireNewStandardScale(int ScaleIndex, std::string_view Use);

// The shared options every sheet command takes.
struct TSheetOptions {
  int ScaleIndex = 6;
  std::vector<int> Scales;  // every scale of --scale (one unless a list was allowed)
  bool NewStandard = true;
  TProjectionSettings Projection;
  double OmitX = 0;
  double OmitY = 0;
  std::string Format = "csv";
  std::string Output = "-";
  std::uint64_t MaxSheets = 100'000'000;
  unsigned Threads = 0;  // --threads; 0: all cores
  std::string Encoding;  // --encoding as given and checked for Format; empty: the format's default
  TProgressMode Progress = TProgressMode::Auto;
  std::optional<std::string> Geometry;  // --geometry degrees|plane (shp, gpkg, fgb)
  std::optional<std::string> Params;    // --params FILE: seven parameters to CGCS2000 (kml)
  bool SheetArea = false;               // --sheet-area: the CSV rows end with 图幅理论面积
};

// Reads the shared options of a command that writes results of Use; the format
// comes from --format or from the -o extension (ResolveFormat).
// ScaleList: --scale may be a list ("1:10000,1:2000"), each kept in Scales.
TSheetOptions ReadSheetOptions(const TArgs& Args, TFormatUse Use, bool ScaleList = false);
// --datum, --zone and --central-meridian.
TProjectionSettings ReadProjectionSettings(const TArgs& Args);

}  // namespace varnolix::cli
