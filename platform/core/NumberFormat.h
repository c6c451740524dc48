// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <optional>

namespace korvant {

// The process-wide decimal separator, read from the user's regional
// settings at start; tests set it explicitly.
QChar decimalSeparator();
void setDecimalSeparator(QChar separator);
void resetDecimalSeparatorFromSystem();

// The decimal mark a file written under the other kind of locale has:
// ',' for '.', and '.' for anything else.
char16_t otherMark(char16_t separator);

// Text to float: blanks around, optional sign, digits with at most one
// decimal mark (the current separator or its otherMark, so a text reads the
// same whatever the locale it was written under), at least one digit,
// optional exponent. Throws ConvertError "'text' is not a valid floating point value".
// The try forms allocate nothing for ordinary texts (called per file line).
double strToFloat(const QString& text);
std::optional<double> tryStrToFloat(const QString& text);
std::optional<double> tryStrToFloat(QStringView text);
// The same for Latin-1 text, as a table keeps most cells.
std::optional<double> tryStrToFloat(QLatin1StringView text);

// Text to integer: blanks around, optional sign, decimal digits.
// Throws ConvertError "'text' is not a valid integer value".
qint64 strToInt(const QString& text);
std::optional<qint64> tryStrToInt(const QString& text);
std::optional<qint64> tryStrToInt(QStringView text);

// General format, 15 significant digits: fixed for 1E-5 <= |x| < 1E15,
// else scientific like 1,5E-7 or 1E20; trailing zeros dropped; -0 is "0".
// NaN and infinities are "NAN", "INF" and "-INF".
QString floatToStr(double value);
// The same text written to out, which has room for FloatTextRoom
// characters; returns its length. For readers that make many numbers.
inline constexpr qsizetype FloatTextRoom = 32;
qsizetype floatToChars(double value, char16_t* out);

} // namespace korvant
