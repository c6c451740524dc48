// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <optional>

namespace korvant {

// Whether a cell number format shows its number as a date or a time: the
// built-in date and time formats, or a format code with date or time fields.
bool isBuiltinDateFormat(int formatId);
bool isDateFormatCode(QStringView code);

// A serial day number (day 1 is 1 January 1900, or 2 January 1904 in the
// 1904 date system) as the text of a date, a date and time, or a time of
// day (a serial below 1). Empty outside 1900-01-01 .. 9999-12-31. Day 60
// of the 1900 system is the 29 February 1900 that system counts.
std::optional<QString> serialDateText(double serial, bool date1904);

// A number cell's text: the date its serial stands for when its format
// shows a date (and the serial is a date), else the number.
QString numberCellText(double number, bool dateFormat, bool date1904);
// A number cell's text in the general format, written to room for
// FloatTextRoom characters; a value that is no number (NaN, infinite) is
// the error a spreadsheet shows for it, "#NUM!".
qsizetype numberCellChars(double number, char16_t* out);

// An ISO 8601 date, with or without a time of day ("2021-03-28T02:30:00.6"), as written:
// without a zone it is read in UTC, so the machine's clock changes play no part (a local
// time that a change skips, 02:30 on a spring day, lost its time). Invalid when it is none.
QDateTime isoMoment(QStringView text);

// The locale's short date, short date and time, and time of day; the time
// keeps its seconds when they are not zero.
QString dateText(QDate date);
QString dateTimeText(QDate date, QTime time);
QString timeText(QTime time);

} // namespace korvant
