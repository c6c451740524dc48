// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/WorkbookDates.h"

#include "platform/core/NumberFormat.h"

#include <QCalendar>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <string_view>

namespace korvant {

QDateTime isoMoment(QStringView text)
{
    QString written = text.trimmed().toString();
    const qsizetype t = written.indexOf(u'T');
    if (t < 0) {
        written += QStringLiteral("T00:00:00Z"); // some zones change their clocks at midnight
    } else {
        const QStringView time = QStringView(written).sliced(t + 1);
        if (!time.contains(u'Z') && !time.contains(u'+') && !time.contains(u'-'))
            written += u'Z';
    }
    return QDateTime::fromString(written, Qt::ISODateWithMs);
}

// Decides whether a number format shows a date, and turns serial day numbers into text. The two
// format tests give their verdict to numberCellText as a flag; it tries serialDateText and falls
// back to floatToStr when the serial is no date. The finished text follows the system locale, so
// one serial can read differently on two machines.
bool isBuiltinDateFormat(int formatId)
{
    // 14-22 dates and times, 45-47 times; 27-36 and 50-58 are the dates of
    // the East Asian built-in formats.
    return (formatId >= 14 && formatId <= 22) || (formatId >= 27 && formatId <= 36) ||
           (formatId >= 45 && formatId <= 47) || (formatId >= 50 && formatId <= 58);
}

// Skips what a format prints literally and stops at the first date or time letter: "yyyy-mm" is a
// date at its first y, while a quoted "day" followed by 0.00 is not.
bool isDateFormatCode(QStringView code)
{
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t c = QChar::toLower(code[i].unicode());
        switch (c) {
        case u'"': // quoted literal text
            // Leaves i on the closing quote, which the outer loop then steps over; without a
            // closing quote the rest of the code is skipped.
            while (++i < code.size() && code[i] != u'"') {
            }
            break;
        case u'\\': // escaped character
        case u'_':  // space as wide as the next character
        case u'*':  // fill with the next character
            ++i;
            break;
        case u'[': { // colour, condition, locale, or an elapsed-time field
            const qsizetype end = code.indexOf(u']', i);
            if (end < 0)
                return false;
            const QStringView inner = code.sliced(i + 1, end - i - 1);
            // An elapsed-time field repeats one letter, as in [h] or [mm]. [Magenta] also starts
            // with m but fails at its second letter, so it is skipped as a colour.
            if (!inner.isEmpty()) {
                const char16_t first = QChar::toLower(inner[0].unicode());
                bool elapsed = first == u'h' || first == u'm' || first == u's';
                for (const QChar ch : inner)
                    elapsed = elapsed && QChar::toLower(ch.unicode()) == first;
                if (elapsed)
                    return true;
            }
            i = end;
            break;
        }
        case u';': // only the first section decides
            return false;
        case u'd':
        case u'm':
        case u'y':
        case u'h':
        case u's':
            return true;
        default:
            break;
        }
    }
    return false;
}

namespace {

// 29 February 1900 in the locale's short date: QDate knows no such day, so
// the text is that of 29 February 1904 with the year put right.
QString phantomLeapDayText()
{
    QString text = dateText(QDate(1904, 2, 29));
    if (text.contains(u"1904"))
        return text.replace(u"1904"_qs, u"1900"_qs);
    return text.replace(u"04"_qs, u"00"_qs);
}

} // namespace

std::optional<QString> serialDateText(double serial, bool date1904)
{
    constexpr double lastSerial = 2958466.0; // 10000-01-01 in the 1900 system
    if (!std::isfinite(serial) || serial < 0 || serial >= lastSerial)
        return std::nullopt;
    double days = std::floor(serial);
    auto seconds = std::llround((serial - days) * 86400.0);
    if (seconds >= 86400) {
        days += 1;
        seconds = 0;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (days == 0 && !date1904)
        return timeText(time);
    // The 1900 system counts a 29 February 1900 that never was (day 60).
    if (days == 60 && !date1904)
        return seconds == 0 ? phantomLeapDayText() : phantomLeapDayText() + u' ' + timeText(time);
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(qint64(days));
    else if (days < 61)
        date = QDate(1899, 12, 31).addDays(qint64(days));
    else
        date = QDate(1899, 12, 30).addDays(qint64(days));
    if (date.year() > 9999)
        return std::nullopt;
    return seconds == 0 ? dateText(date) : dateTimeText(date, time);
}

QString numberCellText(double number, bool dateFormat, bool date1904)
{
    if (dateFormat)
        if (const std::optional<QString> date = serialDateText(number, date1904))
            return *date;
    char16_t text[FloatTextRoom];
    return QString(reinterpret_cast<const QChar*>(text), numberCellChars(number, text));
}

qsizetype numberCellChars(double number, char16_t* out)
{
    if (std::isfinite(number))
        return floatToChars(number, out);
    constexpr std::u16string_view error = u"#NUM!";
    std::copy(error.begin(), error.end(), out);
    return qsizetype(error.size());
}

namespace {

// Qt sets up the system locale and its calendars on their first use, under a
// write lock of its own; doing that once behind our guard leaves the threads
// that write dates side by side only reading. Qt's lock is sound, but Qt is
// not built with the thread checker, which reads its first contention as a race.
QLocale systemLocale()
{
    [[maybe_unused]] static const bool ready = [] {
        const QCalendar calendar;
        return calendar.isValid() && QLocale::system().toString(QDate(2000, 1, 1), u"d") == u"1";
    }();
    return QLocale::system();
}

} // namespace

QString dateText(QDate date)
{
    return systemLocale().toString(date, QLocale::ShortFormat);
}

QString timeText(QTime time)
{
    const QLocale locale = systemLocale();
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (time.second() != 0 && !format.contains(u's')) {
        const qsizetype minutes = format.indexOf(QStringLiteral("mm"));
        if (minutes >= 0)
            format.insert(minutes + 2, QStringLiteral(":ss"));
    }
    return locale.toString(time, format);
}

QString dateTimeText(QDate date, QTime time)
{
    return dateText(date) + u' ' + timeText(time);
}

} // namespace korvant
