// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/BiffWorkbook.h"

#include "platform/core/NumberFormat.h"
#include "platform/core/Parallel.h"
#include "table/BiffDecryption.h"
#include "table/BiffRecords.h"
#include "table/BiffText.h"
#include "table/SheetCells.h"
#include "table/WorkbookDates.h"
#include "table/WorkbookError.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace korvant {

namespace {

// Record types. BIFF2 has cell records of its own, with a three-byte cell
// attribute in place of the format index of later versions.
enum : std::uint16_t
{
    Blank2 = 0x0001,
    Integer2 = 0x0002,
    Number2 = 0x0003,
    Label2 = 0x0004,
    BoolErr2 = 0x0005,
    Formula = 0x0006,
    String2 = 0x0007,
    Bof2 = 0x0009,
    Eof = 0x000A,
    Format2 = 0x001E,
    DateMode = 0x0022,
    FilePass = 0x002F,
    CodePage = 0x0042,
    Xf2 = 0x0043,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    RString = 0x00D6,
    Xf = 0x00E0,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    // BIFF2 and BIFF5-8 share this number with different layouts, so readSheetRecord looks at
    // version_ before it reads the fields. BIFF3 and BIFF4 have the numbers of their own below.
    Formula3 = 0x0206,
    String = 0x0207,
    Bof3 = 0x0209,
    Xf3 = 0x0243,
    Rk = 0x027E,
    Formula4 = 0x0406,
    Bof4 = 0x0409,
    Format = 0x041E,
    Xf4 = 0x0443,
    Bof = 0x0809,
};

// Bytes 2 and 3 of a BOF record tell the kind of substream it opens; these are the two kinds the
// reader accepts.
constexpr std::uint16_t WorksheetKind = 0x0010;
constexpr std::uint16_t GlobalsKind = 0x0005;
// Cell records state the column in 16 bits, so a damaged one can name up to 65535. Columns 0 to
// 255 pass; place and placeNumber refuse the rest.
constexpr std::int64_t ColumnLimit = 256;

bool isBof(std::uint16_t type)
{
    return type == Bof || type == Bof2 || type == Bof3 || type == Bof4;
}

// An RK value packs a number into 30 bits: bit 1 marks an integer, bit 0 a division by 100. 0xC0E7
// has both set: shifted right by two it is 12345, and the number is 123.45.
double rkNumber(std::uint32_t rk)
{
    double number = 0;
    if (rk & 0x02) {
        // The shift is made on the signed value so that negatives survive: 0xFFFFFFFE gives -1.
        number = double(std::int32_t(rk) >> 2);
    } else {
        // Without the integer bit, the 30 bits are the top of a double whose low 34 bits are zero:
        // 0x3FF00000 becomes 0x3FF0000000000000, which is 1.0.
        const std::uint64_t bits = std::uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&number, &bits, sizeof number);
    }
    return rk & 0x01 ? number / 100 : number;
}

double ieee(const char* data)
{
    return qFromLittleEndian<double>(data);
}

// Reads one stream once: read() settles version_, then the settings records fill the format, XF
// and string tables, then the cell records look themselves up in those tables by index. The
// settings must therefore come before the cells that use them. The stream is only viewed, so its
// bytes must outlive the reader.
class BiffWorkbookReader
{
public:
    // decrypted: the stream's FILEPASS record is no longer true.
    BiffWorkbookReader(DataTable& table, QByteArrayView stream, const QString& path, bool decrypted)
        : stream_(stream), path_(path), cells_(table), decrypted_(decrypted)
    {
        // Many cells can name the same shared string, so the text of the cells is not bounded by
        // the stream's length by itself; the limit is set before the first cell is placed.
        cells_.limitCharacters(cellCharacterBudget(stream.size()), path);
    }

    LoadedCounts read()
    {
        BiffRecords records(stream_, 0);
        const std::optional<BiffRecord> bof = records.next();
        if (!bof || !isBof(bof->type) || bof->data.size() < 4)
            damaged();
        const std::uint16_t kind = u16(bof->data, 2);
        if (bof->type != Bof) {
            // BIFF2-4: a worksheet file holds its formats and cells together.
            version_ = bof->type == Bof2 ? 2 : bof->type == Bof3 ? 3 : 4;
            if (kind != WorksheetKind)
                noWorksheet();
            // The BOF is already consumed here, as readSheet expects: it starts counting at depth
            // 1.
            readSheet(records);
            return cells_.finish();
        }
        // Every version word other than 0x0600 is read as BIFF5, whose byte strings and record
        // layouts BIFF7 shares.
        version_ = u16(bof->data, 0) == 0x0600 ? 8 : 5;
        if (kind != GlobalsKind && kind != WorksheetKind)
            damaged();
        // A stream that opens with a worksheet instead of globals gets a sheet entry at offset 0,
        // so firstWorksheet finds the BOF that was just read.
        if (kind == GlobalsKind)
            readGlobals(records);
        else
            sheetAt_.push_back(0);
        readSheet(firstWorksheet(records));
        return cells_.finish();
    }

private:
    [[noreturn]] void damaged() const
    {
        throwWorkbookError(path_, QStringLiteral("The workbook is damaged."));
    }
    [[noreturn]] void noWorksheet() const
    {
        throwWorkbookError(path_, QStringLiteral("The workbook has no worksheet."));
    }

    // Does no bounds check: the caller makes sure that data holds at least at + 2 bytes.
    static std::uint16_t u16(QByteArrayView data, qsizetype at)
    {
        return qFromLittleEndian<std::uint16_t>(data.data() + at);
    }

    // Stops just after the globals' EOF, which is where firstWorksheet begins its scan when the
    // sheet entries are of no use.
    void readGlobals(BiffRecords& records)
    {
        while (const std::optional<BiffRecord> record = records.next()) {
            if (record->type == Eof)
                return;
            // The entry is a four-byte stream offset, a visibility byte and a type byte.
            // Visibility is not looked at, so a hidden worksheet can be the first one.
            if (record->type == BoundSheet && record->data.size() >= 6) {
                // A chart or module sheet before it does not count.
                if (record->data[5] == 0)
                    sheetAt_.push_back(qFromLittleEndian<std::uint32_t>(record->data.data()));
            } else if (record->type == Sst) {
                // A string table too long for one record goes on in CONTINUE records, hence the
                // reader is given the record stream as well.
                readSharedStrings(BiffReader(*record, records));
            } else {
                readSetting(*record, records);
            }
        }
    }

    // The worksheet's substream: where the first sheet entry points, or else
    // the first worksheet substream after the globals.
    BiffRecords firstWorksheet(const BiffRecords& afterGlobals) const
    {
        // The offset is believed only if a worksheet BOF stands there. Either way out of this
        // method leaves the records just past that BOF.
        if (!sheetAt_.empty()) {
            BiffRecords sheet(stream_, sheetAt_.front());
            const std::optional<BiffRecord> bof = sheet.next();
            if (bof && isBof(bof->type) && bof->data.size() >= 4 &&
                u16(bof->data, 2) == WorksheetKind)
                return sheet;
        }
        // The scan works on a copy, so the caller's position does not move.
        BiffRecords scan = afterGlobals;
        // Only a BOF at depth 0 can be the sheet; one nested in a chart's substream just deepens
        // the count. The test on depth below keeps a stray EOF from taking it under zero.
        int depth = 0;
        while (const std::optional<BiffRecord> record = scan.next()) {
            if (isBof(record->type)) {
                if (depth == 0 && record->data.size() >= 4 && u16(record->data, 2) == WorksheetKind)
                    return scan;
                ++depth;
            } else if (record->type == Eof && depth > 0) {
                --depth;
            }
        }
        noWorksheet();
    }

    // Records that may stand among the globals, or in a BIFF2-4 worksheet.
    void readSetting(const BiffRecord& record, BiffRecords& records)
    {
        const QByteArrayView data = record.data;
        switch (record.type) {
        case FilePass:
            if (decrypted_)
                break;
            throwWorkbookError(path_, QStringLiteral("It is encrypted: save it without a "
                                                     "password and open it again."));
        case CodePage:
            if (data.size() >= 2)
                byteText_.setCodePage(u16(data, 0));
            break;
        case DateMode:
            if (data.size() >= 2)
                date1904_ = u16(data, 0) == 1;
            break;
        case Format2:
        case Format: {
            BiffReader reader(record, records);
            // BIFF2-4 number formats by their order, later ones by the index
            // each states.
            int id = int(formatIsDate_.size());
            // Before BIFF5 the map's size is the next number: with 0 and 1 taken, the third format
            // gets 2. The later FORMAT record type has two bytes ahead of the text in BIFF4, which
            // are skipped.
            if (version_ >= 5)
                id = reader.u16();
            else if (record.type == Format)
                reader.skip(2);
            const QString code =
                version_ == 8 ? reader.unicodeString(true) : reader.byteString(false, byteText_);
            formatIsDate_[id] = isDateFormatCode(code);
            break;
        }
        // XF records are kept in file order, as a cell names its XF by position. Here the format
        // index is the 16-bit word at byte 2; in BIFF3 and BIFF4 it is the single byte 1.
        case Xf:
            if (data.size() >= 4)
                xfFormat_.push_back(u16(data, 2));
            break;
        case Xf3:
        case Xf4:
            // The cast keeps an index above 127 from being sign-extended: 0x80 must stay 128.
            if (data.size() >= 2)
                xfFormat_.push_back(std::uint8_t(data[1]));
            break;
        default:
            break;
        }
    }

    void readSharedStrings(BiffReader reader)
    {
        // The first count is of the cells' references to strings; only the second, of the distinct
        // strings, sizes the table. Three bytes are the least a string takes, a two-byte length
        // and a flags byte, so with 300 bytes left a stated million reserves room for 100.
        reader.skip(4);
        const std::uint32_t unique = reader.u32();
        // A stated count is held against the room its strings need.
        sharedStrings_.reserve(std::min<std::size_t>(unique, std::size_t(reader.left() / 3)));
        // Data that ends early leaves a shorter table; a cell that names a string past its end is
        // then reported as damage.
        for (std::uint32_t i = 0; i < unique && reader.left() > 0; ++i)
            sharedStrings_.push_back(reader.unicodeString(true));
    }

    // A cell whose XF is not in the list is shown as a plain number, not treated as damage.
    bool isDateXf(std::uint16_t xf) const
    {
        if (xf >= xfFormat_.size())
            return false;
        return isDateFormat(xfFormat_[xf]);
    }

    bool isDateFormat(int id) const
    {
        // A format the file states wins over the built-in meaning of its number. The built-in
        // numbers count only from BIFF5 on, since earlier ids are mere positions.
        const auto found = formatIsDate_.find(id);
        if (found != formatIsDate_.end())
            return found->second;
        return version_ >= 5 && isBuiltinDateFormat(id);
    }

    // longCount picks a 16-bit length before the text over an 8-bit one. BIFF8 text is Unicode;
    // older text goes through the code page.
    QString textOf(BiffReader& reader, bool longCount)
    {
        return version_ == 8 ? reader.unicodeString(longCount)
                             : reader.byteString(longCount, byteText_);
    }

    void place(std::uint32_t column, std::uint32_t row, const QString& text)
    {
        // The batch goes first, ahead of the column check too, so that the numbers before a
        // damaged cell are in the table when the error is thrown.
        placeNumbers();
        if (column >= ColumnLimit)
            damaged();
        cells_.set(column, row, text);
    }

    // Numbers wait in a batch whose texts are made side by side; any other
    // cell places the batch first, so cells land in record order.
    void placeNumber(std::uint32_t column, std::uint32_t row, double number, bool isDate)
    {
        if (column >= ColumnLimit) {
            placeNumbers();
            damaged();
        }
        numbers_.push_back({column, row, number, isDate});
        // A full batch of 65536 is placed at once, which bounds the memory the waiting numbers
        // take.
        if (numbers_.size() == NumberBatch)
            placeNumbers();
    }

    void placeNumbers()
    {
        if (numbers_.empty())
            return;
        // Plain numbers straight into one character array, a fixed room
        // each; a date (longer, and rare) as a string of its own.
        std::vector<char16_t> characters(numbers_.size() * FloatTextRoom);
        // Index i has its own slot in all three arrays, so the parallel ranges write without
        // locks. The cells are set afterwards in one plain loop, in record order.
        std::vector<qsizetype> lengths(numbers_.size());
        std::vector<QString> dates(numbers_.size());
        const auto format = [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const PendingNumber& n = numbers_[i];
                if (n.isDate)
                    dates[i] = numberCellText(n.number, true, date1904_);
                else
                    lengths[i] = numberCellChars(n.number, characters.data() + i * FloatTextRoom);
            }
        };
        parallelFor(numbers_.size(), 8192, 1,
                    [&](std::size_t, std::size_t begin, std::size_t end) { format(begin, end); });
        for (std::size_t i = 0; i < numbers_.size(); ++i) {
            const QStringView text =
                numbers_[i].isDate ? QStringView(dates[i])
                                   : QStringView(characters.data() + i * FloatTextRoom, lengths[i]);
            cells_.set(numbers_[i].column, numbers_[i].row, text);
        }
        numbers_.clear();
    }

    // A formula's stored result; a text result follows in a STRING record.
    void placeFormulaResult(std::uint32_t column, std::uint32_t row, const char* result,
                            bool isDate)
    {
        // A formula whose text never came must not leave its cell waiting, or a later STRING
        // record would land in it.
        pendingText_.reset();
        // The eight result bytes are a double unless the last two are 0xFFFF. Then byte 0 tells
        // the type of the result, and byte 2 holds the value of a boolean or the code of an error.
        if (u16(QByteArrayView(result, 8), 6) != 0xFFFF) {
            placeNumber(column, row, ieee(result), isDate);
            return;
        }
        switch (result[0]) {
        case 0:
            // The cell is set empty at once, so it exists even if no STRING record follows; the
            // record's text then replaces it.
            place(column, row, QString());
            pendingText_ = {column, row};
            break;
        case 1:
            place(column, row, result[2] ? QStringLiteral("True") : QStringLiteral("False"));
            break;
        case 2:
            place(column, row, QString::fromLatin1(biffErrorText(std::uint8_t(result[2]))));
            break;
        default:
            place(column, row, QString());
            break;
        }
    }

    void readSheet(BiffRecords records)
    {
        try {
            readSheetRecords(records);
        } catch (...) {
            // The table keeps the cells read before the error.
            try {
                // A second failure is swallowed here so that the first error is the one the caller
                // sees.
                placeNumbers();
            } catch (...) {
            }
            throw;
        }
        // The last numbers of the sheet are usually still waiting, as only a full batch or another
        // kind of cell places them.
        placeNumbers();
    }

    void readSheetRecords(BiffRecords& records)
    {
        int depth = 1; // charts and objects may nest substreams of their own
        while (const std::optional<BiffRecord> record = records.next()) {
            if (isBof(record->type)) {
                ++depth;
                continue;
            }
            if (record->type == Eof) {
                if (--depth == 0)
                    return;
                continue;
            }
            // A chart's substream can hold NUMBER records of its own, which would overwrite the
            // sheet's cells if they were read.
            if (depth == 1)
                readSheetRecord(*record, records);
        }
        // A stream cut short keeps the cells read so far.
    }

    void readSheetRecord(const BiffRecord& record, BiffRecords& records)
    {
        const QByteArrayView data = record.data;
        const char* d = data.data();
        const qsizetype size = data.size();
        // A formula's text result of one character makes a record of three bytes.
        if (record.type == String || record.type == String2) {
            // A STRING record with no formula waiting for it is dropped.
            if (pendingText_) {
                BiffReader reader(record, records);
                const QString text = record.type == String2 ? reader.byteString(false, byteText_)
                                                            : textOf(reader, true);
                place(pendingText_->first, pendingText_->second, text);
                pendingText_.reset();
            }
            return;
        }
        // Too short for a row and a column, but still possibly a setting: CODEPAGE and DATEMODE
        // have just two bytes.
        if (size < 4) {
            if (record.type != Eof)
                readSetting(record, records);
            return;
        }
        // Read before the type is known; for a settings record these two values are meaningless
        // and go unused.
        const std::uint32_t row = u16(data, 0);
        const std::uint32_t column = u16(data, 2);
        switch (record.type) {
        // Cell records from BIFF3 on begin with row, column and XF, two bytes each, so the value
        // starts at byte 6 and a double ends at 14.
        case Number:
            if (size >= 14)
                placeNumber(column, row, ieee(d + 6), isDateXf(u16(data, 4)));
            break;
        case Rk:
            if (size >= 10)
                placeNumber(column, row, rkNumber(qFromLittleEndian<std::uint32_t>(d + 6)),
                            isDateXf(u16(data, 4)));
            break;
        case MulRk:
            // After row and first column come six-byte pairs of XF and RK, then the last column in
            // two bytes. A record of 24 bytes gives at = 4, 10 and 16, three cells side by side;
            // the bound of size - 2 keeps the last column from being read as a pair.
            for (qsizetype at = 4; at + 6 <= size - 2; at += 6)
                placeNumber(column + std::uint32_t((at - 4) / 6), row,
                            rkNumber(qFromLittleEndian<std::uint32_t>(d + at + 2)),
                            isDateXf(u16(data, at)));
            break;
        case Label:
        case RString:
            // An RSTRING's formatting runs come after its text and are left unread.
            if (size >= 8) {
                BiffReader reader(record, records);
                reader.skip(6);
                place(column, row, textOf(reader, true));
            }
            break;
        case LabelSst:
            if (size >= 10) {
                const std::uint32_t index = qFromLittleEndian<std::uint32_t>(d + 6);
                if (index >= sharedStrings_.size())
                    damaged();
                place(column, row, sharedStrings_[index]);
            }
            break;
        case BoolErr:
            if (size >= 8)
                place(column, row, boolErrText(d[6], d[7]));
            break;
        case Formula:
            // BIFF2 has three attribute bytes, 4 to 6, where later versions have the two-byte XF,
            // so its values start one byte further on. The low six bits of byte 5 are the format's
            // number, which is looked up without an XF.
            if (version_ == 2 && size >= 15)
                placeFormulaResult(column, row, d + 7, isDateFormat(d[5] & 0x3F));
            else if (version_ > 2 && size >= 14)
                placeFormulaResult(column, row, d + 6, isDateXf(u16(data, 4)));
            break;
        case Formula3:
        case Formula4:
            if (size >= 14)
                placeFormulaResult(column, row, d + 6, isDateXf(u16(data, 4)));
            break;
        case Blank:
            // An empty cell is placed as well, since the table reaches to the last cell record,
            // blank or not.
            place(column, row, QString());
            break;
        case MulBlank:
            // Only the run's last column, stated in the final two bytes, is placed: it is enough
            // to extend the table, and the cells before it hold nothing.
            if (size >= 6)
                place(u16(data, size - 2), row, QString());
            break;
        case Blank2:
            if (version_ == 2)
                place(column, row, QString());
            break;
        case Integer2:
            if (version_ == 2 && size >= 9)
                placeNumber(column, row, u16(data, 7), isDateFormat(d[5] & 0x3F));
            break;
        case Number2:
            if (version_ == 2 && size >= 15)
                placeNumber(column, row, ieee(d + 7), isDateFormat(d[5] & 0x3F));
            break;
        case Label2:
            if (version_ == 2 && size >= 8) {
                BiffReader reader(record, records);
                reader.skip(7);
                place(column, row, reader.byteString(false, byteText_));
            }
            break;
        case BoolErr2:
            if (version_ == 2 && size >= 9)
                place(column, row, boolErrText(d[7], d[8]));
            break;
        default:
            // BIFF2-4 worksheets carry their formats, code page and date mode among the cell
            // records, so other types are offered to readSetting.
            readSetting(record, records);
            break;
        }
    }

    // One byte serves as a truth value or an error code; the flag byte after it tells which.
    static QString boolErrText(char value, char isError)
    {
        if (isError)
            return QString::fromLatin1(biffErrorText(std::uint8_t(value)));
        return value ? QStringLiteral("True") : QStringLiteral("False");
    }

    QByteArrayView stream_;
    QString path_;
    SheetCells cells_;
    int version_ = 8;
    bool date1904_ = false;
    BiffByteText byteText_;
    bool decrypted_;
    std::vector<qsizetype> sheetAt_;
    std::unordered_map<int, bool> formatIsDate_;
    std::vector<std::uint16_t> xfFormat_;
    std::vector<QString> sharedStrings_;
    // Column and row of the formula whose text result is still to come; empty when no STRING
    // record is expected.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> pendingText_;
    struct PendingNumber
    {
        std::uint32_t column;
        std::uint32_t row;
        double number;
        bool isDate;
    };
    static constexpr std::size_t NumberBatch = std::size_t(1) << 16;
    std::vector<PendingNumber> numbers_;
};

} // namespace

LoadedCounts readBiffWorkbook(DataTable& table, QByteArrayView stream, const QString& path)
{
    // A workbook protected only against writing opens as its writer's
    // program opens it, without a password.
    if (const std::optional<QByteArray> plain = decryptWithDefaultPassword(stream))
        return BiffWorkbookReader(table, *plain, path, true).read();
    return BiffWorkbookReader(table, stream, path, false).read();
}

// A record starts with its type and its length, two bytes each: 09 02 06 00 is a BIFF3 BOF of six
// bytes and passes. The lower bound of 4 is what read() needs to find the kind of substream. The
// BIFF5-8 BOF is left out, as those streams come inside a compound file.
bool isBiffWorksheetFile(QByteArrayView head)
{
    if (head.size() < 8)
        return false;
    const auto type = qFromLittleEndian<std::uint16_t>(head.data());
    const auto size = qFromLittleEndian<std::uint16_t>(head.data() + 2);
    return (type == Bof2 || type == Bof3 || type == Bof4) && size >= 4 && size <= 16;
}

const char* biffErrorText(std::uint8_t code)
{
    switch (code) {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    // Unknown codes share the text of the not-available error, so the result is never null.
    default:
        return "#N/A";
    }
}

} // namespace korvant
