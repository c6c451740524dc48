// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/CellNumber.h"

#include "krv/KRV.h"
#include "platform/core/NumberFormat.h"

#include <QString>
#include <optional>

namespace korvant {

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
    return cellNumber(Utf16Cell(cell).view());
}

void checkNumber(const CellText& cell)
{
    checkNumber(Utf16Cell(cell).view());
}

} // namespace korvant
