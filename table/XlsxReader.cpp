// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/XlsxReader.h"

#include "table/PackageParts.h"
#include "table/SheetCells.h"
#include "table/SheetXmlReader.h"
#include "table/WorkbookDates.h"
#include "table/WorkbookError.h"
#include "table/XmlPartReader.h"
#include "table/ZipArchive.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace korvant {

namespace {

using Token = QXmlStreamReader::TokenType;

// The two spellings of an XML boolean. A missing attribute arrives as an empty view and so counts
// as false.
bool isTrue(QStringView text)
{
    return text == u"1" || text.compare(u"true", Qt::CaseInsensitive) == 0;
}

// Gathers in context_ what the cells need (date system, date styles, shared strings, character
// budget), then hands it with the open archive to readSheetPart, which fills the table.
class XlsxReader
{
public:
    XlsxReader(DataTable& table, const QString& path, const XlsxLimits& limits)
        : table_(table), path_(path), zip_(path, limits.inflateBudget),
          segmentBytes_(limits.segmentBytes)
    {
    }
    XlsxReader(DataTable& table, const QByteArray& bytes, const QString& path,
               const XlsxLimits& limits)
        : table_(table), path_(path), zip_(bytes, path, limits.inflateBudget),
          segmentBytes_(limits.segmentBytes)
    {
    }

    LoadedCounts read()
    {
        const QString workbookPart =
            officeDocumentPart(zip_, path_, QStringLiteral("xl/workbook.xml"));
        // Has to run before the sheet is chosen, since it fills sheetIds_, and before the cells
        // are read, since it sets the date system.
        readWorkbook(workbookPart);
        const QString folder = packageFolderOf(workbookPart);
        const QHash<QString, PackageRelationship> relationships =
            readRelationships(zip_, path_, relationshipsPartOf(workbookPart));

        const QString sheetPart = firstWorksheetPart(path_, folder, relationships, sheetIds_);

        std::int64_t textBytes = 0; // of the shared strings the cells refer to
        for (const PackageRelationship& relationship : relationships) {
            // Without its styles part every cell has the general format.
            if (isRelationshipType(relationship.type, u"styles")) {
                const QString styles = relationshipPart(path_, folder, relationship);
                if (zip_.contains(styles))
                    readStyles(styles);
            } else if (isRelationshipType(relationship.type, u"sharedStrings")) {
                const QString strings = relationshipPart(path_, folder, relationship);
                readSharedStrings(strings);
                textBytes += zip_.statedSize(strings);
            }
        }
        // Based on the sizes the archive states for the sheet and for the shared strings, so it
        // can only be worked out after the loop over the relationships.
        context_.characterBudget = cellCharacterBudget(textBytes + zip_.statedSize(sheetPart));
        return readSheetPart(table_, path_, zip_, sheetPart, context_, segmentBytes_);
    }

private:
    [[noreturn]] void fail(const QString& reason) const { throwWorkbookError(path_, reason); }

    void readWorkbook(const QString& part)
    {
        XmlPartReader reader(path_, zip_.open(part));
        QXmlStreamReader& xml = reader.xml();
        QString documentNamespace;
        for (Token token = reader.next(); token != Token::EndDocument; token = reader.next()) {
            if (token != Token::StartElement)
                continue;
            // The first element is the root, and its namespace is the one the workbook's own
            // elements are in. Taking it from the file instead of a constant lets any variant of
            // the format through.
            if (documentNamespace.isEmpty())
                documentNamespace = xml.namespaceUri().toString();
            // Extension lists hold workbookPr elements of other namespaces
            // that say nothing of the date system.
            if (xml.name() == u"workbookPr" && xml.namespaceUri() == documentNamespace) {
                context_.date1904 = isTrue(xml.attributes().value(QLatin1String("date1904")));
            } else if (xml.name() == u"sheet") {
                // r:id, in whichever namespace prefix the writer chose
                for (const QXmlStreamAttribute& attribute : xml.attributes())
                    if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                        sheetIds_.append(attribute.value().toString());
            }
        }
    }

    // Turns the styles into one flag for each cell format, in the order of the file, because a
    // cell names its format by position.
    void readStyles(const QString& part)
    {
        QHash<int, bool> customFormats; // format id -> shows a date
        bool inCellFormats = false;
        XmlPartReader reader(path_, zip_.open(part));
        QXmlStreamReader& xml = reader.xml();
        for (Token token = reader.next(); token != Token::EndDocument; token = reader.next()) {
            // Only the xf elements within cellXfs count. The cellStyleXfs list uses the same
            // element name, and its entries would shift the indexes of the cells.
            if (token == Token::EndElement && xml.name() == u"cellXfs")
                inCellFormats = false;
            if (token != Token::StartElement)
                continue;
            if (xml.name() == u"numFmt") {
                const QXmlStreamAttributes attributes = xml.attributes();
                // A missing or unreadable id becomes 0. Formats have to come before cellXfs to be
                // found, as each xf is looked up the moment it is read.
                customFormats.insert(
                    attributes.value(QLatin1String("numFmtId")).toInt(),
                    isDateFormatCode(attributes.value(QLatin1String("formatCode"))));
            } else if (xml.name() == u"cellXfs") {
                inCellFormats = true;
            } else if (inCellFormats && xml.name() == u"xf") {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                const auto custom = customFormats.constFind(id);
                context_.dateStyles.push_back(
                    custom != customFormats.cend() ? *custom : isBuiltinDateFormat(id));
            }
        }
    }

    // One string for each si element. The pieces of a rich text are joined: runs with "ab" and
    // "cd" give the single string "abcd".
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
                    // Text counts only within an item and outside of reading aids. Characters
                    // between other elements, such as line breaks for layout, are passed over.
                    inText = inItem && phonetic == 0;
                } else if (xml.name() == u"rPh") {
                    ++phonetic;
                } else if (xml.name() == u"sst") {
                    const qint64 count =
                        xml.attributes().value(QLatin1String("uniqueCount")).toLongLong();
                    // The count is only a hint from the file, so the room reserved for it is
                    // bounded: 5000000 reserves 1048576 entries, and a negative or unreadable
                    // count reserves none. The list still grows past that if more strings come.
                    context_.sharedStrings.reserve(size_t(std::clamp<qint64>(count, 0, 1 << 20)));
                }
                break;
            case Token::Characters:
                // The parser may deliver one text in several pieces, hence the appending.
                if (inText)
                    text += xml.text();
                break;
            case Token::EndElement:
                if (xml.name() == u"t") {
                    inText = false;
                } else if (xml.name() == u"rPh") {
                    --phonetic;
                } else if (xml.name() == u"si") {
                    // Escapes are decoded on the finished text, so one that arrived in two pieces
                    // is still recognized. An item without text is added as well, since leaving it
                    // out would move every later index.
                    context_.sharedStrings.push_back(decodeXmlEscapes(text));
                    inItem = false;
                }
                break;
            default:
                break;
            }
        }
    }

    DataTable& table_;
    QString path_;
    ZipArchive zip_;
    qsizetype segmentBytes_;
    // The relationship ids of the sheets in the order of the workbook part. Only an id attribute
    // that belongs to a namespace is taken, which keeps out a plain "id".
    QStringList sheetIds_;
    SheetContext context_;
};

} // namespace

LoadedCounts readXlsx(DataTable& table, const QString& path, const XlsxLimits& limits)
{
    return XlsxReader(table, path, limits).read();
}

LoadedCounts readXlsxBytes(DataTable& table, const QByteArray& file, const QString& path,
                           const XlsxLimits& limits)
{
    return XlsxReader(table, file, path, limits).read();
}

} // namespace korvant
