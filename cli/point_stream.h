// Commands that turn one line of input into one line of output (project,
// unproject): the lines are the arguments, or standard input read in large
// blocks; each point is written as it comes, big inputs on worker threads, in
// input order. A bad line stops the command with its line number; the points
// before it have been written.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args.h"
#include "io/sinks/text_tables.h"
#include "io/text/number_format.h"
#include "cli/progress.h"

namespace varnolix::cli {

// Converts one line (blank lines never reach it) into one CSV row; throws
// (TBadInput, TInputError, ...) with a message for a bad line. Called on
// several threads at once.
using TLineConverter = std::function<void(std::string_view Line, TCsvWriter& Csv)>;

// Header is the CSV header line without its line end; Progress counts the
// points written. Arguments, when not
// empty, are the lines; otherwise standard input.
void StreamLines(const TSheetOptions& O, const std::vector<std::string>& Arguments, std::string_view Header,
                 TProgress& Progress, const TLineConverter& Convert);

// The same, with the header made from the input before anything is written:
// HeaderOf gets the non-blank lines of the arguments, or of the first blocks
// of standard input (some 100 KiB), and may throw to refuse the input. What it
// learns from them (the axis order of the points) it keeps for Convert.
using THeaderOf = std::function<std::string(const std::vector<std::string_view>& Sample)>;
void StreamLines(const TSheetOptions& O, const std::vector<std::string>& Arguments, const THeaderOf& HeaderOf,
                 TProgress& Progress, const TLineConverter& Convert);

// A "X,Y" pair of plain decimals (an optional minus, digits, an optional
// fraction): the common case, read without any allocation. False for
// anything else, which the full parsers then read or refuse with their
// messages.
bool ParsePlainPair(std::string_view Text, double& X, double& Y);
// The same with the numbers' texts, for writing them back as they came.
bool ParsePlainPair(std::string_view Text, TPlainDecimal& X, TPlainDecimal& Y);

}  // namespace varnolix::cli
