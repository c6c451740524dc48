// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/OdsCells.h"

#include "platform/core/NumberFormat.h"
#include "table/DataTable.h"
#include "table/PlainNumberText.h"
#include "table/WorkbookDates.h"
#include "table/WorkbookError.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <optional>

namespace korvant {

namespace {

// office:date-value: a date, or a date and time of day.
std::optional<QString> dateValueText(QStringView value)
{
    QDateTime moment = isoMoment(value);
    if (!moment.isValid()) {
        const QDate date = QDate::fromString(value.trimmed().toString(), Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        return dateText(date);
    }
    const int ms = moment.time().msec();
    moment = moment.addMSecs(ms >= 500 ? 1000 - ms : -ms);
    if (moment.time() == QTime(0, 0))
        return dateText(moment.date());
    return dateTimeText(moment.date(), moment.time());
}

// office:time-value, a duration such as PT12H30M05.5S: the time of day, or
// hours past a day as elapsed time.
std::optional<QString> timeValueText(QStringView value)
{
    value = value.trimmed();
    if (!value.startsWith(u'P'))
        return std::nullopt;
    double seconds = 0;
    bool inTime = false;
    qsizetype at = 1;
    bool any = false;
    while (at < value.size()) {
        if (value[at] == u'T') {
            inTime = true;
            ++at;
            continue;
        }
        const qsizetype start = at;
        while (at < value.size() && (value[at].isDigit() || value[at] == u'.'))
            ++at;
        if (at == start || at == value.size())
            return std::nullopt;
        bool ok = false;
        const double number = value.sliced(start, at - start).toDouble(&ok);
        if (!ok)
            return std::nullopt;
        const char16_t unit = value[at++].unicode();
        if (!inTime && unit == u'D')
            seconds += number * 86400;
        else if (inTime && unit == u'H')
            seconds += number * 3600;
        else if (inTime && unit == u'M')
            seconds += number * 60;
        else if (inTime && unit == u'S')
            seconds += number;
        else
            return std::nullopt;
        any = true;
    }
    if (!any || !std::isfinite(seconds) || seconds > 1e12)
        return std::nullopt;
    const auto whole = std::llround(seconds);
    if (whole < 86400)
        return timeText(QTime(0, 0).addSecs(int(whole)));
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600)
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QString> numberValueText(QStringView value)
{
    value = value.trimmed();
    if (const std::optional<QString> plain = plainNumberText(value))
        return plain;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return floatToStr(number);
}

} // namespace

std::int64_t odsRepeatCount(QStringView text)
{
    bool ok = false;
    const qlonglong count = text.toLongLong(&ok);
    if (!ok || count < 1)
        return 1;
    return std::min<std::int64_t>(count, OdsFarBeyond);
}

std::int64_t addOdsCell(OdsRow& row, std::int64_t column, const OdsCell& cell, const QString& path)
{
    std::optional<QString> shown;
    if (cell.calcValueType == u"error") {
        shown = cell.text.toString(); // the error as the file shows it
    } else if (cell.valueType == u"float" || cell.valueType == u"percentage" ||
               cell.valueType == u"currency") {
        shown = numberValueText(cell.value);
    } else if (cell.valueType == u"date") {
        shown = dateValueText(cell.value);
    } else if (cell.valueType == u"time") {
        shown = timeValueText(cell.value);
    } else if (cell.valueType == u"boolean") {
        const QStringView flag = cell.value.trimmed();
        if (flag.compare(u"true", Qt::CaseInsensitive) == 0 || flag == u"1")
            shown = QStringLiteral("True");
        else if (flag.compare(u"false", Qt::CaseInsensitive) == 0 || flag == u"0")
            shown = QStringLiteral("False");
    } else if (cell.valueType == u"string" && cell.hasValue &&
               (cell.paragraphs == 0 || cell.stringValue)) {
        // The value itself where the paragraphs only show it (a line
        // break of its own inside them).
        shown = cell.value.toString();
    }
    if (!shown)
        shown = cell.text.toString();
    const bool hasValue = !cell.valueType.isEmpty() || !shown->isEmpty();

    const std::int64_t next = std::min(column + cell.repeat, OdsFarBeyond);
    if (hasValue) {
        if (next > DataTable::MaxColumns)
            throwWorkbookError(path, QStringLiteral("A cell lies beyond 16384 columns."));
        row.runs.push_back({column, cell.repeat, *std::move(shown)});
    } else if (cell.styled && cell.repeat == 1) {
        // A formatted empty cell counts; a repeated run of them fills
        // the row's end and does not.
        row.styledColumn = std::max(row.styledColumn, column);
    }
    return next;
}

} // namespace korvant
