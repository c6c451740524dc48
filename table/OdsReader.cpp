// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/OdsReader.h"

#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Parallel.h"
#include "table/DataTable.h"
#include "table/OdsCells.h"
#include "table/OdsQuickRows.h"
#include "table/PlainNumberText.h"
#include "table/SheetCells.h"
#include "table/WorkbookDates.h"
#include "table/WorkbookError.h"
#include "table/XmlPartReader.h"
#include "table/ZipArchive.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <atomic>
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

// Reads the rows of a table, or of a run of its rows, from the XML reader
// that stands on the table's start tag, up to its end. Knows nothing of the
// rows before: where the rows land is the caller's.
class OdsRowParser
{
public:
    OdsRowParser(const QString& path, XmlPartReader& reader, std::int64_t characterLimit)
        : path_(path), reader_(reader), xml_(reader.xml()), characterLimit_(characterLimit)
    {
    }

    template <typename Take> void parse(Take take)
    {
        int depth = 0; // of elements open inside the table
        for (;;) {
            const Token token = reader_.next();
            if (token == Token::EndDocument)
                return;
            if (token == Token::EndElement) {
                if (depth-- == 0)
                    return; // the table's end
                if (inRow_ && xml_.name() == u"table-row" && xml_.namespaceUri() == TableNs) {
                    inRow_ = false;
                    take(row_);
                }
                continue;
            }
            if (token != Token::StartElement)
                continue;
            ++depth;
            if (xml_.namespaceUri() != TableNs)
                continue;
            const QStringView name = xml_.name();
            if (name == u"table-row") {
                row_.repeat = odsRepeatCount(
                    xml_.attributes().value(TableNs, QLatin1StringView("number-rows-repeated")));
                row_.runs.clear();
                row_.styledColumn = -1;
                column_ = 0;
                inRow_ = true;
            } else if (inRow_ && (name == u"table-cell" || name == u"covered-table-cell")) {
                // Covered cells under a merged range keep the values they hold.
                readCell();
                --depth; // readCell took the cell's end
            }
        }
    }

private:
    [[noreturn]] void tooManyCharacters() const
    {
        throwWorkbookError(path_, QStringLiteral("Its cells hold more than %1 characters, more "
                                                 "than a file of its size can: it is damaged or "
                                                 "crafted to harm.")
                                      .arg(characterLimit_));
    }

    void readCell()
    {
        const QXmlStreamAttributes attributes = xml_.attributes();
        OdsCell cell;
        for (const QXmlStreamAttribute& attribute : attributes) {
            const QStringView name = attribute.name();
            const QStringView ns = attribute.namespaceUri();
            if (ns == OfficeNs) {
                if (name == u"value-type") {
                    cell.valueType = attribute.value();
                } else if (name == u"value" || name == u"date-value" || name == u"time-value" ||
                           name == u"boolean-value" || name == u"string-value") {
                    // A cell holds the one value its type names.
                    if (!cell.hasValue || name != u"string-value") {
                        cell.value = attribute.value();
                        cell.hasValue = true;
                        cell.stringValue = name == u"string-value";
                    }
                }
            } else if (ns == TableNs) {
                if (name == u"number-columns-repeated")
                    cell.repeat = odsRepeatCount(attribute.value());
                else if (name == u"style-name")
                    cell.styled = attribute.value() != u"Default";
            } else if (ns == CalcExtNs && name == u"value-type") {
                cell.calcValueType = attribute.value();
            }
        }
        cell.paragraphs = readCellText();
        cell.text = text_;
        column_ = addOdsCell(row_, column_, cell, path_);
    }

    // The text of the cell's paragraphs into text_, joined by a blank;
    // returns how many there are. Consumes the cell up to its end tag.
    // Annotations and anything but text inside a paragraph are left out.
    int readCellText()
    {
        text_.clear();
        int paragraphs = 0;
        int depth = 0;          // inside the cell
        int paragraphDepth = 0; // the open paragraph's depth, 0 outside one
        int skipDepth = 0;      // an element inside a paragraph left out, 0 if none
        for (;;) {
            const Token token = reader_.next();
            if (token == Token::EndDocument)
                return paragraphs;
            if (token == Token::StartElement) {
                ++depth;
                if (skipDepth != 0)
                    continue;
                const bool inText = xml_.namespaceUri() == TextNs;
                const QStringView name = xml_.name();
                if (paragraphDepth == 0) {
                    if (depth == 1 && inText && (name == u"p" || name == u"h")) {
                        if (paragraphs++ > 0)
                            text_ += u' ';
                        paragraphDepth = depth;
                    }
                } else if (!inText || name == u"note" || name == u"ruby-text") {
                    skipDepth = depth;
                } else if (name == u"s") {
                    const QStringView count =
                        xml_.attributes().value(TextNs, QLatin1StringView("c"));
                    const std::int64_t blanks = count.isEmpty() ? 1 : odsRepeatCount(count);
                    if (double(blanks) + double(text_.size()) > double(characterLimit_))
                        tooManyCharacters();
                    text_.append(QString(qsizetype(blanks), u' '));
                } else if (name == u"tab" || name == u"line-break") {
                    text_ += u' ';
                }
            } else if (token == Token::EndElement) {
                if (depth == 0)
                    return paragraphs;
                if (depth == skipDepth)
                    skipDepth = 0;
                else if (depth == paragraphDepth)
                    paragraphDepth = 0;
                --depth;
            } else if (token == Token::Characters && paragraphDepth != 0 && skipDepth == 0) {
                text_ += xml_.text();
            }
        }
    }

    const QString& path_;
    XmlPartReader& reader_;
    QXmlStreamReader& xml_;
    std::int64_t characterLimit_;
    OdsRow row_;
    bool inRow_ = false;
    std::int64_t column_ = 0;
    QString text_;
};

// Where the rows of the first table lie in content.xml, for reading them in
// pieces side by side: the namespaces the rows are read in and the byte
// offsets of every place between two rows.
struct TableRows
{
    OdsPrefixes prefixes;
    QByteArray opening;     // a start tag declaring the document's namespaces
    QByteArray betweenRows; // "</table:table-row><table:table-row" in the file's prefix
    qsizetype begin = 0;
    qsizetype end = 0;
};

class OdsReader
{
public:
    OdsReader(DataTable& table, const QString& path, const OdsLimits& limits)
        : path_(path), limits_(limits), zip_(path, limits.inflateBudget), cells_(table)
    {
    }
    OdsReader(DataTable& table, const QByteArray& bytes, const QString& path,
              const OdsLimits& limits)
        : path_(path), limits_(limits), zip_(bytes, path, limits.inflateBudget), cells_(table)
    {
    }

    LoadedCounts read()
    {
        refuseEncrypted();
        const QString content = QStringLiteral("content.xml");
        if (!zip_.contains(content))
            fail(QStringLiteral("The part \"content.xml\" is missing."));
        characterLimit_ = cellCharacterBudget(zip_.statedSize(content));
        cells_.limitCharacters(characterLimit_, path_);
        if (zip_.statedSize(content) >= limits_.piecesFrom &&
            zip_.statedSize(content) <= PiecesUpTo) {
            const QByteArray xml = zip_.open(content).readAll();
            if (std::optional<LoadedCounts> counts = readInPieces(xml))
                return *counts;
        }
        XmlPartReader reader(path_, zip_.open(content));
        if (findFirstTable(reader))
            OdsRowParser(path_, reader, characterLimit_).parse([&](OdsRow& row) { place(row); });
        return cells_.finish();
    }

private:
    // Larger parts are streamed, to spare the memory of holding them whole.
    static constexpr std::int64_t PiecesUpTo = std::int64_t(512) << 20;

    [[noreturn]] void fail(const QString& reason) const { throwWorkbookError(path_, reason); }

    // Moves the reader onto the first table's start tag; false when the
    // spreadsheet has no table, throws when the document is no spreadsheet.
    bool findFirstTable(XmlPartReader& reader,
                        QXmlStreamNamespaceDeclarations* namespaces = nullptr)
    {
        QXmlStreamReader& xml = reader.xml();
        bool spreadsheet = false;
        for (Token token = reader.next(); token != Token::EndDocument; token = reader.next()) {
            if (token != Token::StartElement)
                continue;
            if (namespaces)
                *namespaces += xml.namespaceDeclarations();
            if (xml.name() == u"spreadsheet" && xml.namespaceUri() == OfficeNs)
                spreadsheet = true;
            else if (spreadsheet && xml.name() == u"table" && xml.namespaceUri() == TableNs)
                return true;
        }
        if (!spreadsheet)
            fail(QStringLiteral("It is an OpenDocument file without a spreadsheet."));
        return false;
    }

    // The rows in pieces cut between rows, parsed side by side, then placed
    // in order. Nothing when the document is not in the shape that cutting
    // keeps whole (markup other than elements and text, namespaces declared
    // inside the table, tables inside it, malformed XML): it is then read
    // in one pass, which also reports what is wrong.
    std::optional<LoadedCounts> readInPieces(const QByteArray& xml)
    {
        const std::optional<TableRows> rows = tableRows(xml);
        if (!rows)
            return std::nullopt;
        const std::vector<qsizetype> cuts = cutsBetweenRows(xml, *rows);
        // Where the table ends is known once a piece meets its end tag; the
        // pieces after it are none of the table's.
        enum class Outcome : char
        {
            Rows,
            TableEnds,
            Failed
        };
        const std::size_t count = cuts.size() - 1;
        std::vector<std::vector<OdsRow>> pieces(count);
        std::vector<Outcome> outcomes(count, Outcome::Failed);
        std::atomic<std::size_t> lastPiece = count;
        parallelFor(count, 1, 1, [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end && i <= lastPiece.load(); ++i) {
                const QByteArrayView bytes =
                    QByteArrayView(xml).sliced(cuts[i], cuts[i + 1] - cuts[i]);
                try {
                    if (std::optional<OdsQuickPiece> quick =
                            quickOdsRows(bytes, rows->prefixes, characterLimit_, path_)) {
                        pieces[i] = std::move(quick->rows);
                        outcomes[i] = quick->tableEnds ? Outcome::TableEnds : Outcome::Rows;
                    } else {
                        pieces[i] = xmlPieceRows(bytes, rows->opening);
                        outcomes[i] = Outcome::Rows;
                    }
                } catch (const Error&) {
                    continue; // the table's end in a piece the XML reader read, or a fault
                }
                if (outcomes[i] == Outcome::TableEnds) {
                    std::size_t seen = lastPiece.load();
                    while (i < seen && !lastPiece.compare_exchange_weak(seen, i)) {
                    }
                }
            }
        });
        std::size_t last = 0;
        while (last < count && outcomes[last] == Outcome::Rows)
            ++last;
        if (last == count || outcomes[last] != Outcome::TableEnds)
            return std::nullopt;
        for (std::size_t i = 0; i <= last; ++i)
            for (const OdsRow& row : pieces[i])
                place(row);
        return cells_.finish();
    }

    // A piece's rows read by the XML reader, inside a start tag that
    // declares the document's namespaces.
    std::vector<OdsRow> xmlPieceRows(QByteArrayView bytes, const QByteArray& opening) const
    {
        QByteArray piece;
        piece.reserve(opening.size() + bytes.size() + 8);
        piece += opening;
        piece += bytes;
        piece += "</piece>";
        XmlPartReader reader(path_, QStringLiteral("content.xml"), piece);
        while (reader.next() != Token::StartElement) { // the opening tag
        }
        std::vector<OdsRow> rows;
        OdsRowParser(path_, reader, characterLimit_).parse([&](OdsRow& row) {
            rows.push_back(std::move(row));
        });
        return rows;
    }

    // The first table's rows and the namespaces in scope there; nothing
    // when the document is not in the shape cutting keeps whole.
    std::optional<TableRows> tableRows(const QByteArray& xml)
    {
        // The first pass reads only up to the table's start tag.
        QXmlStreamNamespaceDeclarations namespaces;
        qsizetype tagEnd = -1;
        {
            const qsizetype probe = std::min<qsizetype>(xml.size(), 1 << 20);
            XmlPartReader reader(path_, QStringLiteral("content.xml"), xml.left(probe));
            try {
                if (!findFirstTable(reader, &namespaces))
                    return std::nullopt;
            } catch (const Error&) {
                return std::nullopt;
            }
            // Only where every byte before is ASCII is the reader's offset one of bytes.
            const qint64 offset = reader.xml().characterOffset();
            if (offset > probe)
                return std::nullopt;
            for (qsizetype i = 0; i < offset; ++i)
                if (static_cast<unsigned char>(xml[i]) >= 0x80)
                    return std::nullopt;
            tagEnd = qsizetype(offset);
        }
        const QByteArrayView all(xml);
        if (tagEnd <= 0 || all[tagEnd - 1] != '>' || all[tagEnd - 2] == '/')
            return std::nullopt;
        QString tablePrefix;
        for (const QXmlStreamNamespaceDeclaration& declaration : namespaces)
            if (declaration.namespaceUri() == TableNs)
                tablePrefix = declaration.prefix().toString();
        if (tablePrefix.isEmpty())
            return std::nullopt;
        TableRows table;
        table.opening = "<piece";
        QHash<QString, QString> byPrefix; // the innermost declaration of each prefix
        for (const QXmlStreamNamespaceDeclaration& declaration : namespaces)
            byPrefix.insert(declaration.prefix().toString(), declaration.namespaceUri().toString());
        table.prefixes.insert("xml", OdsNamespace::Other);
        for (auto at = byPrefix.cbegin(); at != byPrefix.cend(); ++at) {
            const QString& uri = at.value();
            table.prefixes.insert(at.key().toUtf8(), uri == TableNs     ? OdsNamespace::Table
                                                     : uri == OfficeNs  ? OdsNamespace::Office
                                                     : uri == TextNs    ? OdsNamespace::Text
                                                     : uri == CalcExtNs ? OdsNamespace::CalcExt
                                                                        : OdsNamespace::Other);
            table.opening +=
                at.key().isEmpty() ? QByteArray(" xmlns") : " xmlns:" + at.key().toUtf8();
            table.opening += "=\"" + at.value().toHtmlEscaped().toUtf8() + '"';
        }
        table.opening += '>';
        const QByteArray row = tablePrefix.toUtf8() + ":table-row";
        table.betweenRows = "</" + row + "><" + row;
        table.begin = tagEnd;
        table.end = xml.size();
        return table;
    }

    // The piece boundaries: the table's rows cut after a row's end tag that
    // the next row's start tag follows, into a few pieces per thread.
    std::vector<qsizetype> cutsBetweenRows(const QByteArray& xml, const TableRows& rows) const
    {
        std::vector<qsizetype> cuts{rows.begin};
        const qsizetype pieces = qsizetype(parallelThreads()) * 2;
        const qsizetype step = std::max<qsizetype>((rows.end - rows.begin) / pieces,
                                                   std::max<qsizetype>(limits_.pieceBytes, 1));
        const QByteArrayView all(xml);
        const qsizetype endTag = rows.betweenRows.indexOf('>') + 1;
        for (qsizetype at = rows.begin + step; at < rows.end; at += step) {
            qsizetype found = all.indexOf(rows.betweenRows, at);
            while (found >= 0) {
                const qsizetype after = found + rows.betweenRows.size();
                if (after >= rows.end) {
                    found = -1;
                    break;
                }
                if (all[after] == ' ' || all[after] == '>')
                    break;
                found = all.indexOf(rows.betweenRows, after);
            }
            if (found < 0)
                break;
            at = found + endTag;
            cuts.push_back(at);
        }
        cuts.push_back(rows.end);
        return cuts;
    }

    // An encrypted document keeps its parts as ciphertext and says so in
    // its manifest; without this the user would read of damaged XML.
    void refuseEncrypted()
    {
        const QString manifest = QStringLiteral("META-INF/manifest.xml");
        if (!zip_.contains(manifest))
            return;
        bool encrypted = false;
        try {
            XmlPartReader reader(path_, zip_.open(manifest));
            QXmlStreamReader& xml = reader.xml();
            for (Token token = reader.next(); token != Token::EndDocument && !encrypted;
                 token = reader.next())
                encrypted = token == Token::StartElement && xml.name() == u"encryption-data" &&
                            xml.namespaceUri() == ManifestNs;
        } catch (const Error&) {
            // A damaged manifest says nothing of the cells: content.xml is read all the same.
        }
        if (encrypted)
            fail(QStringLiteral("It is encrypted: save it without a password and open it again."));
    }

    // Writes a row where the rows before it end.
    void place(const OdsRow& row)
    {
        const std::int64_t first = row_;
        row_ = std::min(row_ + row.repeat, OdsFarBeyond);
        if (!row.runs.empty()) {
            if (row_ > DataTable::SheetRows)
                fail(QStringLiteral("The row %1 lies beyond 1048576 rows.")
                         .arg(std::max(first + 1, DataTable::SheetRows + 1)));
            // A repeated row writes its values again on every row.
            double characters = 0;
            for (const OdsCellRun& run : row.runs)
                characters += double(run.text.size()) * double(run.repeat);
            if (!cells_.canHold(characters * double(row.repeat)))
                cells_.refuseCharacters();
            for (std::int64_t r = first; r < row_; ++r) {
                for (const OdsCellRun& run : row.runs)
                    for (std::int64_t c = run.column; c < run.column + run.repeat; ++c)
                        cells_.set(c, r, run.text);
                if (row.styledColumn >= 0)
                    cells_.touch(row.styledColumn, r);
            }
        } else if (row.styledColumn >= 0 && row.repeat == 1) {
            // A formatted empty cell counts where it stands alone.
            cells_.touch(row.styledColumn, first);
        }
    }

    QString path_;
    OdsLimits limits_;
    ZipArchive zip_;
    SheetCells cells_;
    std::int64_t characterLimit_ = 0;
    std::int64_t row_ = 0; // where the next row lands
};

} // namespace

LoadedCounts readOds(DataTable& table, const QString& path, const OdsLimits& limits)
{
    return OdsReader(table, path, limits).read();
}

LoadedCounts readOdsBytes(DataTable& table, const QByteArray& file, const QString& path,
                          const OdsLimits& limits)
{
    return OdsReader(table, file, path, limits).read();
}

bool isOpenDocument(const ZipArchive& zip)
{
    if (zip.contains(QStringLiteral("[Content_Types].xml")))
        return false;
    return zip.contains(QStringLiteral("content.xml")) || zip.contains(QStringLiteral("mimetype"));
}

} // namespace korvant
