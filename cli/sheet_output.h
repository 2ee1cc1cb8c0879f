// The results of the sheet commands (sheets, convert, locate, grid and the
// sheets of an area) written through the format table's sink of --format by
// the one driver: the options a format alone takes checked against the table,
// the job described from the options, the threads and the progress.
#pragma once

#include <cstdint>

#include "cli/args.h"
#include "cli/formats.h"
#include "cli/progress.h"
#include "io/output/sheet_driver.h"

namespace varnolix::cli {

// Results of more sheets or points than this go to the worker threads.
inline constexpr std::uint64_t kThreadedFromItems = 100'000;

// The threads for a result of Items sheets or points: 1 up to
// kThreadedFromItems, else --threads (all cores by default).
unsigned ThreadsFor(const TSheetOptions& O, std::uint64_t Items);

// The job of O's output; Columns say what the rows carry.
TSheetJob SheetJobOf(const TSheetOptions& O, TSheetColumns Columns);

// Checks the options that only some formats take (--params, --geometry)
// against O's format and puts them into Job (a kml's move to CGCS2000, the
// plane geometry). Throws TUsageError / TBadInput.
void ApplyFormatOptions(const TSheetOptions& O, bool PlaneGrid, TSheetJob& Job);

// Writes standard sheets in O's format.
void WriteStandardSheets(const TSheetOptions& O, const IStandardSheets& Sheets, TSheetJob Job, TProgress& Progress);

// Writes the sheets of an independent grid in O's format.
void WriteCustomSheets(const TSheetOptions& O, const TCustomSheetWalk& Walk, TSheetJob Job, TProgress& Progress);
// The same with each sheet's extras (an area's plane sheets).
void WriteCustomAreaSheets(const TSheetOptions& O, const TCustomExtrasWalk& Walk, TSheetJob Job, TProgress& Progress);

}  // namespace varnolix::cli
