// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/UnmarkedUnicode.h"

#include <QtEndian>
#include <algorithm>
#include <cstdint>

namespace korvant {

namespace {

constexpr qsizetype LookBytes = UnmarkedLookBytes;

bool isTextCharacter(char32_t c)
{
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r' || c == '\f';
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Text holds ASCII between its words (separators, digits, breaks): in the
// right form a good share of its characters lie below U+0100.
bool enoughLatin(qsizetype latin, qsizetype units)
{
    return latin > 0 && 4 * latin >= units;
}

bool readsAsUtf32(const unsigned char* p, qsizetype n, bool little)
{
    qsizetype latin = 0;
    for (qsizetype i = 0; i + 4 <= n; i += 4) {
        const char32_t c =
            little ? qFromLittleEndian<quint32>(p + i) : qFromBigEndian<quint32>(p + i);
        if (!isTextCharacter(c))
            return false;
        latin += c < 0x100 ? 1 : 0;
    }
    return enoughLatin(latin, n / 4);
}

// The units of a character below U+0100 when the bytes read as UTF-16 in
// that order, -1 when they do not read as text, 0 when too few.
qsizetype latinUnitsOfUtf16(const unsigned char* p, qsizetype n, bool little)
{
    // A unit is cut off only at the end of what is looked at.
    qsizetype zeros = 0;
    for (qsizetype i = 0; i + 2 <= n; i += 2) {
        const char16_t unit =
            little ? qFromLittleEndian<quint16>(p + i) : qFromBigEndian<quint16>(p + i);
        if (unit >= 0xD800 && unit < 0xDC00) {
            if (i + 4 > n)
                break;
            const char16_t next =
                little ? qFromLittleEndian<quint16>(p + i + 2) : qFromBigEndian<quint16>(p + i + 2);
            if (next < 0xDC00 || next > 0xDFFF)
                return -1;
            i += 2;
            continue;
        }
        if (!isTextCharacter(unit))
            return -1;
        zeros += (unit >> 8) == 0 ? 1 : 0;
    }
    return enoughLatin(zeros, n / 2) ? zeros : 0;
}

} // namespace

std::optional<UnicodeForm> unmarkedUnicode(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = std::min(bytes.size(), LookBytes);
    if (std::find(p, p + n, 0) == p + n)
        return std::nullopt;
    // A whole text of either form has a whole number of units.
    if (bytes.size() % 4 == 0 && readsAsUtf32(p, n, true))
        return UnicodeForm::Utf32Le;
    if (bytes.size() % 4 == 0 && readsAsUtf32(p, n, false))
        return UnicodeForm::Utf32Be;
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const qsizetype little = latinUnitsOfUtf16(p, n, true);
    const qsizetype big = latinUnitsOfUtf16(p, n, false);
    if (std::max(little, big) <= 0)
        return std::nullopt;
    return little >= big ? UnicodeForm::Utf16Le : UnicodeForm::Utf16Be;
}

} // namespace korvant
