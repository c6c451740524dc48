#include "table/XlsxReader.h"

#include "platform/NumberFormat.h"
#include "table/CellReference.h"
#include "table/DataTable.h"
#include "table/SheetCells.h"
#include "table/WorkbookDates.h"
#include "table/WorkbookError.h"
#include "table/XmlPartReader.h"
#include "table/ZipArchive.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QUrl>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

namespace korvant {

namespace {

using Token = QXmlStreamReader::TokenType;

struct Relationship
{
    QString type;
    QString target;
    bool external = false;
};

QString folderOf(const QString& part)
{
    return part.left(part.lastIndexOf(u'/') + 1);
}

QString relationshipsPartOf(const QString& part)
{
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(part.lastIndexOf(u'/') + 1) +
           QStringLiteral(".rels");
}

// A relationship target as a part name inside the archive; empty when the
// target climbs out of it.
std::optional<QString> resolveTarget(const QString& folder, const QString& target)
{
    QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    decoded.replace(u'\\', u'/');
    const QString joined = decoded.startsWith(u'/') ? decoded.mid(1) : folder + decoded;
    QStringList segments;
    for (const QString& segment : joined.split(u'/')) {
        if (segment.isEmpty() || segment == u".")
            continue;
        if (segment == u"..") {
            if (segments.isEmpty())
                return std::nullopt;
            segments.removeLast();
            continue;
        }
        segments.append(segment);
    }
    if (segments.isEmpty())
        return std::nullopt;
    return segments.join(u'/');
}

// Strings may carry characters XML cannot hold as _xHHHH_ escapes.
QString decodeEscapes(const QString& text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).sliced(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::optional<double> parseXmlNumber(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'+'))
        text = text.sliced(1);
    std::array<char, 64> ascii{};
    if (text.isEmpty() || text.size() > qsizetype(ascii.size()))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return std::nullopt;
        ascii[size_t(i)] = char(c);
    }
    double value = 0;
    const char* end = ascii.data() + text.size();
    const auto [ptr, ec] = std::from_chars(ascii.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

QString cellName(std::int64_t column, std::int64_t row)
{
    QString letters;
    for (std::int64_t c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(char16_t(u'A' + (c - 1) % 26)));
    return letters + QString::number(row + 1);
}

bool beyondLimits(const CellPosition& position)
{
    return position.column >= DataTable::MaxColumns || position.row >= DataTable::MaxRows;
}

bool isTrue(QStringView text)
{
    return text == u"1" || text.compare(u"true", Qt::CaseInsensitive) == 0;
}

bool endsWithType(const QString& type, QStringView kind)
{
    return type.endsWith(kind) && type.size() > kind.size() &&
           type[type.size() - kind.size() - 1] == u'/';
}

enum class CellType
{
    Number,
    SharedString,
    InlineString,
    FormulaString,
    Boolean,
    Error,
    Date
};

CellType cellType(QStringView t)
{
    if (t.isEmpty() || t == u"n")
        return CellType::Number;
    if (t == u"s")
        return CellType::SharedString;
    if (t == u"inlineStr")
        return CellType::InlineString;
    if (t == u"str")
        return CellType::FormulaString;
    if (t == u"b")
        return CellType::Boolean;
    if (t == u"e")
        return CellType::Error;
    if (t == u"d")
        return CellType::Date;
    return CellType::FormulaString; // unknown types keep their text
}

class XlsxReader
{
public:
    XlsxReader(DataTable& table, const QString& path, const XlsxLimits& limits)
        : table_(table), path_(path), zip_(path, limits.inflateBudget)
    {
    }

    LoadedCounts read()
    {
        const QString workbookPart = officeDocumentPart();
        readWorkbook(workbookPart);
        const QString folder = folderOf(workbookPart);
        const QHash<QString, Relationship> relationships =
            readRelationships(relationshipsPartOf(workbookPart));

        QString sheetPart;
        for (const QString& id : std::as_const(sheetIds_)) {
            const auto found = relationships.constFind(id);
            if (found == relationships.cend())
                fail(QStringLiteral("The sheet relationship \"%1\" is missing.").arg(id));
            if (endsWithType(found->type, u"worksheet")) {
                sheetPart = partName(folder, *found);
                break;
            }
        }
        if (sheetPart.isEmpty())
            fail(QStringLiteral("The workbook has no worksheet."));

        for (const Relationship& relationship : relationships) {
            if (endsWithType(relationship.type, u"styles"))
                readStyles(partName(folder, relationship));
            else if (endsWithType(relationship.type, u"sharedStrings"))
                readSharedStrings(partName(folder, relationship));
        }
        return readSheet(sheetPart);
    }

private:
    [[noreturn]] void fail(const QString& reason) const { throwWorkbookError(path_, reason); }

    QString partName(const QString& folder, const Relationship& relationship) const
    {
        const std::optional<QString> name =
            relationship.external ? std::nullopt : resolveTarget(folder, relationship.target);
        if (!name)
            fail(QStringLiteral("The part \"%1\" lies outside the workbook.")
                     .arg(relationship.target));
        return *name;
    }

    QString officeDocumentPart()
    {
        const QString rootRelationships = QStringLiteral("_rels/.rels");
        if (zip_.contains(rootRelationships)) {
            for (const Relationship& relationship : readRelationships(rootRelationships))
                if (endsWithType(relationship.type, u"officeDocument"))
                    return partName(QString(), relationship);
        }
        return QStringLiteral("xl/workbook.xml");
    }

    QHash<QString, Relationship> readRelationships(const QString& part)
    {
        QHash<QString, Relationship> relationships;
        if (!zip_.contains(part))
            return relationships;
        XmlPartReader reader(path_, zip_.open(part));
        QXmlStreamReader& xml = reader.xml();
        for (Token token = reader.next(); token != Token::EndDocument; token = reader.next()) {
            if (token != Token::StartElement || xml.name() != u"Relationship")
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            relationships.insert(
                attributes.value(QLatin1String("Id")).toString(),
                Relationship{attributes.value(QLatin1String("Type")).toString(),
                             attributes.value(QLatin1String("Target")).toString(),
                             attributes.value(QLatin1String("TargetMode"))
                                     .compare(u"External", Qt::CaseInsensitive) == 0});
        }
        return relationships;
    }

    void readWorkbook(const QString& part)
    {
        XmlPartReader reader(path_, zip_.open(part));
        QXmlStreamReader& xml = reader.xml();
        for (Token token = reader.next(); token != Token::EndDocument; token = reader.next()) {
            if (token != Token::StartElement)
                continue;
            if (xml.name() == u"workbookPr") {
                date1904_ = isTrue(xml.attributes().value(QLatin1String("date1904")));
            } else if (xml.name() == u"sheet") {
                // r:id, in whichever namespace prefix the writer chose
                for (const QXmlStreamAttribute& attribute : xml.attributes())
                    if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                        sheetIds_.append(attribute.value().toString());
            }
        }
    }

    void readStyles(const QString& part)
    {
        QHash<int, bool> customFormats; // format id -> shows a date
        bool inCellFormats = false;
        XmlPartReader reader(path_, zip_.open(part));
        QXmlStreamReader& xml = reader.xml();
        for (Token token = reader.next(); token != Token::EndDocument; token = reader.next()) {
            if (token == Token::EndElement && xml.name() == u"cellXfs")
                inCellFormats = false;
            if (token != Token::StartElement)
                continue;
            if (xml.name() == u"numFmt") {
                const QXmlStreamAttributes attributes = xml.attributes();
                customFormats.insert(
                    attributes.value(QLatin1String("numFmtId")).toInt(),
                    isDateFormatCode(attributes.value(QLatin1String("formatCode"))));
            } else if (xml.name() == u"cellXfs") {
                inCellFormats = true;
            } else if (inCellFormats && xml.name() == u"xf") {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                const auto custom = customFormats.constFind(id);
                dateStyles_.push_back(custom != customFormats.cend() ? *custom
                                                                     : isBuiltinDateFormat(id));
            }
        }
    }

    void readSharedStrings(const QString& part)
    {
        XmlPartReader reader(path_, zip_.open(part));
        QXmlStreamReader& xml = reader.xml();
        QString text;
        bool inItem = false;
        bool inText = false;
        int phonetic = 0; // inside a reading aid, which is no part of the text
        for (Token token = reader.next(); token != Token::EndDocument; token = reader.next()) {
            switch (token) {
            case Token::StartElement:
                if (xml.name() == u"si") {
                    inItem = true;
                    text.clear();
                } else if (xml.name() == u"t") {
                    inText = inItem && phonetic == 0;
                } else if (xml.name() == u"rPh") {
                    ++phonetic;
                } else if (xml.name() == u"sst") {
                    const qint64 count =
                        xml.attributes().value(QLatin1String("uniqueCount")).toLongLong();
                    sharedStrings_.reserve(size_t(std::clamp<qint64>(count, 0, 1 << 20)));
                }
                break;
            case Token::Characters:
                if (inText)
                    text += xml.text();
                break;
            case Token::EndElement:
                if (xml.name() == u"t") {
                    inText = false;
                } else if (xml.name() == u"rPh") {
                    --phonetic;
                } else if (xml.name() == u"si") {
                    sharedStrings_.push_back(decodeEscapes(text));
                    inItem = false;
                }
                break;
            default:
                break;
            }
        }
    }

    bool isDateStyle(qint64 style) const
    {
        return style >= 0 && style < qint64(dateStyles_.size()) && dateStyles_[size_t(style)];
    }

    CellPosition checkedPosition(QStringView reference) const
    {
        const std::optional<CellPosition> position = parseCellReference(reference);
        if (!position)
            fail(QStringLiteral("The cell reference \"%1\" is malformed.").arg(reference));
        if (beyondLimits(*position))
            fail(QStringLiteral("The cell reference \"%1\" lies beyond 1048576 rows or 16384 "
                                "columns.")
                     .arg(reference));
        return *position;
    }

    void checkDimension(QStringView reference) const
    {
        const qsizetype colon = reference.indexOf(u':');
        const QStringView last = colon < 0 ? reference : reference.sliced(colon + 1);
        const std::optional<CellPosition> position = parseCellReference(last);
        if (!position)
            fail(QStringLiteral("The sheet dimension \"%1\" is malformed.").arg(reference));
        if (beyondLimits(*position))
            fail(QStringLiteral("The sheet claims %1, beyond 1048576 rows or 16384 columns.")
                     .arg(reference));
    }

    QString cellText(CellType type, const QString& value, qint64 style, std::int64_t column,
                     std::int64_t row) const
    {
        if (value.isEmpty())
            return value;
        switch (type) {
        case CellType::Number: {
            const std::optional<double> number = parseXmlNumber(value);
            if (!number)
                fail(QStringLiteral("The cell %1 holds no number.").arg(cellName(column, row)));
            if (isDateStyle(style))
                if (const std::optional<QString> date = serialDateText(*number, date1904_))
                    return *date;
            return floatToStr(*number);
        }
        case CellType::SharedString: {
            bool ok = false;
            const qulonglong index = value.trimmed().toULongLong(&ok);
            if (!ok || index >= sharedStrings_.size())
                fail(QStringLiteral("The cell %1 refers to a shared string that does not exist.")
                         .arg(cellName(column, row)));
            return sharedStrings_[size_t(index)];
        }
        case CellType::Boolean:
            return isTrue(value.trimmed()) ? QStringLiteral("True") : QStringLiteral("False");
        case CellType::Date: {
            const QDateTime moment = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            if (!moment.isValid())
                return value;
            return moment.time() == QTime(0, 0) ? dateText(moment.date())
                                                : dateTimeText(moment.date(), moment.time());
        }
        case CellType::InlineString:
        case CellType::FormulaString:
            return decodeEscapes(value);
        case CellType::Error:
            return value;
        }
        return value;
    }

    // The hot path: one pass over the sheet XML, cell by cell.
    LoadedCounts readSheet(const QString& part)
    {
        XmlPartReader reader(path_, zip_.open(part));
        QXmlStreamReader& xml = reader.xml();
        xml.setNamespaceProcessing(false); // element names are local names all the same
        SheetCells cells(table_);

        std::int64_t row = 0;
        std::int64_t column = -1;
        CellType type = CellType::Number;
        qint64 style = 0;
        bool hasValue = false;
        bool collecting = false;
        bool inInline = false;
        int phonetic = 0;
        QString value;

        for (;;) {
            switch (reader.next()) {
            case Token::StartElement: {
                const QStringView name = xml.name();
                if (name == u"c") {
                    const QXmlStreamAttributes attributes = xml.attributes();
                    QStringView reference;
                    QStringView t;
                    style = 0;
                    for (const QXmlStreamAttribute& attribute : attributes) {
                        const QStringView attributeName = attribute.name();
                        if (attributeName == u"r")
                            reference = attribute.value();
                        else if (attributeName == u"t")
                            t = attribute.value();
                        else if (attributeName == u"s")
                            style = attribute.value().toLongLong();
                    }
                    if (reference.isNull()) {
                        ++column;
                        if (column >= DataTable::MaxColumns)
                            fail(QStringLiteral("The row %1 has more than 16384 cells.")
                                     .arg(row + 1));
                    } else {
                        const CellPosition position = checkedPosition(reference);
                        column = position.column;
                        row = position.row;
                    }
                    type = cellType(t);
                    hasValue = false;
                    value.resize(0); // keeps the buffer
                } else if (name == u"v") {
                    collecting = !inInline;
                    hasValue = true;
                } else if (name == u"is") {
                    inInline = true;
                    hasValue = true;
                    type = CellType::InlineString;
                } else if (name == u"t") {
                    collecting = inInline && phonetic == 0;
                } else if (name == u"rPh") {
                    ++phonetic;
                } else if (name == u"row") {
                    const QStringView number = xml.attributes().value(QLatin1String("r"));
                    if (number.isNull()) {
                        ++row;
                    } else {
                        bool ok = false;
                        row = number.toLongLong(&ok) - 1;
                        if (!ok || row < 0)
                            fail(QStringLiteral("The row number \"%1\" is malformed.").arg(number));
                    }
                    if (row >= DataTable::MaxRows)
                        fail(QStringLiteral("The row %1 lies beyond 1048576 rows.").arg(row + 1));
                    column = -1;
                } else if (name == u"dimension") {
                    checkDimension(xml.attributes().value(QLatin1String("ref")));
                }
                break;
            }
            case Token::Characters:
                if (collecting)
                    value += xml.text();
                break;
            case Token::EndElement: {
                const QStringView name = xml.name();
                if (name == u"c") {
                    if (hasValue)
                        cells.set(column, row, cellText(type, value, style, column, row));
                    else
                        cells.touch(column, row);
                } else if (name == u"v" || name == u"t") {
                    collecting = false;
                } else if (name == u"is") {
                    inInline = false;
                } else if (name == u"rPh") {
                    --phonetic;
                } else if (name == u"sheetData") {
                    return cells.finish(); // the rest holds no cells
                }
                break;
            }
            case Token::EndDocument:
                return cells.finish();
            default:
                break;
            }
        }
    }

    DataTable& table_;
    QString path_;
    ZipArchive zip_;
    QStringList sheetIds_;
    bool date1904_ = false;
    std::vector<bool> dateStyles_; // per cell format: shows a date
    std::vector<QString> sharedStrings_;
};

} // namespace

LoadedCounts readXlsx(DataTable& table, const QString& path, const XlsxLimits& limits)
{
    return XlsxReader(table, path, limits).read();
}

} // namespace korvant
