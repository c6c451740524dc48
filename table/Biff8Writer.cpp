// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/Biff8Writer.h"

#include "platform/core/AtomicSave.h"
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "table/CellReference.h"
#include "table/CompoundFileWriter.h"
#include "table/DataTable.h"
#include "table/WorkbookExport.h"

#include <QHash>
#include <QIODevice>
#include <QtEndian>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvant {

namespace {

// Writes a table as an .xls file in two passes over its cells. The first checks that everything
// fits and gathers the distinct texts with their indexes; the second writes each filled cell as a
// number, or as a label that holds an index into those texts. The globals with the string table go
// out between the passes, so the texts must all be known by then. Sheet records follow in chunks,
// and finishing the compound file comes last.
constexpr std::int64_t MaxRows = 65536;
constexpr std::int64_t MaxColumns = 256;
constexpr qsizetype MaxRecordData = 8224;
constexpr std::uint16_t CellFormat = 15; // the first cell format after the 15 style formats

enum Record : std::uint16_t
{
    Eof = 0x000A,
    Continue = 0x003C,
    Codepage = 0x0042,
    Window1 = 0x003D,
    Font = 0x0031,
    ExtendedFormat = 0x00E0,
    Style = 0x0293,
    BoundSheet = 0x0085,
    Sst = 0x00FC,
    ExtSst = 0x00FF,
    Bof = 0x0809,
    Dimensions = 0x0200,
    Number = 0x0203,
    LabelSst = 0x00FD,
    Window2 = 0x023E,
};

// Little-endian record bodies.
class Bytes
{
public:
    Bytes& u8(std::uint8_t v)
    {
        data_.append(char(v));
        return *this;
    }
    Bytes& u16(std::uint16_t v)
    {
        char b[2];
        qToLittleEndian(v, b);
        data_.append(b, 2);
        return *this;
    }
    Bytes& u32(std::uint32_t v)
    {
        char b[4];
        qToLittleEndian(v, b);
        data_.append(b, 4);
        return *this;
    }
    Bytes& f64(double v)
    {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        return u32(std::uint32_t(bits)).u32(std::uint32_t(bits >> 32));
    }
    Bytes& raw(const QByteArray& bytes)
    {
        data_.append(bytes);
        return *this;
    }
    const QByteArray& data() const { return data_; }
    qsizetype size() const { return data_.size(); }
    void clear() { data_.clear(); }

private:
    QByteArray data_;
};

// Frames a body with its type and its length. The length field has 16 bits and is not checked
// here, so callers must keep the body within MaxRecordData; the string table does this by
// splitting.
void record(QByteArray& out, std::uint16_t type, const QByteArray& body)
{
    Bytes header;
    header.u16(type).u16(std::uint16_t(body.size()));
    out += header.data();
    out += body;
}

// Tells whether one byte per character is enough: a text with é (0xE9) is narrow, while a single
// Cyrillic К (0x041A) makes the whole text wide.
bool isNarrow(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

void appendChars(Bytes& out, QStringView text, bool narrow)
{
    for (const QChar c : text) {
        if (narrow)
            out.u8(std::uint8_t(c.unicode()));
        else
            out.u16(c.unicode());
    }
}

// The kind tells the two substreams apart: 0x0005 opens the workbook globals and 0x0010 the
// worksheet.
QByteArray bof(std::uint16_t kind)
{
    Bytes b;
    b.u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06);
    return b.data();
}

// The shared string table in SST and CONTINUE records of at most 8224
// bytes; a string that does not fit goes on in the next record, which starts
// again with its option byte. EXTSST records where every bucket of strings
// starts, for readers that seek.
void appendStringTable(QByteArray& globals, const std::vector<QString>& strings,
                       std::uint32_t total)
{
    // Keeps the number of buckets at 128 or fewer. For 1000 strings, 1000 / 128 + 1 gives 8
    // strings a bucket and 125 buckets; for 2000 strings it gives 16, again 125 buckets.
    const std::uint32_t bucketSize =
        std::max<std::uint32_t>(8, std::uint32_t(strings.size() / 128 + 1));
    Bytes buckets;
    buckets.u16(std::uint16_t(bucketSize));

    std::uint16_t type = Sst;
    Bytes current;
    current.u32(total).u32(std::uint32_t(strings.size()));
    // Ends the record being built. The first one goes out as SST, and the switch of type makes
    // each later one a CONTINUE.
    auto flush = [&] {
        record(globals, type, current.data());
        current.clear();
        type = Continue;
    };
    for (size_t i = 0; i < strings.size(); ++i) {
        const QString& text = strings[i];
        const bool narrow = isNarrow(text);
        const qsizetype charSize = narrow ? 1 : 2;
        // The 3 bytes of count and option must share a record with at least the first character,
        // so the string starts in a new record when that much room is not left.
        if (current.size() + 3 + charSize > MaxRecordData)
            flush();
        if (i % bucketSize == 0) {
            // Both positions count the 4-byte header of the record still being built: one from the
            // start of the stream, one from the start of the record. The first string gives 4 + 8
            // = 12 for the latter. This must come after the flush above, which changes both.
            buckets.u32(std::uint32_t(globals.size() + 4 + current.size()));
            buckets.u16(std::uint16_t(4 + current.size())).u16(0);
        }
        current.u16(std::uint16_t(text.size())).u8(narrow ? 0 : 1);
        qsizetype done = 0;
        for (;;) {
            // The division drops an odd byte, so a 16-bit character is never split between
            // records: 7 free bytes take 3 wide characters and leave one byte unused.
            const qsizetype fits = (MaxRecordData - current.size()) / charSize;
            const qsizetype count = std::min(fits, text.size() - done);
            appendChars(current, QStringView(text).sliced(done, count), narrow);
            done += count;
            // Tested before the flush, so a string that ends exactly at the limit opens no
            // continuation of its own.
            if (done == text.size())
                break;
            flush();
            current.u8(narrow ? 0 : 1);
        }
    }
    // With no strings at all this still writes an SST record, holding just the two zero counts.
    flush();
    record(globals, ExtSst, buckets.data());
}

// What the first pass hands to the writer. The index gives each text its position in strings,
// which is the number a label cell stores. Repeats count in stringCells only: the cells a, b, a
// give 3 cells and 2 strings. The last row and column stay -1 when every cell is empty.
struct SheetScan
{
    std::vector<QString> strings;
    QHash<QString, std::uint32_t> index;
    std::uint32_t stringCells = 0;
    std::int64_t lastRow = -1;
    std::int64_t lastColumn = -1;
};

// Why the table does not fit the format, or nothing when it does.
std::optional<QString> scan(const DataTable& table, SheetScan& out)
{
    for (std::int64_t r = 0; r < table.rowCount(); ++r) {
        for (std::int64_t c = 0; c < table.columnCount(); ++c) {
            const QString text = table.cell(c, r);
            if (text.isEmpty())
                continue;
            // Only filled cells are held to the limits, so empty rows or columns beyond them do
            // not refuse the table. Positions start at 0, which makes row 65535 the last one
            // allowed.
            if (r >= MaxRows || c >= MaxColumns)
                return QStringLiteral("The cell %1 lies beyond the %2 rows and %3 columns of an "
                                      ".xls worksheet.")
                    .arg(formatCellReference({c, r}))
                    .arg(MaxRows)
                    .arg(MaxColumns);
            out.lastRow = std::max(out.lastRow, r);
            out.lastColumn = std::max(out.lastColumn, c);
            // A number is stored as a double, so it needs neither a place in the string table nor
            // the length check.
            if (tryStrToFloat(text))
                continue;
            if (text.size() > MaxCellTextLength)
                return QStringLiteral("The cell %1 holds more than %2 characters.")
                    .arg(formatCellReference({c, r}))
                    .arg(MaxCellTextLength);
            ++out.stringCells;
            if (!out.index.contains(text)) {
                out.index.insert(text, std::uint32_t(out.strings.size()));
                out.strings.push_back(text);
            }
        }
    }
    return std::nullopt;
}

// The sheet's offset equals the size of these globals, which is unknown until they are complete. A
// zero is written in its place, and sheetOffsetAt tells the caller where to put the real value.
QByteArray globalsSubstream(const SheetScan& sheet, std::uint32_t& sheetOffsetAt)
{
    QByteArray out;
    record(out, Bof, bof(0x0005));
    record(out, Codepage, Bytes().u16(1200).data()); // UTF-16
    record(out, Window1,
           Bytes()
               .u16(0x01E0)
               .u16(0x005A)
               .u16(0x3FCF)
               .u16(0x2A4E)
               .u16(0x0038)
               .u16(0)
               .u16(0)
               .u16(1)
               .u16(0x0258)
               .data());
    Bytes font;
    font.u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(1).u8(0);
    font.u8(5).u8(0).raw("Arial");
    for (int i = 0; i < 5; ++i) // font 4 does not exist: readers skip it
        record(out, Font, font.data());
    Bytes styleFormat;
    styleFormat.u16(0).u16(0).u16(0xFFF5).u8(0x20).u8(0).u8(0).u8(0xF4).u32(0).u32(0).u16(0x20C0);
    // These take the indexes 0 to 14, so the cell format written next gets index 15, the one
    // CellFormat names. Adding or removing a format here would shift it.
    for (int i = 0; i < 15; ++i)
        record(out, ExtendedFormat, styleFormat.data());
    Bytes cellFormat;
    cellFormat.u16(0).u16(0).u16(0x0001).u8(0x20).u8(0).u8(0).u8(0xF8).u32(0).u32(0).u16(0x20C0);
    record(out, ExtendedFormat, cellFormat.data());
    record(out, Style, Bytes().u16(0x8000).u8(0).u8(0xFF).data()); // built-in Normal

    Bytes boundSheet;
    const QString name = SheetName.toString();
    // The length counts characters, not bytes. The final 1 announces 16-bit characters, so the
    // name is appended wide even if it would fit in bytes.
    boundSheet.u32(0).u8(0).u8(0).u8(std::uint8_t(name.size())).u8(1);
    appendChars(boundSheet, name, false);
    // The 4 steps over the record header to the offset field, which opens the body.
    sheetOffsetAt = std::uint32_t(out.size() + 4);
    record(out, BoundSheet, boundSheet.data());

    appendStringTable(out, sheet.strings, sheet.stringCells);
    record(out, Eof, QByteArray());
    return out;
}

bool writeWorkbook(const DataTable& table, const SheetScan& sheet, QIODevice& file)
{
    std::uint32_t sheetOffsetAt = 0;
    QByteArray globals = globalsSubstream(sheet, sheetOffsetAt);
    // The sheet is appended directly behind the globals, so their size is where its BOF lies. The
    // patch must precede the append below, which hands the bytes on.
    qToLittleEndian(std::uint32_t(globals.size()), globals.data() + sheetOffsetAt);

    CompoundFileWriter compound(file);
    if (!compound.append(globals))
        return false;

    QByteArray out;
    record(out, Bof, bof(0x0010));
    // The ends are one past the last filled cell: row 9 and column 2 give 10 and 3, and an empty
    // table gives 0 and 0.
    record(out, Dimensions,
           Bytes()
               .u32(0)
               .u32(std::uint32_t(sheet.lastRow + 1))
               .u16(0)
               .u16(std::uint16_t(sheet.lastColumn + 1))
               .u16(0)
               .data());
    for (std::int64_t r = 0; r <= sheet.lastRow; ++r) {
        for (std::int64_t c = 0; c <= sheet.lastColumn; ++c) {
            const QString text = table.cell(c, r);
            if (text.isEmpty())
                continue;
            Bytes cell;
            cell.u16(std::uint16_t(r)).u16(std::uint16_t(c)).u16(CellFormat);
            if (const std::optional<double> number = tryStrToFloat(text)) {
                record(out, Number, cell.f64(*number).data());
            } else {
                // The text was stored by scan, which uses the same number test. If the two tests
                // differed, value() would quietly return 0 and the cell would show the first
                // string.
                record(out, LabelSst, cell.u32(sheet.index.value(text)).data());
            }
        }
        // Passes the records on in pieces of about a megabyte, so this buffer does not grow with
        // the table. The size is looked at after each row, so a piece may exceed the mark by up to
        // one row.
        if (out.size() > (1 << 20)) {
            if (!compound.append(out))
                return false;
            out.clear();
        }
    }
    record(out, Window2,
           Bytes().u16(0x06B6).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u16(0).u16(0).data());
    record(out, Eof, QByteArray());
    return compound.append(out) && compound.finish(QStringLiteral("Workbook"));
}

} // namespace

void writeBiff8(const DataTable& table, const QString& path)
{
    SheetScan sheet;
    // Done before the save is begun, so a table that does not fit throws without a save to undo.
    if (const std::optional<QString> misfit = scan(table, sheet))
        throw FileError::cannotCreate(path, *misfit);
    AtomicSave save(path);
    // The compound file's header is written last, at the start.
    QIODevice& device = save.seekableDevice();
    if (!writeWorkbook(table, sheet, device))
        save.fail(device.errorString());
    save.commit();
}

} // namespace korvant
