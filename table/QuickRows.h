// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace korvant {

class SegmentBuilder;

// How reading rows straight from their bytes went.
enum class QuickRowsOutcome
{
    Read,
    Unsafe, // markup the cutting may have split
    Other   // a shape it does not take, or a problem: the XML reader reads them
};

// Reads rows in the usual shape straight from the bytes into cells: row, c,
// v and f elements and inline strings of plain runs, UTF-8 text without
// entities, comments or line feeds of CR. The cells are the ones the XML
// reader would give.
QuickRowsOutcome readQuickRows(const QByteArray& rows, SegmentBuilder& cells);

} // namespace korvant
