// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

namespace korvant {

// The one sheet of an exported workbook.
inline constexpr QStringView SheetName = u"Код 503";
// The longest text a worksheet cell holds, in UTF-16 code units.
inline constexpr qsizetype MaxCellTextLength = 32767;

} // namespace korvant
