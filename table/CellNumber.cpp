// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/CellNumber.h"

#include "krv/KRV.h"
#include "platform/core/NumberFormat.h"

#include <QString>
#include <algorithm>
#include <optional>

namespace korvant {

// Sorts a cell into empty, number or text; the checks trim blanks first and let the parser throw
// for what is no number.
CellNumber cellNumber(QStringView cell)
{
    const QStringView text = ProbelDelView(cell);
    if (text.isEmpty())
        return {};
    if (const std::optional<double> value = tryStrToFloat(text))
        return {CellNumber::Number, *value};
    return {CellNumber::Text};
}

void checkNumber(QStringView cell)
{
    const QStringView text = ProbelDelView(cell);
    if (!text.isEmpty())
        strToFloat(text.toString());
}

CellNumber cellNumber(const CellText& cell)
{
    if (!cell.isLatin1())
        return cellNumber(cell.utf16());
    // Most cells are Latin-1: read as they are kept, without widening them.
    const QLatin1StringView text = cell.latin1();
    const bool blank = std::all_of(text.begin(), text.end(), [](char c) {
        // Through unsigned char, byte 0xA0 stays U+00A0, a space; a signed char would widen it to
        // 0xFFFFFFA0.
        return QChar::isSpace(char32_t(static_cast<unsigned char>(c)));
    });
    // A cell of no characters ends here too, since all_of holds for an empty range.
    if (blank)
        return {};
    if (const std::optional<double> value = tryStrToFloat(text))
        return {CellNumber::Number, *value};
    return {CellNumber::Text};
}

void checkNumber(const CellText& cell)
{
    // The temporary lives until the full expression ends, so its view outlasts the call.
    checkNumber(Utf16Cell(cell).view());
}

} // namespace korvant
