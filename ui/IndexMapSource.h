// The index map of a stored result: its frame from the sheets and from what
// the result was made from (the requested rectangle or points, the scale and
// the standard), and its sheets placed one at a time.
#pragma once

#include <functional>

#include "io/maps/index_map.h"
#include "ui/ResultStore.h"

namespace varnolix {

// The frame of Source's picture. Throws TInputError when the result holds no
// sheet.
TIndexMapFrame IndexMapFrameOf(const ResultStore& Results, TResultSource Source);

// Every sheet of Source placed on Frame, in list order.
void PlaceIndexMapSheets(const ResultStore& Results, TResultSource Source, const TIndexMapFrame& Frame,
                         const std::function<void(const TIndexMapSheet&)>& Sheet);

}  // namespace varnolix
