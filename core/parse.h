// Reading sheet numbers of both standards back into their extents.
//
// The parsers are lenient: they recognise a number by its shape, take its
// letters by character code and its numbers as they stand, and do not check
// ranges; a number out of range yields a sheet of the right size elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

namespace varnolix {

// Cuts Text at every Delimiter. Empty pieces between two delimiters or before
// a leading one are kept; a trailing delimiter adds no piece; a last piece that
// holds only blanks and control characters (codes 0 to 32) is dropped; pieces
// are never trimmed.
std::vector<std::string> SplitString(std::string_view Text, char Delimiter);

// SplitString for a caller that takes at most MaxPieces pieces: nullopt,
// without cutting anything, when Text has more. Its memory stays in proportion
// to MaxPieces, however many delimiters a hostile text holds.
std::optional<std::vector<std::string>> SplitStringAtMost(std::string_view Text, char Delimiter,
                                                          std::size_t MaxPieces);

// True when the whole of Text reads as a decimal floating-point number.
bool IsNumber(std::string_view Text);

// The integer of a text that must be a decimal integer (32-bit). Throws
// TConvertError ("'%s' 不是有效的整数") otherwise.
int ParseInteger(std::string_view Text);

// The extent of an old-standard number (J-50-5-(24)-B), or the all-zero
// rectangle when Text does not have the shape of one. Throws TConvertError when
// a piece that must be an integer is not one.
TGeoRect ParseOldNumber(std::string_view Text);

// The extent of a new-standard number (J50, J50E001010, J50K00010001), or the
// all-zero rectangle. Throws TConvertError like ParseOldNumber.
TGeoRect ParseNewNumber(std::string_view Text);

enum class TNumberStandard { None = 0, Old = 1, New = 2 };

// Which standard Text is a number of; the old parser is asked first.
TNumberStandard NumberStandardOf(std::string_view Text);

}  // namespace varnolix
