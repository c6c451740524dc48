// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/XlsxWriter.h"

#include "platform/core/AtomicSave.h"
#include "platform/core/FileName.h"
#include "platform/core/NamedFile.h"
#include "platform/core/NumberFormat.h"
#include "table/DataTable.h"
#include "table/WorkbookExport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <zip.h>

namespace korvant {

namespace {

// Stands in front of every XML part. The constants below leave it out, and withHead() puts the two
// together.
constexpr std::string_view XmlHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Names the type of each part in the package. The part names have to agree with those in
// writePackage(): a part added there needs its entry here, or a reader will not know what it is.
constexpr std::string_view ContentTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" "
    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "<Override PartName=\"/docProps/app.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
    "</Types>";

// The targets are relative to the root of the package, and lead a reader to the workbook and the
// two property parts.
constexpr std::string_view PackageRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
    "core-properties\" Target=\"docProps/core.xml\"/>"
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "extended-properties\" Target=\"docProps/app.xml\"/>"
    "</Relationships>";

constexpr std::string_view AppProperties =
    "<Properties "
    "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
    "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
    "<Application>KORVANT</Application></Properties>";

// The targets are relative to the folder xl. "rId1" is the id that workbookXml() gives its only
// sheet, so the two must change together.
constexpr std::string_view WorkbookRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "</Relationships>";

// The one cell format every spreadsheet program expects to find.
constexpr std::string_view Styles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/>"
    "</font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "</cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
    "xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
    "</cellStyles></styleSheet>";

// SheetName goes into the attribute unescaped, so it must not hold characters that XML reserves,
// such as & or a quote.
std::string workbookXml()
{
    std::string xml(XmlHead);
    xml += "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<bookViews><workbookView/></bookViews><sheets><sheet name=\"";
    xml += SheetName.toUtf8().toStdString();
    xml += "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    return xml;
}

std::string corePropertiesXml()
{
    // Taken once, so that the created and modified times are equal. A UTC time in this Qt format
    // ends in "Z", as the W3CDTF type asks for.
    const std::string now =
        QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1().toStdString();
    std::string xml(XmlHead);
    xml += "<cp:coreProperties "
           "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
           now + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now +
           "</dcterms:modified></cp:coreProperties>";
    return xml;
}

std::string withHead(std::string_view body)
{
    std::string xml(XmlHead);
    xml += body;
    return xml;
}

// "A", "B", ... "XFD" for columns from 0.
std::string columnName(std::int64_t column)
{
    std::string name;
    // Base 26 without a zero digit, which is why 1 is taken off before each division. Column 27
    // starts with n = 28: 27 % 26 = 1 gives "B", then n = 27 / 26 = 1 gives "A", so the name is
    // "AB".
    for (std::int64_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), char('A' + (n - 1) % 26));
    return name;
}

void appendInteger(std::string& out, std::int64_t value)
{
    // Room for any 64-bit value, which takes 20 characters at most with its sign, so the
    // conversion cannot fail.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// Always four digits in upper case, so the code must fit in 16 bits. Code 1 becomes _x0001_ and an
// underscore becomes _x005F_.
void appendHexEscape(std::string& out, unsigned code)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    const char escape[] = {'_',
                           'x',
                           Hex[(code >> 12) & 0xF],
                           Hex[(code >> 8) & 0xF],
                           Hex[(code >> 4) & 0xF],
                           Hex[code & 0xF],
                           '_'};
    out.append(escape, sizeof escape);
}

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// "_xHHHH_" in a text would read back as the character it names, so its
// underscore is escaped itself.
bool startsHexEscape(QStringView text, qsizetype i)
{
    // The caller has already seen the underscore at i. The whole pattern takes seven units, so the
    // last one, at i + 6, must still lie within the text. The x counts only in lower case, the
    // digits in either.
    if (i + 6 >= text.size() || text[i + 1] != u'x' || text[i + 6] != u'_')
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k)
        if (!isHexDigit(text[k].unicode()))
            return false;
    return true;
}

// UTF-8 element content. Characters XML 1.0 does not allow (most controls,
// U+FFFE, U+FFFF, lone surrogates) become _xHHHH_ as spreadsheet programs
// write them; a carriage return is a character reference, since parsers
// turn a literal one into a line feed.
void appendEscaped(std::string& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            switch (u) {
            case u'&':
                out += "&amp;";
                break;
            case u'<':
                out += "&lt;";
                break;
            case u'>':
                out += "&gt;";
                break;
            case u'\r':
                out += "&#13;";
                break;
            case u'\t':
            case u'\n':
                out += char(u);
                break;
            case u'_':
                // The text "_x0041_" is written as "_x005F_x0041_", which reads back as it was and
                // not as "A". An underscore that starts no such pattern stays as it is.
                if (startsHexEscape(text, i))
                    appendHexEscape(out, u);
                else
                    out += '_';
                break;
            default:
                if (u < 0x20)
                    appendHexEscape(out, u);
                else
                    out += char(u);
            }
        } else if (u < 0x800) {
            // Two bytes, with the upper bits in the first and the lower six in the second: U+00E9
            // becomes C3 A9.
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            const char32_t code = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            // The pair is written as one character of four bytes, so its second half is stepped
            // over here. Otherwise the loop would meet it again as a lone surrogate and escape it.
            ++i;
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else if (QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF) {
            // Only surrogates without a partner get here, as the branch above has taken the pairs.
            appendHexEscape(out, u);
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
}

// The first and last row and column that hold a text; none for an empty table.
struct UsedRange
{
    // Rows and columns count from 0 and both ends are included, so -1 can stand for "none". The
    // four are set together, which lets empty() look at one of them.
    std::int64_t firstRow = -1, lastRow = -1, firstColumn = -1, lastColumn = -1;
    bool empty() const { return lastRow < 0; }
};

UsedRange usedRange(const DataTable& table)
{
    UsedRange range;
    for (std::int64_t c = 0; c < table.columnCount(); ++c) {
        // A column may store fewer rows than the table has; the rest of it is empty and need not
        // be visited.
        const std::int64_t rows = std::min(table.storedRows(c), table.rowCount());
        for (std::int64_t r = 0; r < rows; ++r) {
            if (table.cellView(c, r).isEmpty())
                continue;
            if (range.empty()) {
                range = {r, r, c, c};
                continue;
            }
            range.firstRow = std::min(range.firstRow, r);
            range.lastRow = std::max(range.lastRow, r);
            // Columns are visited in rising order, so the current one is always the last so far,
            // and the first column is settled by the first text found. Rows start again with each
            // column and need the comparison. Texts in C2 and D1 give C1:D2.
            range.lastColumn = c;
        }
    }
    return range;
}

// Produces the worksheet part row by row, a chunk at a time, so the sheet
// never has to be held whole.
class SheetXml
{
public:
    // The range, the column names and the stored row counts are worked out once here, so the table
    // must stay alive and unchanged until the sheet is written.
    explicit SheetXml(const DataTable& table) : table_(table), range_(usedRange(table))
    {
        // Names start at column A even if the first columns are empty, so that a column's number
        // is its index in both lists. The empty columns cost nothing in the file, since cells
        // without a text are not written.
        const std::int64_t columns = range_.empty() ? 0 : range_.lastColumn + 1;
        for (std::int64_t c = 0; c < columns; ++c) {
            names_.push_back(columnName(c));
            storedRows_.push_back(std::min(table.storedRows(c), table.rowCount()));
        }
        row_ = range_.empty() ? 0 : range_.firstRow;
    }

    bool failed() const { return failed_; }
    // The rows up to the last one that holds a text.
    std::int64_t usedRows() const { return range_.lastRow + 1; }
    // Why the sheet could not be written, once failed().
    QString failure() const
    {
        return QStringLiteral("The cell %1 holds more than %2 characters.")
            .arg(QString::fromStdString(failedCell_))
            .arg(MaxCellTextLength);
    }

    // Appends about `size` bytes to `out`; false once everything is written
    // (or a cell could not be).
    bool next(std::string& out, std::size_t size)
    {
        // The head goes into the same chunk as the first rows, so no call returns true with
        // nothing added.
        if (state_ == State::Head) {
            appendHead(out);
            state_ = State::Rows;
        }
        if (state_ == State::Rows) {
            // The size is checked between rows, never within one, so a chunk can run over it by
            // the length of one row.
            while (out.size() < size && !range_.empty() && row_ <= range_.lastRow) {
                if (!appendRow(out, row_)) {
                    // The output now ends in the middle of a row and must not be used. The caller
                    // tells this case from a normal end by failed(), since next() returns false in
                    // both.
                    failed_ = true;
                    state_ = State::Done;
                    return false;
                }
                ++row_;
            }
            // The closing tags follow in the same call as the last row. That call still returns
            // true so that its text gets written, and only the next one returns false. An empty
            // table passes through here at once and gives a sheet without rows.
            if (range_.empty() || row_ > range_.lastRow) {
                out += "</sheetData></worksheet>";
                state_ = State::Done;
            }
            return true;
        }
        return false;
    }

private:
    enum class State
    {
        Head,
        Rows,
        Done
    };

    void appendHead(std::string& out) const
    {
        out += XmlHead;
        out += "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<dimension ref=\"";
        if (range_.empty()) {
            out += "A1";
        } else {
            // Cell references count rows from 1. A range of one cell is written as "B3", a larger
            // one as "B3:D9".
            out += names_[std::size_t(range_.firstColumn)];
            appendInteger(out, range_.firstRow + 1);
            if (range_.firstRow != range_.lastRow || range_.firstColumn != range_.lastColumn) {
                out += ':';
                out += names_[std::size_t(range_.lastColumn)];
                appendInteger(out, range_.lastRow + 1);
            }
        }
        out += "\"/><sheetData>";
    }

    bool appendRow(std::string& out, std::int64_t r)
    {
        char number[32];
        const auto rowEnd = std::to_chars(number, number + sizeof number, r + 1).ptr;
        // A view of the digits in the local array, used for the row and again in the reference of
        // each of its cells.
        const std::string_view rowDigits(number, std::size_t(rowEnd - number));
        bool opened = false;
        for (std::size_t c = 0; c < names_.size(); ++c) {
            // Rows past the end of a column's stored cells must not be asked of the table.
            if (r >= storedRows_[c])
                continue;
            const CellText cell = table_.cellView(std::int64_t(c), r);
            if (cell.isEmpty())
                continue;
            // Holds the text as UTF-16 for the view below, so it has to live as long as that view
            // is in use.
            const Utf16Cell wide(cell);
            const QStringView text = wide.view();
            // The row element is opened at the first cell with a text, so a row without any leaves
            // no trace in the file.
            if (!opened) {
                out += "<row r=\"";
                out += rowDigits;
                out += "\">";
                opened = true;
            }
            out += "<c r=\"";
            out += names_[c];
            out += rowDigits;
            // The table holds texts; one that reads as a number is written as a number cell, so
            // that it can be calculated with. Infinities and NaN have no form as a number in the
            // file and go out as text.
            const std::optional<double> value = tryStrToFloat(text);
            if (value && std::isfinite(*value)) {
                // Shortest text that reads back as the same double, always
                // with a point; whole numbers in plain digits, not as 1e+05.
                char digits[32];
                // 100000 is written as "100000", where the shortest form would be "1e+05". Below
                // 1e15 a whole number has 15 digits at most, so both forms fit in the array.
                const bool whole = std::abs(*value) < 1e15 && std::trunc(*value) == *value;
                const auto end = whole ? std::to_chars(digits, digits + sizeof digits, *value,
                                                       std::chars_format::fixed)
                                             .ptr
                                       : std::to_chars(digits, digits + sizeof digits, *value).ptr;
                out += "\"><v>";
                out.append(digits, end);
                out += "</v></c>";
            } else {
                // Counts UTF-16 units before escaping, so the longer escaped form does not use up
                // the limit. Numbers do not come this way and are not checked.
                if (text.size() > MaxCellTextLength) {
                    failedCell_ = names_[c] + std::string(rowDigits);
                    return false;
                }
                // The text stands in the cell itself, which spares a shared strings part that
                // would have to be gathered first. Without the space attribute a reader may drop
                // blanks at either end.
                out += "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">";
                appendEscaped(out, text);
                out += "</t></is></c>";
            }
        }
        if (opened)
            out += "</row>";
        return true;
    }

    const DataTable& table_;
    const UsedRange range_;
    std::vector<std::string> names_;
    std::vector<std::int64_t> storedRows_;
    std::int64_t row_ = 0;
    State state_ = State::Head;
    bool failed_ = false;
    std::string failedCell_;
};

constexpr std::size_t ChunkSize = 1 << 20;

// All of it or an error: a short write (a full disk) sets none by itself.
bool writeAll(QFile& file, const char* data, qint64 size)
{
    // The write may take only part of the data, so it goes on from where the last one stopped. A
    // write that takes nothing counts as failure, as the loop would otherwise not end.
    for (qint64 done = 0; done < size;) {
        const qint64 put = file.write(data + done, size - done);
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

// The worksheet part into a file, a chunk at a time.
void writeSheetFile(const DataTable& table, const QString& fileName, const AtomicSave& save)
{
    NamedFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        save.fail(file.errorString());
    // Building the sheet already finds the used range, so a table with too many rows is refused
    // before any of it is written. Empty rows at its end do not count.
    SheetXml sheet(table);
    if (sheet.usedRows() > DataTable::SheetRows)
        save.fail(QStringLiteral("The table uses %1 rows; an .xlsx worksheet holds %2.")
                      .arg(sheet.usedRows())
                      .arg(DataTable::SheetRows));
    std::string chunk;
    // The extra room is for the row that carries a chunk past its size. Clearing the string keeps
    // its memory, so later chunks rarely need a new allocation.
    chunk.reserve(ChunkSize + 64 * 1024);
    while (sheet.next(chunk, ChunkSize)) {
        if (!writeAll(file, chunk.data(), qint64(chunk.size())))
            save.fail(file.errorString());
        chunk.clear();
    }
    // Has to be asked after the loop, which ends in the same way for a finished sheet and for one
    // that broke off at a cell.
    if (sheet.failed())
        save.fail(sheet.failure());
    // Data may still be buffered in the file object. libzip opens the file by its name later, so
    // all of it must have left the buffer, and a failure to write it has to show here.
    if (!file.flush())
        save.fail(file.errorString());
}

// Drops an archive that was not closed, without writing it, when an error leaves writePackage()
// early.
struct ZipDiscard
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

bool addPart(zip_t* archive, const char* name, zip_source_t* source, zip_int32_t level)
{
    // The calls that make a source return null on failure and leave the reason in the archive,
    // where writePackage() picks it up.
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The archive takes over the source only when adding succeeds. After a failure it still
        // belongs to the caller, and after success it must not be freed here.
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE,
                                    zip_uint32_t(level)) == 0;
}

bool addText(zip_t* archive, const char* name, const std::string& text)
{
    // The final 0 tells libzip not to free the buffer. It does not copy it either, and reads the
    // text only when the archive is closed.
    return addPart(archive, name, zip_source_buffer(archive, text.data(), text.size(), 0), 6);
}

// The system's reason where libzip has one, else libzip's own text.
QString zipReason(zip_error_t* error)
{
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return systemReason(zip_error_code_system(error));
    return QString::fromUtf8(zip_error_strerror(error));
}

// The package into the save's file; libzip writes it beside that and
// renames it there on closing.
void writePackage(const DataTable& table, AtomicSave& save)
{
    // The sheet is written to a scratch file first, so that libzip can compress it from disk. Its
    // size in memory thus stays at about one chunk, however large the table is.
    const QString sheetFile = save.scratchFileName();
    writeSheetFile(table, sheetFile, save);
    const QByteArray sheetName = fileNameBytes(sheetFile);
    const QByteArray fileName = fileNameBytes(save.fileName());

    int code = 0;
    std::unique_ptr<zip_t, ZipDiscard> archive(
        zip_open(fileName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive) {
        // Without an archive there is nothing to ask for the error, so one is built from the code.
        // The reason is copied out before the error is released, as its text belongs to it.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString reason = zipReason(&error);
        zip_error_fini(&error);
        save.fail(reason);
    }
    // The buffers must live until the archive is closed.
    const std::string contentTypes = withHead(ContentTypes);
    const std::string packageRelationships = withHead(PackageRelationships);
    const std::string app = withHead(AppProperties);
    const std::string core = corePropertiesXml();
    const std::string workbook = workbookXml();
    const std::string workbookRelationships = withHead(WorkbookRelationships);
    const std::string styles = withHead(Styles);
    zip_t* const za = archive.get();
    // The chain stops at the first part that fails, so the archive's error is still the one of
    // that part when the reason is asked for below.
    const bool added =
        addText(za, "[Content_Types].xml", contentTypes) &&
        addText(za, "_rels/.rels", packageRelationships) && addText(za, "docProps/app.xml", app) &&
        addText(za, "docProps/core.xml", core) && addText(za, "xl/workbook.xml", workbook) &&
        addText(za, "xl/_rels/workbook.xml.rels", workbookRelationships) &&
        addText(za, "xl/styles.xml", styles) &&
        // The sheet is most of the file: the fastest deflate level.
        addPart(za, "xl/worksheets/sheet1.xml", zip_source_file(za, sheetName.constData(), 0, -1),
                1);
    // Closing does the real work: it reads the sources, compresses them and writes the file, so
    // most write errors appear here. If it fails the archive stays open, which keeps its error
    // readable and leaves the freeing to the deleter.
    if (!added || zip_close(za) != 0)
        save.fail(zipReason(zip_get_error(za)));
    archive.release(); // closed, and so freed
}

} // namespace

void writeXlsx(const DataTable& table, const QString& path)
{
    AtomicSave save(path);
    // The save is committed only after the package is complete and closed. The scratch file and
    // the target name both come from this one object, so it has to outlive the writing.
    writePackage(table, save);
    save.commit();
}

} // namespace korvant
