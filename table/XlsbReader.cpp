// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/XlsbReader.h"

#include "platform/core/NumberFormat.h"
#include "table/BiffWorkbook.h"
#include "table/DataTable.h"
#include "table/PackageParts.h"
#include "table/SheetCells.h"
#include "table/WorkbookDates.h"
#include "table/WorkbookError.h"
#include "table/ZipArchive.h"

#include <QHash>
#include <QStringList>
#include <QtEndian>
#include <array>
#include <cstring>
#include <vector>

namespace korvant {

namespace {

// The record types read; every other record is passed over.
enum RecordType : std::uint32_t
{
    // The numbers are the record types as they stand in the file, so they are fixed. Cell records
    // with a column and a style in front fill 1 to 11, and readSheet relies on that order when it
    // passes over each type above FormulaError except CellRichString.
    RowHeader = 0,
    CellBlank = 1,
    CellRk = 2,
    CellError = 3,
    CellBool = 4,
    CellReal = 5,
    CellString = 6,
    CellSharedString = 7,
    FormulaString = 8,
    FormulaNumber = 9,
    FormulaBool = 10,
    FormulaError = 11,
    SharedStringItem = 19,
    NumberFormat = 44,
    CellFormat = 47,
    CellRichString = 62,
    SheetDataBegin = 145,
    SheetDataEnd = 146,
    WorkbookProperties = 153,
    SheetBundle = 156,
    CellFormatsBegin = 617,
    CellFormatsEnd = 618
};

// A record too short for what it holds.
struct ShortRecord
{
};

// Reads the fields of one record, little-endian, checked against its end.
class Fields
{
public:
    // Only a view is held, so a Fields is good for as long as the bytes behind it stay where they
    // are. For a record that means until the stream's next call.
    explicit Fields(QByteArrayView data) : data_(data) {}

    // Each read moves the position on, so the order of the calls must follow the layout of the
    // record. A field that is not needed still has to be read to get past it.
    std::uint8_t u8() { return std::uint8_t(*take(1)); }
    std::uint16_t u16() { return qFromLittleEndian<std::uint16_t>(take(2)); }
    std::uint32_t u32() { return qFromLittleEndian<std::uint32_t>(take(4)); }
    double f64()
    {
        const std::uint64_t bits = qFromLittleEndian<std::uint64_t>(take(8));
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    bool atEnd() const { return at_ == data_.size(); }
    // A count of UTF-16 units and the units; a null string (count
    // 0xFFFFFFFF) is empty.
    QString wideString()
    {
        const std::uint32_t count = u32();
        if (count == 0xFFFFFFFFu)
            return {};
        // Half of the bytes left is the most units that can follow, so a count that is too high is
        // refused before a string of that length is allocated. With 10 bytes left a count of 5
        // passes and one of 6 throws.
        if (count > std::uint32_t(data_.size() - at_) / 2)
            throw ShortRecord{};
        const char* units = take(qsizetype(count) * 2);
        QString text(qsizetype(count), Qt::Uninitialized);
        // Unit by unit from bytes, since the text can start at an odd address, as it does after
        // the flag byte of a shared string. The loop fills each unit of the uninitialized string.
        for (qsizetype i = 0; i < qsizetype(count); ++i)
            text[i] = QChar(qFromLittleEndian<char16_t>(units + 2 * i));
        return text;
    }

private:
    const char* take(qsizetype size)
    {
        // The position never passes the end, so the difference is not negative. A read that would
        // cross the end throws and leaves the position where it was.
        if (size > data_.size() - at_)
            throw ShortRecord{};
        const char* at = data_.data() + at_;
        at_ += size;
        return at;
    }
    QByteArrayView data_;
    qsizetype at_ = 0;
};

// The records of one part, front to back, from its stream.
class RecordStream
{
public:
    RecordStream(const QString& path, ZipEntry entry) : path_(path), entry_(std::move(entry)) {}

    // The next record, or false at the part's end.
    bool next()
    {
        // Steps over the body of the record before, however much of it was read. Both values are 0
        // on the first call. The size is cleared so that another call at the part's end does not
        // step again.
        at_ += size_;
        size_ = 0;
        // The part may end only here, between two records. Running out of bytes at a later point
        // in this method means a record that is cut short.
        if (!available(1))
            return false;
        std::uint32_t header[2] = {0, 0};
        qsizetype used = 0;
        // The type takes up to 2 bytes of 7 bits, the size up to 4.
        for (int field = 0; field < 2; ++field) {
            const int most = field == 0 ? 2 : 4;
            for (int i = 0;; ++i) {
                if (!available(used + 1))
                    damaged();
                const auto byte = static_cast<unsigned char>(buffer_[at_ + used++]);
                // Seven bits a byte, the lowest first, and the high bit says that another byte
                // follows. The bytes 0x91 0x01 give 0x11 + (1 << 7) = 145, which is
                // SheetDataBegin.
                header[field] |= std::uint32_t(byte & 0x7F) << (7 * i);
                if ((byte & 0x80) == 0)
                    break;
                // The last byte allowed still asks for another one. The limits keep a type below 1
                // << 14 and a size below 1 << 28, so neither can overflow its 32 bits.
                if (i + 1 == most)
                    damaged();
            }
        }
        type_ = header[0];
        // The whole body must be in the buffer before the record is handed out, as fields() gives
        // one unbroken view of it. The position stays at the header until then: available() may
        // move the bytes to the front, and the offset in `used` holds only from the record's
        // start.
        if (!available(used + qsizetype(header[1])))
            damaged();
        at_ += used;
        size_ = qsizetype(header[1]);
        return true;
    }
    std::uint32_t type() const { return type_; }
    // The view points into the buffer, which next() may shift or reallocate, so what is needed
    // later has to be copied out of the fields first.
    Fields fields() const { return Fields(QByteArrayView(buffer_.constData() + at_, size_)); }
    [[noreturn]] void damaged() const
    {
        throwWorkbookError(path_, QStringLiteral("The part \"%1\" is damaged: a record is cut "
                                                 "short.")
                                      .arg(entry_.name()));
    }

private:
    // Whether count bytes from the record's start are in the buffer, read
    // on from the part as needed.
    bool available(qsizetype count)
    {
        if (buffer_.size() - at_ >= count)
            return true;
        // Drops the records already passed, so the buffer holds no more than the current record
        // and what was read ahead. This moves the bytes, hence the position goes back to 0.
        buffer_.remove(0, at_);
        at_ = 0;
        while (buffer_.size() < count && !atEnd_) {
            constexpr qsizetype Chunk = 256 * 1024;
            const qsizetype held = buffer_.size();
            // Asks for 256 KiB at least and for more when a single record needs it: with 100 KiB
            // held and 1 MiB wanted it asks for 924 KiB.
            buffer_.resize(held + std::max(Chunk, count - held));
            const std::int64_t got = entry_.read(buffer_.data() + held, buffer_.size() - held);
            // Cuts off the room that the read did not fill, so the buffer's size is again the
            // number of real bytes. A read that gives nothing marks the end of the part and ends
            // the loop.
            buffer_.resize(held + qsizetype(got));
            atEnd_ = got == 0;
        }
        return buffer_.size() >= count;
    }

    QString path_;
    ZipEntry entry_;
    QByteArray buffer_;
    qsizetype at_ = 0;
    qsizetype size_ = 0;
    std::uint32_t type_ = 0;
    bool atEnd_ = false;
};

// A number packed into 32 bits. Bit 1 chooses between a signed whole number in the upper 30 bits
// and the top 30 bits of a double; bit 0 divides either by 100. 49387 is 12346 * 4 + 3 and gives
// 12346 / 100 = 123.46, while 0x3FF00000 gives 1.
double rkNumber(std::uint32_t rk)
{
    double value = 0;
    if (rk & 2) {
        // The cast to a signed type comes before the shift, so that negative numbers keep their
        // sign.
        value = double(std::int32_t(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

// Reads one workbook into one table. The workbook part, styles and shared strings fill the members
// below, and readSheet then looks cells up in them, so it has to come last.
class XlsbReader
{
public:
    XlsbReader(DataTable& table, const QString& path, std::int64_t budget)
        : path_(path), zip_(path, budget), cells_(table)
    {
    }
    XlsbReader(DataTable& table, const QByteArray& bytes, const QString& path, std::int64_t budget)
        : path_(path), zip_(bytes, path, budget), cells_(table)
    {
    }

    LoadedCounts read()
    {
        const QString workbookPart =
            officeDocumentPart(zip_, path_, QStringLiteral("xl/workbook.bin"));
        const QStringList sheetIds = readWorkbook(workbookPart);
        const QString folder = packageFolderOf(workbookPart);
        const QHash<QString, PackageRelationship> relationships =
            readRelationships(zip_, path_, relationshipsPartOf(workbookPart));
        const QString sheetPart = firstWorksheetPart(path_, folder, relationships, sheetIds);
        std::int64_t textBytes = 0;
        // The hash has no fixed order, which does no harm: styles and shared strings fill separate
        // members and neither needs the other. A workbook without a styles part leaves dateStyles_
        // empty, and its numbers are then written as plain numbers.
        for (const PackageRelationship& relationship : relationships) {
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
        // Has to come after the loop, which adds up the stated sizes of the string parts, and
        // before the sheet is read, so that the limit holds from the first cell.
        cells_.limitCharacters(cellCharacterBudget(textBytes + zip_.statedSize(sheetPart)), path_);
        readSheet(sheetPart);
        return cells_.finish();
    }

private:
    [[noreturn]] void fail(const QString& reason) const { throwWorkbookError(path_, reason); }

    // Runs each record of the part through take, a short one refused.
    template <typename Take> void eachRecord(const QString& part, Take take)
    {
        // The callback returns true to go on and false to stop, and may leave the end of a record
        // unread. A ShortRecord becomes the workbook error that names the part; an error from
        // fail() passes through unchanged.
        RecordStream records(path_, zip_.open(part));
        while (records.next()) {
            try {
                Fields fields = records.fields();
                if (!take(records.type(), fields))
                    return;
            } catch (const ShortRecord&) {
                records.damaged();
            }
        }
    }

    QStringList readWorkbook(const QString& part)
    {
        QStringList sheetIds;
        eachRecord(part, [&](std::uint32_t type, Fields& fields) {
            if (type == WorkbookProperties) {
                date1904_ = (fields.u32() & 1) != 0;
            } else if (type == SheetBundle) {
                // The ids are kept in the order of their records, which is the workbook order that
                // picks the first worksheet.
                sheetIds.append(sheetRelationshipId(fields));
            }
            return true;
        });
        return sheetIds;
    }

    // A sheet's visibility (a hidden sheet still counts) and tab id, then
    // its relationship id and name. Some writers put four bytes more before
    // them: the two texts end with the record.
    static QString sheetRelationshipId(const Fields& record)
    {
        // Tries both layouts, each on a fresh copy of the fields since the attempt before has
        // moved its own. A layout is taken only if both texts fit and end exactly with the record;
        // if neither does, the record counts as cut short.
        for (const int skip : {8, 12}) {
            try {
                Fields fields = record;
                for (int i = 0; i < skip; ++i)
                    fields.u8();
                QString id = fields.wideString();
                fields.wideString();
                if (fields.atEnd())
                    return id;
            } catch (const ShortRecord&) {
            }
        }
        throw ShortRecord{};
    }

    void readStyles(const QString& part)
    {
        QHash<int, bool> customFormats; // format id -> shows a date
        // Cell format records also occur outside the list that cells refer to. Taking those in
        // would shift the style indexes of the cells.
        bool inCellFormats = false;
        eachRecord(part, [&](std::uint32_t type, Fields& fields) {
            if (type == NumberFormat) {
                const int id = fields.u16();
                customFormats.insert(id, isDateFormatCode(fields.wideString()));
            } else if (type == CellFormatsBegin) {
                inCellFormats = true;
            } else if (type == CellFormatsEnd) {
                inCellFormats = false;
            } else if (type == CellFormat && inCellFormats) {
                fields.u16(); // parent style
                const int id = fields.u16();
                // The lookup happens as the cell format is read, so it sees only the number
                // formats that came before it. A format defined in the file wins over the built-in
                // meaning of its id.
                const auto custom = customFormats.constFind(id);
                dateStyles_.push_back(custom != customFormats.cend() ? *custom
                                                                     : isBuiltinDateFormat(id));
            }
            return true;
        });
    }

    void readSharedStrings(const QString& part)
    {
        eachRecord(part, [&](std::uint32_t type, Fields& fields) {
            if (type == SharedStringItem) {
                fields.u8(); // rich text and phonetic flags: the runs follow the text
                // One entry for each item, an empty one too, because cells refer to the strings by
                // their position.
                sharedStrings_.push_back(fields.wideString());
            }
            return true;
        });
    }

    void readSheet(const QString& part)
    {
        bool inData = false;
        // A cell record holds its column but not its row. The row comes from the last row header
        // and stays in force until the next one.
        std::int64_t row = 0;
        eachRecord(part, [&](std::uint32_t type, Fields& fields) {
            if (type == SheetDataBegin) {
                inData = true;
                return true;
            }
            if (!inData)
                return true;
            if (type == SheetDataEnd)
                return false; // the rest holds no cells
            if (type == RowHeader) {
                row = fields.u32();
                if (row >= DataTable::SheetRows)
                    fail(QStringLiteral("The row %1 lies beyond 1048576 rows.").arg(row + 1));
                // A row formatted as a whole counts as formatting in its first cell.
                fields.u32(); // the row's format
                fields.u16(); // height
                fields.u8();
                if ((fields.u8() & 0x40) != 0)
                    cells_.touch(0, row);
                return true;
            }
            // Row headers are dealt with above, so what passes here is a cell of type 1 to 11 or a
            // rich string. All of these start with a column and a style, which are read once for
            // all.
            if (type > FormulaError && type != CellRichString)
                return true;
            const std::int64_t column = fields.u32();
            // The style is the low 24 bits; the top byte of the field holds something else and
            // would spoil the index.
            const std::uint32_t style = fields.u32() & 0xFFFFFF;
            if (column >= DataTable::MaxColumns)
                fail(QStringLiteral("A cell of row %1 lies beyond 16384 columns.").arg(row + 1));
            switch (type) {
            case CellBlank:
                cells_.touch(column, row);
                break;
            case CellRk:
                setNumber(column, row, style, rkNumber(fields.u32()));
                break;
            // A formula's record starts with its last result in the form a plain cell has. Only
            // that is read, and whatever follows it in the record is left.
            case CellReal:
            case FormulaNumber:
                setNumber(column, row, style, fields.f64());
                break;
            case CellError:
            case FormulaError:
                cells_.set(column, row, QString::fromLatin1(biffErrorText(fields.u8())));
                break;
            case CellBool:
            case FormulaBool:
                cells_.set(column, row, fields.u8() != 0 ? u"True" : u"False");
                break;
            case CellString:
            case FormulaString:
                cells_.set(column, row, fields.wideString());
                break;
            case CellRichString:
                fields.u8(); // flags of the runs after the text
                cells_.set(column, row, fields.wideString());
                break;
            case CellSharedString: {
                const std::uint32_t index = fields.u32();
                // An index equal to the count is refused too, and so is every index when the
                // workbook has no shared strings.
                if (index >= sharedStrings_.size())
                    fail(QStringLiteral("A cell of row %1 refers to a shared string that does "
                                        "not exist.")
                             .arg(row + 1));
                cells_.set(column, row, sharedStrings_[index]);
                break;
            }
            default:
                break;
            }
            return true;
        });
    }

    void setNumber(std::int64_t column, std::int64_t row, std::uint32_t style, double number)
    {
        // A style beyond the list counts as no date instead of failing, which also covers a
        // workbook without styles.
        const bool date = style < dateStyles_.size() && dateStyles_[style];
        if (date) {
            cells_.set(column, row, numberCellText(number, true, date1904_));
            return;
        }
        std::array<char16_t, FloatTextRoom> text;
        // The array is not initialized; the view covers only the units that floatToChars reports
        // as written.
        cells_.set(column, row, QStringView(text.data(), floatToChars(number, text.data())));
    }

    QString path_;
    ZipArchive zip_;
    SheetCells cells_;
    std::vector<QString> sharedStrings_;
    // By style index: whether numbers of that style show a date.
    std::vector<bool> dateStyles_;
    // Stays false, the 1900 date system, unless the workbook's properties set the bit.
    bool date1904_ = false;
};

} // namespace

LoadedCounts readXlsb(DataTable& table, const QString& path, std::int64_t inflateBudget)
{
    return XlsbReader(table, path, inflateBudget).read();
}

LoadedCounts readXlsbBytes(DataTable& table, const QByteArray& file, const QString& path,
                           std::int64_t inflateBudget)
{
    return XlsbReader(table, file, path, inflateBudget).read();
}

} // namespace korvant
