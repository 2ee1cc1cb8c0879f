// The index map drawn with QPainter from the same layout the SVG writer
// serialises (io/index_map.h): the page, graticule, labels, sheets, frame,
// the requested rectangle or points and the footer, in the SVG's colours.
#pragma once

#include <QImage>

#include "io/maps/index_map.h"
#include "ui/ResultStore.h"

namespace varnolix {

// The picture of Source on Frame at PxPerMm pixels a page millimetre; the
// sheets are placed one at a time, so memory does not grow with them.
QImage RenderIndexMap(const ResultStore& Results, TResultSource Source, const TIndexMapFrame& Frame, double PxPerMm);

}  // namespace varnolix
