// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/CellText.h"

#include <QStringView>

namespace korvant {

// The number a cell gives by the read-out's rule, the one rule for every
// reader of a column: blanks trimmed at both ends as ProbelDel trims them,
// then the number grammar, which takes either decimal mark (so the mark
// swap of TchkVZpt has nothing left to turn into a number).
struct CellNumber
{
    enum Kind
    {
        Empty, // nothing but blanks: the column ends here
        Number,
        Text // no number: the read-out's error
    };
    Kind kind = Empty;
    double value = 0;
};
CellNumber cellNumber(QStringView cell);
CellNumber cellNumber(const CellText& cell);

// Throws the ConvertError of a cell that holds no number, naming its trimmed
// text; nothing for any other cell.
void checkNumber(QStringView cell);
void checkNumber(const CellText& cell);

} // namespace korvant
