// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/SheetSegment.h"

#include <QByteArray>
#include <string_view>

namespace korvant {

struct SheetContext;

// Comments, CDATA sections and processing instructions may hold text that
// looks like a row's end; a sheetData nested inside has an end tag that is
// not the sheet's (rows: past the sheet's own start tag). nested is the
// sheet's element prefix.
bool unsafeMarkup(std::string_view text, std::string_view nested, bool rows = true);

// Whole rows of sheetData, parsed on their own from start; prefix is the
// sheet's element prefix.
SheetSegment parseSegment(const QByteArray& rows, const SheetContext& context, PlacementStart start,
                          const QByteArray& prefix);

} // namespace korvant
