// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/OdsReader.h"

#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "table/DataTable.h"
#include "table/PlainNumberText.h"
#include "table/SheetCells.h"
#include "table/WorkbookDates.h"
#include "table/WorkbookError.h"
#include "table/XmlPartReader.h"
#include "table/ZipArchive.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <vector>

namespace korvant {

namespace {

using Token = QXmlStreamReader::TokenType;

constexpr QLatin1StringView OfficeNs("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
constexpr QLatin1StringView TableNs("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
constexpr QLatin1StringView TextNs("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
constexpr QLatin1StringView
    CalcExtNs("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0");
constexpr QLatin1StringView ManifestNs("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");

// Repeat counts past the sheet's limits only matter as "beyond them".
constexpr std::int64_t FarBeyond = std::int64_t(1) << 40;

std::int64_t repeatCount(QStringView text)
{
    bool ok = false;
    const qlonglong count = text.toLongLong(&ok);
    if (!ok || count < 1)
        return 1;
    return std::min<std::int64_t>(count, FarBeyond);
}

// A run of one cell value repeated across columns.
struct CellRun
{
    std::int64_t column = 0;
    std::int64_t repeat = 1;
    QString text;
};

// office:date-value: a date, or a date and time of day.
std::optional<QString> dateValueText(QStringView value)
{
    QDateTime moment = QDateTime::fromString(value.trimmed().toString(), Qt::ISODateWithMs);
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

class OdsReader
{
public:
    OdsReader(DataTable& table, const QString& path, std::int64_t budget)
        : path_(path), zip_(path, budget), cells_(table)
    {
    }
    OdsReader(DataTable& table, const QByteArray& bytes, const QString& path, std::int64_t budget)
        : path_(path), zip_(bytes, path, budget), cells_(table)
    {
    }

    LoadedCounts read()
    {
        refuseEncrypted();
        const QString content = QStringLiteral("content.xml");
        if (!zip_.contains(content))
            fail(QStringLiteral("The part \"content.xml\" is missing."));
        cells_.limitCharacters(cellCharacterBudget(zip_.statedSize(content)), path_);
        XmlPartReader reader(path_, zip_.open(content));
        QXmlStreamReader& xml = reader.xml();
        bool spreadsheet = false;
        for (Token token = reader.next(); token != Token::EndDocument; token = reader.next()) {
            if (token != Token::StartElement)
                continue;
            if (xml.name() == u"spreadsheet" && xml.namespaceUri() == OfficeNs) {
                spreadsheet = true;
            } else if (spreadsheet && xml.name() == u"table" && xml.namespaceUri() == TableNs) {
                readTable(reader);
                break;
            }
        }
        if (!spreadsheet)
            fail(QStringLiteral("It is an OpenDocument file without a spreadsheet."));
        return cells_.finish();
    }

private:
    [[noreturn]] void fail(const QString& reason) const { throwWorkbookError(path_, reason); }

    // An encrypted document keeps its parts as ciphertext and says so in
    // its manifest; without this the user would read of damaged XML.
    void refuseEncrypted()
    {
        const QString manifest = QStringLiteral("META-INF/manifest.xml");
        if (!zip_.contains(manifest))
            return;
        try {
            XmlPartReader reader(path_, zip_.open(manifest));
            QXmlStreamReader& xml = reader.xml();
            for (Token token = reader.next(); token != Token::EndDocument; token = reader.next())
                if (token == Token::StartElement && xml.name() == u"encryption-data" &&
                    xml.namespaceUri() == ManifestNs)
                    fail(QStringLiteral(
                        "It is encrypted: save it without a password and open it again."));
        } catch (const FormatError& error) {
            if (error.message().contains(u"It is encrypted"))
                throw;
            // A damaged manifest says nothing of the cells: content.xml is read all the same.
        }
    }

    void readTable(XmlPartReader& reader)
    {
        QXmlStreamReader& xml = reader.xml();
        int depth = 0; // of elements open inside the table
        for (;;) {
            const Token token = reader.next();
            if (token == Token::EndDocument)
                return;
            if (token == Token::EndElement) {
                if (depth-- == 0)
                    return; // the table's end
                if (xml.name() == u"table-row" && xml.namespaceUri() == TableNs)
                    endRow();
                continue;
            }
            if (token != Token::StartElement)
                continue;
            ++depth;
            if (xml.namespaceUri() != TableNs)
                continue;
            const QStringView name = xml.name();
            if (name == u"table-row") {
                beginRow(repeatCount(
                    xml.attributes().value(TableNs, QLatin1StringView("number-rows-repeated"))));
            } else if (name == u"table-cell" || name == u"covered-table-cell") {
                // Covered cells under a merged range keep the values they hold.
                readCell(reader);
                --depth; // readCell took the cell's end
            }
        }
    }

    void beginRow(std::int64_t repeat)
    {
        rowRepeat_ = repeat;
        column_ = 0;
        runs_.clear();
        rowHasValue_ = false;
        styledColumn_ = -1;
    }

    void endRow()
    {
        const std::int64_t first = row_;
        row_ = std::min(row_ + rowRepeat_, FarBeyond);
        if (rowHasValue_) {
            if (row_ > DataTable::MaxRows)
                fail(QStringLiteral("The row %1 lies beyond 1048576 rows.")
                         .arg(std::max(first + 1, DataTable::MaxRows + 1)));
            // A repeated row writes its values again on every row.
            double characters = 0;
            for (const CellRun& run : runs_)
                characters += double(run.text.size()) * double(run.repeat);
            if (!cells_.canHold(characters * double(rowRepeat_)))
                cells_.refuseCharacters();
            for (std::int64_t row = first; row < row_; ++row) {
                for (const CellRun& run : runs_)
                    for (std::int64_t c = run.column; c < run.column + run.repeat; ++c)
                        cells_.set(c, row, run.text);
                if (styledColumn_ >= 0)
                    cells_.touch(styledColumn_, row);
            }
        } else if (styledColumn_ >= 0 && rowRepeat_ == 1) {
            // A formatted empty cell counts where it stands alone.
            cells_.touch(styledColumn_, first);
        }
        runs_.clear();
    }

    void readCell(XmlPartReader& reader)
    {
        QXmlStreamReader& xml = reader.xml();
        QString valueType;
        QString calcValueType;
        QString value;
        bool styled = false;
        bool stringValue = false;
        std::int64_t repeat = 1;
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            const QStringView name = attribute.name();
            const QStringView ns = attribute.namespaceUri();
            if (ns == OfficeNs) {
                if (name == u"value-type")
                    valueType = attribute.value().toString();
                else if (name == u"value" || name == u"date-value" || name == u"time-value" ||
                         name == u"boolean-value" || name == u"string-value")
                    // A cell holds the one value its type names.
                    if (value.isNull() || name != u"string-value") {
                        value = attribute.value().toString();
                        stringValue = name == u"string-value";
                    }
            } else if (ns == TableNs) {
                if (name == u"number-columns-repeated")
                    repeat = repeatCount(attribute.value());
                else if (name == u"style-name")
                    styled = attribute.value() != u"Default";
            } else if (ns == CalcExtNs && name == u"value-type") {
                calcValueType = attribute.value().toString();
            }
        }
        const auto [text, paragraphs] = readCellText(reader);
        std::optional<QString> shown;
        if (calcValueType == u"error") {
            shown = text; // the error as the file shows it
        } else if (valueType == u"float" || valueType == u"percentage" ||
                   valueType == u"currency") {
            shown = numberValueText(value);
        } else if (valueType == u"date") {
            shown = dateValueText(value);
        } else if (valueType == u"time") {
            shown = timeValueText(value);
        } else if (valueType == u"boolean") {
            const QString flag = value.trimmed().toLower();
            if (flag == u"true" || flag == u"1")
                shown = QStringLiteral("True");
            else if (flag == u"false" || flag == u"0")
                shown = QStringLiteral("False");
        } else if (valueType == u"string" && !value.isNull() && (paragraphs == 0 || stringValue)) {
            // The value itself where the paragraphs only show it (a line
            // break of its own inside them).
            shown = value;
        }
        if (!shown)
            shown = text;
        const bool hasValue = !valueType.isEmpty() || !shown->isEmpty();

        const std::int64_t column = column_;
        column_ = std::min(column_ + repeat, FarBeyond);
        if (hasValue) {
            if (column_ > DataTable::MaxColumns)
                fail(QStringLiteral("A cell of row %1 lies beyond 16384 columns.")
                         .arg(std::min(row_, DataTable::MaxRows) + 1));
            rowHasValue_ = true;
            runs_.push_back({column, repeat, *std::move(shown)});
        } else if (styled && repeat == 1) {
            // A formatted empty cell counts; a repeated run of them fills
            // the row's end and does not.
            styledColumn_ = std::max(styledColumn_, column);
        }
    }

    // The text of the cell's paragraphs, joined by a blank, and how many
    // there are; consumes the cell up to its end tag. Annotations and
    // anything but text inside a paragraph are left out.
    std::pair<QString, int> readCellText(XmlPartReader& reader)
    {
        QXmlStreamReader& xml = reader.xml();
        QString text;
        int paragraphs = 0;
        int depth = 0;          // inside the cell
        int paragraphDepth = 0; // the open paragraph's depth, 0 outside one
        int skipDepth = 0;      // an element inside a paragraph left out, 0 if none
        for (;;) {
            const Token token = reader.next();
            if (token == Token::EndDocument)
                return {text, paragraphs};
            if (token == Token::StartElement) {
                ++depth;
                if (skipDepth != 0)
                    continue;
                const bool inText = xml.namespaceUri() == TextNs;
                const QStringView name = xml.name();
                if (paragraphDepth == 0) {
                    if (depth == 1 && inText && (name == u"p" || name == u"h")) {
                        if (paragraphs++ > 0)
                            text += u' ';
                        paragraphDepth = depth;
                    }
                } else if (!inText || name == u"note" || name == u"ruby-text") {
                    skipDepth = depth;
                } else if (name == u"s") {
                    const QStringView count =
                        xml.attributes().value(TextNs, QLatin1StringView("c"));
                    const std::int64_t blanks = count.isEmpty() ? 1 : repeatCount(count);
                    if (!cells_.canHold(double(blanks) + double(text.size())))
                        cells_.refuseCharacters();
                    text.append(QString(qsizetype(blanks), u' '));
                } else if (name == u"tab" || name == u"line-break") {
                    text += u' ';
                }
            } else if (token == Token::EndElement) {
                if (depth == 0)
                    return {text, paragraphs};
                if (depth == skipDepth)
                    skipDepth = 0;
                else if (depth == paragraphDepth)
                    paragraphDepth = 0;
                --depth;
            } else if (token == Token::Characters && paragraphDepth != 0 && skipDepth == 0) {
                if (!cells_.canHold(double(text.size()) + double(xml.text().size())))
                    cells_.refuseCharacters();
                text += xml.text();
            }
        }
    }

    QString path_;
    ZipArchive zip_;
    SheetCells cells_;
    std::int64_t row_ = 0;
    std::int64_t rowRepeat_ = 1;
    std::int64_t column_ = 0;
    std::vector<CellRun> runs_; // the values of the row being read
    bool rowHasValue_ = false;
    std::int64_t styledColumn_ = -1; // the row's last formatted empty cell that counts
};

} // namespace

LoadedCounts readOds(DataTable& table, const QString& path, std::int64_t inflateBudget)
{
    return OdsReader(table, path, inflateBudget).read();
}

LoadedCounts readOdsBytes(DataTable& table, const QByteArray& file, const QString& path,
                          std::int64_t inflateBudget)
{
    return OdsReader(table, file, path, inflateBudget).read();
}

bool isOpenDocument(const ZipArchive& zip)
{
    if (zip.contains(QStringLiteral("[Content_Types].xml")))
        return false;
    return zip.contains(QStringLiteral("content.xml")) || zip.contains(QStringLiteral("mimetype"));
}

} // namespace korvant
