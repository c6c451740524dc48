// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/CellReference.h"

namespace korvant {

// Converts between A1-style texts and zero-based positions, with letters as a base-26 number whose
// digits run from 1 to 26. Parsing takes letters in either case, then digits without a leading
// zero up to the end of the text; "AB3" gives column 27, row 2.
std::optional<CellPosition> parseCellReference(QStringView text)
{
    // Up to three letters and seven digits already cover every position past
    // the limits, so nothing here can overflow.
    qsizetype i = 0;
    std::int64_t column = 0;
    // Reading a fourth letter lets the check below refuse "ABCD1".
    for (; i < text.size() && i < 4; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z')
            column = column * 26 + (c - u'A' + 1);
        else if (c >= u'a' && c <= u'z')
            column = column * 26 + (c - u'a' + 1);
        else
            break;
    }
    if (i == 0 || i > 3)
        return std::nullopt;
    const qsizetype digitsStart = i;
    std::int64_t row = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9' || i - digitsStart >= 8)
            return std::nullopt;
        row = row * 10 + (c - u'0');
    }
    if (i == digitsStart || text[digitsStart] == u'0')
        return std::nullopt;
    return CellPosition{column - 1, row - 1};
}

QString formatCellReference(CellPosition cell)
{
    QString letters;
    // There is no zero digit, hence the c - 1: column 27 starts with c = 28, giving B, then c = 1,
    // giving A.
    for (std::int64_t c = cell.column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + char16_t((c - 1) % 26)));
    return letters + QString::number(cell.row + 1);
}

} // namespace korvant
