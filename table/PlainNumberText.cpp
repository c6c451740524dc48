// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/PlainNumberText.h"

#include "platform/core/NumberFormat.h"

namespace korvant {

namespace {

// Scans a text once from left to right to tell whether it is a number in plain form, and if so
// copies it with only the decimal point replaced.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

bool isPlainNumberText(QStringView text)
{
    constexpr qsizetype MaxDigits = 15;
    qsizetype at = 0;
    if (at < text.size() && text[at] == u'-')
        ++at;
    const qsizetype whole = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    const qsizetype wholeDigits = at - whole;
    if (wholeDigits == 0 || (wholeDigits > 1 && text[whole] == u'0'))
        return false; // no digit before the point, or a leading zero
    // A lone 0 before the point is not significant: 0.25 counts two digits, 10.25 four.
    qsizetype significant = text[whole] == u'0' ? 0 : wholeDigits;
    if (at < text.size() && text[at] == u'.') {
        ++at;
        const qsizetype fraction = at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        if (at == fraction || text[at - 1] == u'0')
            return false; // a point without digits, or a trailing zero
        if (significant == 0) {
            // 0.000ddd: below 1E-5 the number is written in scientific notation.
            qsizetype zeros = 0;
            // Needs no bounds test, as the last fraction digit is known not to be 0.
            while (text[fraction + zeros] == u'0')
                ++zeros;
            // 0.00001 has four zeros and passes; 0.000001 has five and does not.
            if (zeros > 4)
                return false;
            significant = at - fraction - zeros;
        } else {
            significant += at - fraction;
        }
    }
    if (at != text.size() || significant > MaxDigits || wholeDigits > MaxDigits)
        return false;
    // Without significant digits only "0" itself passes; "-0" has two characters and is refused.
    return significant > 0 || text.size() == 1;
}

std::optional<QString> plainNumberText(QStringView text)
{
    if (!isPlainNumberText(text))
        return std::nullopt;
    QString out = text.toString();
    const qsizetype point = out.indexOf(u'.');
    if (point >= 0)
        out[point] = decimalSeparator();
    return out;
}

} // namespace korvant
