// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/NumberFormat.h"

#include "platform/core/Errors.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fast_float/fast_float.h>
#include <limits>
#include <string>
#include <string_view>

namespace korvant {

namespace {

char16_t systemSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? u'.' : point.at(0).unicode();
}

// The regional setting itself: one value for the whole process.
std::atomic<char16_t>& separatorSetting()
{
    static std::atomic<char16_t> setting{systemSeparator()};
    return setting;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Formats digits[0..count) times ten to the exponent in the general format.
// Written straight into out (FloatTextRoom characters): a number is a few
// dozen characters, and appending them to a string one by one cost more
// than the digits themselves.
qsizetype generalText(bool negative, const char* digits, int count, int exponent, QChar separator,
                      char16_t* out)
{
    std::size_t n = 0;
    const auto put = [&](char16_t c) { out[n++] = c; };
    if (negative)
        put(u'-');
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            put(u'0');
            put(separator.unicode());
            for (int i = -1; i > exponent; --i)
                put(u'0');
            for (int i = 0; i < count; ++i)
                put(char16_t(digits[i]));
        } else {
            for (int i = 0; i <= exponent; ++i)
                put(i < count ? char16_t(digits[i]) : u'0');
            if (count > exponent + 1) {
                put(separator.unicode());
                for (int i = exponent + 1; i < count; ++i)
                    put(char16_t(digits[i]));
            }
        }
    } else {
        put(char16_t(digits[0]));
        if (count > 1) {
            put(separator.unicode());
            for (int i = 1; i < count; ++i)
                put(char16_t(digits[i]));
        }
        put(u'E');
        if (exponent < 0)
            put(u'-');
        char power[8];
        const auto written = std::to_chars(power, power + sizeof power, std::abs(exponent));
        for (const char* p = power; p < written.ptr; ++p)
            put(char16_t(*p));
    }
    return qsizetype(n);
}

// The significant digits (no trailing zeros) and the decimal exponent of a
// to_chars scientific text such as "-1.2500e+07".
int scientificDigits(const char* p, const char* end, char* digits, int& exponent)
{
    if (*p == '-')
        ++p;
    int count = 0;
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    while (count > 1 && digits[count - 1] == '0')
        --count;
    return count;
}

// Rounds 16 or 17 shortest digits to 15 where that gives the rounding of
// the double itself: the double lies within 12 units of the 17th digit of
// its shortest digits, so only digits 16 and 17 near "50" leave the side of
// the rounding open. False (digits untouched) there.
bool roundShortestTo15(char* digits, int& count, int& exponent)
{
    const int tail = (digits[15] - '0') * 10 + (count > 16 ? digits[16] - '0' : 0);
    if (tail >= 38 && tail <= 62)
        return false;
    count = 15;
    if (tail > 50) {
        int i = 14;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            ++exponent;
        }
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;
    return true;
}

char16_t unit(QChar c)
{
    return c.unicode();
}
char16_t unit(unsigned char c)
{
    return c;
}

// Checks the grammar and writes the number as plain ASCII for from_chars
// into out, which has room for text.size() characters; returns the end of
// what was written, or nullptr for text that is not a number. The decimal
// mark may be the locale's or the other of '.' and ',', so a file written
// under either locale reads the same; one mark at most.
// Char is QChar for UTF-16 text, unsigned char for Latin-1.
template <typename Char>
char* normalise(const Char* p, const Char* const end, char16_t separator, char* out)
{
    const char16_t other = otherMark(separator);
    if (p != end && (*p == u'+' || *p == u'-')) {
        if (*p == u'-')
            *out++ = '-';
        ++p;
    }
    bool digits = false;
    bool point = false;
    for (; p != end; ++p) {
        const char16_t c = unit(*p);
        if (isDigit(c)) {
            *out++ = char(c);
            digits = true;
        } else if ((c == separator || c == other) && !point) {
            *out++ = '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return nullptr;
    if (p != end && (*p == u'e' || *p == u'E')) {
        *out++ = 'e';
        ++p;
        if (p != end && (*p == u'+' || *p == u'-'))
            *out++ = char(unit(*p++));
        const Char* const exponent = p;
        for (; p != end && isDigit(unit(*p)); ++p)
            *out++ = char(unit(*p));
        if (p == exponent)
            return nullptr;
    }
    return p == end ? out : nullptr;
}

} // namespace

char16_t otherMark(char16_t separator)
{
    return separator == u'.' ? u',' : u'.';
}

QChar decimalSeparator()
{
    return QChar(separatorSetting().load(std::memory_order_relaxed));
}

void setDecimalSeparator(QChar separator)
{
    separatorSetting().store(separator.unicode(), std::memory_order_relaxed);
}

void resetDecimalSeparatorFromSystem()
{
    setDecimalSeparator(QChar(systemSeparator()));
}

namespace {

// The number of trimmed text from first to end, converted on the stack when
// it is short as ordinary numbers are.
template <typename Char> std::optional<double> numberOf(const Char* first, const Char* end)
{
    if (first == end)
        return std::nullopt;
    std::array<char, 64> small;
    std::string large;
    char* begin = small.data();
    if (end - first > qsizetype(small.size())) {
        large.resize(size_t(end - first));
        begin = large.data();
    }
    const char* last =
        normalise(first, end, separatorSetting().load(std::memory_order_relaxed), begin);
    if (!last)
        return std::nullopt;
    // fast_float rounds correctly and gives an infinity for a number beyond
    // the range (refused: no cell holds one) and a signed zero below it.
    double value = 0;
    const auto [ptr, ec] = fast_float::from_chars(begin, last, value);
    if (ec != std::errc() || ptr != last || std::isinf(value))
        return std::nullopt;
    return value;
}

// The blanks trimmed are QChar's, as QStringView::trimmed takes them.
bool isLatin1Space(unsigned char c)
{
    return QChar::isSpace(char32_t(c));
}

} // namespace

std::optional<double> tryStrToFloat(QStringView text)
{
    const QStringView number = text.trimmed();
    return numberOf(number.data(), number.data() + number.size());
}

std::optional<double> tryStrToFloat(QLatin1StringView text)
{
    const auto* first = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = first + text.size();
    while (first != end && isLatin1Space(*first))
        ++first;
    while (end != first && isLatin1Space(end[-1]))
        --end;
    return numberOf(first, end);
}

std::optional<double> tryStrToFloat(const QString& text)
{
    return tryStrToFloat(QStringView(text));
}

double strToFloat(const QString& text)
{
    if (const auto value = tryStrToFloat(QStringView(text)))
        return *value;
    throw ConvertError(
        QStringLiteral("'%1' is not a valid floating point value").arg(quotedPiece(text)));
}

std::optional<qint64> tryStrToInt(QStringView text)
{
    const QStringView number = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = number.size();
    bool negative = false;
    if (i < n && (number[i] == u'+' || number[i] == u'-')) {
        negative = number[i] == u'-';
        ++i;
    }
    if (i == n)
        return std::nullopt;
    // Accumulate negatively so that the smallest qint64 fits too.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < n; ++i) {
        const char16_t c = number[i].unicode();
        if (!isDigit(c))
            return std::nullopt;
        const int digit = c - u'0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<qint64> tryStrToInt(const QString& text)
{
    return tryStrToInt(QStringView(text));
}

qint64 strToInt(const QString& text)
{
    if (const auto value = tryStrToInt(QStringView(text)))
        return *value;
    throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(quotedPiece(text)));
}

QString floatToStr(double value)
{
    std::array<char16_t, FloatTextRoom> text{};
    return QString(reinterpret_cast<const QChar*>(text.data()), floatToChars(value, text.data()));
}

qsizetype floatToChars(double value, char16_t* out)
{
    const auto word = [out](std::u16string_view text) {
        std::copy(text.begin(), text.end(), out);
        return qsizetype(text.size());
    };
    if (std::isnan(value))
        return word(u"NAN");
    if (std::isinf(value))
        return word(value < 0 ? u"-INF" : u"INF");
    if (value == 0)
        return word(u"0");

    // 15 significant digits, correctly rounded. When the shortest digits
    // that read back are no more than 15, they are that rounding (a normal
    // double lies closer to them than half a unit of the 15th digit; a
    // subnormal one may not), and they are much cheaper to find than a
    // rounding to a given precision.
    std::array<char, 40> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::scientific);
    std::array<char, 20> digits{};
    int exponent = 0;
    int count = scientificDigits(buffer.data(), result.ptr, digits.data(), exponent);
    const bool normal = std::abs(value) >= std::numeric_limits<double>::min();
    if (count > 15 && normal && exponent < 308 && roundShortestTo15(digits.data(), count, exponent))
        return generalText(value < 0, digits.data(), count, exponent, decimalSeparator(), out);
    if (count > 15 || !normal) {
        const std::array<char, 20> shortest = digits;
        const int shortestCount = count;
        const int shortestExponent = exponent;
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                               std::chars_format::scientific, 14);
        count = scientificDigits(buffer.data(), result.ptr, digits.data(), exponent);
        // Next to the largest double, 15 digits round up past it and would
        // read back as out of range; the shortest digits read back as the value.
        double back = 0;
        if (exponent == 308 && std::from_chars(buffer.data(), result.ptr, back).ec != std::errc()) {
            digits = shortest;
            count = shortestCount;
            exponent = shortestExponent;
        }
    }
    return generalText(value < 0, digits.data(), count, exponent, decimalSeparator(), out);
}

} // namespace korvant
