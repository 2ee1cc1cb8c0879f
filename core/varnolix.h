// Varnolix core: records, angles and zones, Gauss-Krüger projection, the sheet
// grids of both standards, sheet-number parsing, the sheet of a point,
// conversion and the independent grid. Knows no files and no toolkit.
#pragma once

#include "core/angles.h"
#include "core/area.h"
#include "core/axis_order.h"
#include "core/customgrid.h"
#include "core/datum.h"
#include "core/datum_transform.h"
#include "core/errors.h"
#include "core/gauss_kruger.h"
#include "core/lookup.h"
#include "core/neighbours.h"
#include "core/numtext.h"
#include "core/parameter_units.h"
#include "core/parse.h"
#include "core/plane_system.h"
#include "core/projection.h"
#include "core/records.h"
#include "core/scales.h"
#include "core/sheets.h"
#include "core/snap.h"
#include "core/square_sheets.h"
#include "core/transform.h"
#include "core/transform_solve.h"
