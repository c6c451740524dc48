// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <optional>

namespace korvant {

enum class UnicodeForm
{
    Utf16Le,
    Utf16Be,
    Utf32Le,
    Utf32Be,
};

// The UTF-16 or UTF-32 form of a text written without a BOM, told by its
// zero bytes: in the first 4 KB every unit decodes to a character that
// text holds (no control but tab, CR, LF and form feed, no lone
// surrogate), zero bytes fall where that form puts them, and the text is
// a whole number of units. None for anything else, so a binary file stays
// binary.
std::optional<UnicodeForm> unmarkedUnicode(QByteArrayView bytes);
// How much of the start unmarkedUnicode looks at; of the rest only the size counts.
inline constexpr qsizetype UnmarkedLookBytes = 4096;

} // namespace korvant
