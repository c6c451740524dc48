// SPDX-License-Identifier: GPL-3.0-or-later
#include "krv/KRV.h"

#include "platform/core/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace korvant {

// Tidies text that may hold a number and scales arrays of doubles. Trimming and decimal mark
// replacement each come in a QString form and a form for loops; both mark functions read the
// decimal separator on every call, so a changed setting takes effect at once.
QString ProbelDel(const QString& text)
{
    // Blanks are what QChar::isSpace says (no-break spaces included); the
    // usual text has none at its ends and comes back shared, uncopied.
    if (text.isEmpty() || (!text.front().isSpace() && !text.back().isSpace()))
        return text;
    return text.trimmed();
}

QStringView ProbelDelView(QStringView text)
{
    // The result points into the caller's characters and is valid only as long as they are.
    return text.trimmed();
}

namespace {

bool isMark(QChar c)
{
    return c == u'.' || c == u',';
}

// Only a mark other than the current separator can change anything.
bool hasForeignMark(QStringView text, QChar separator)
{
    return std::any_of(text.begin(), text.end(),
                       [&](QChar c) { return isMark(c) && c != separator; });
}

QString swappedMarks(QStringView text, QChar separator)
{
    QString swapped = text.toString();
    for (QChar& c : swapped) {
        if (isMark(c))
            c = separator;
    }
    return swapped;
}

} // namespace

QString TchkVZpt(const QString& text)
{
    const QChar separator = decimalSeparator();
    if (!hasForeignMark(text, separator))
        return text;
    const QString swapped = swappedMarks(text, separator);
    // With ',' as separator, "3.14" becomes "3,14", while "a.b" fails the trial conversion and
    // keeps its point.
    return tryStrToFloat(QStringView(swapped)) ? swapped : text;
}

void appendTchkVZpt(QString& out, QStringView text)
{
    const QChar separator = decimalSeparator();
    if (!hasForeignMark(text, separator)) {
        out += text;
        return;
    }
    const QString swapped = swappedMarks(text, separator);
    if (tryStrToFloat(QStringView(swapped)))
        out += swapped;
    else
        out += text;
}

double Maxa(const double* values, std::size_t n)
{
    // Magnitudes are never negative, so starting at 0 also covers n = 0. For -5 and 3 this gives
    // 5, where Maxm gives 3 and Mina -5.
    double largest = 0;
    for (std::size_t i = 0; i < n; ++i)
        largest = std::max(largest, std::fabs(values[i]));
    return largest;
}

double Maxm(const double* values, std::size_t n)
{
    // An empty range has no element to dereference.
    if (n == 0)
        return 0;
    return *std::max_element(values, values + n);
}

double Mina(const double* values, std::size_t n)
{
    if (n == 0)
        return 0;
    return *std::min_element(values, values + n);
}

double Normir(const double* values, std::size_t i, double scale)
{
    if (scale == 0)
        return 0;
    return values[i] / scale;
}

double NormirMM(const double* values, std::size_t i, double maximum, double minimum)
{
    if (maximum == minimum)
        return 0;
    // In the range 10..20, 10 gives -1, 15 gives 0 and 20 gives 1; a value outside the range is
    // not clamped, so 25 gives 2.
    return 2 * (values[i] - minimum) / (maximum - minimum) - 1;
}

} // namespace korvant
