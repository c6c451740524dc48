#include "krv/KRV.h"

#include "platform/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace korvant {

QString ProbelDel(const QString& text)
{
    // QString::trimmed drops every QChar::isSpace character (no-break spaces
    // included) and shares the text when there is nothing to drop.
    return text.trimmed();
}

QString TchkVZpt(const QString& text)
{
    const QChar separator = decimalSeparator();
    const auto isMark = [](QChar c) { return c == u'.' || c == u','; };
    // Only a mark other than the current separator can change anything.
    const bool foreignMark = std::any_of(text.cbegin(), text.cend(),
                                         [&](QChar c) { return isMark(c) && c != separator; });
    if (!foreignMark)
        return text;
    QString swapped = text;
    for (QChar& c : swapped) {
        if (isMark(c))
            c = separator;
    }
    return tryStrToFloat(QStringView(swapped)) ? swapped : text;
}

double Maxa(const double* values, std::size_t n)
{
    double largest = 0;
    for (std::size_t i = 0; i < n; ++i)
        largest = std::max(largest, std::fabs(values[i]));
    return largest;
}

double Maxm(const double* values, std::size_t n)
{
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
    return 2 * (values[i] - minimum) / (maximum - minimum) - 1;
}

} // namespace korvant
