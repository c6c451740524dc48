// SPDX-License-Identifier: GPL-3.0-or-later
// The BIFF record reader on streams put together record by record: each
// case holds the records of one kind of cell, as the writers of BIFF2-8
// lay them out.
#include "table/BiffWorkbook.h"
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "table/DataTable.h"
#include "table/WorkbookDates.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <array>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

namespace korvant {
namespace {

using ::testing::HasSubstr;

// Gives the value's two bytes lowest first on any host, so 0x0809 becomes 09 08. Besides record
// fields it also spells out UTF-16 units, both for 16-bit cell text and for the password that
// CryptoApiWriter hashes.
QByteArray u16(std::uint16_t value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray u32(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The eight bytes of an IEEE double, lowest first: 1.5 ends in F8 3F. Its upper four bytes,
// 0x3FF80000, are what the first RK case stores on their own.
QByteArray f64(double value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The size field holds 16 bits, so a body above 65,535 bytes would state a wrapped size; long
// content has to be split over CONTINUE records by the caller. The header takes 4 bytes, which
// sheetAt in workbook() and the cut in StreamCutShortKeepsTheCellsBefore both count on.
QByteArray record(std::uint16_t type, const QByteArray& body)
{
    return u16(type) + u16(std::uint16_t(body.size())) + body;
}

// Row, column and cell format: the head of every BIFF3-8 cell record.
QByteArray at(std::uint16_t row, std::uint16_t column, std::uint16_t xf = 0)
{
    // Takes the row first, while Cell and DataTable::cell take the column first. The last field is
    // the index of an XF record, counted in the order the globals hold them.
    return u16(row) + u16(column) + u16(xf);
}

// A character count, a flag byte of 0 for 8-bit characters, then the text. The byte count serves
// as the character count because Latin-1 has one byte for each.
QByteArray compressed(const QByteArray& latin1)
{
    return u16(std::uint16_t(latin1.size())) + '\0' + latin1;
}

// The count is in UTF-16 units, not bytes: a word of three Cyrillic letters states 3 and is
// followed by six bytes. The flag byte 1 marks the characters as 16-bit.
QByteArray wide(const QString& text)
{
    QByteArray units;
    for (const QChar c : text)
        units += u16(c.unicode());
    return u16(std::uint16_t(text.size())) + '\x01' + units;
}

// Globals (a BOF of the given version, the records given, one sheet entry)
// and the worksheet with the cell records given.
QByteArray workbook(std::uint16_t version, const QByteArray& globals, const QByteArray& cells)
{
    // The second field tells the substreams apart: 0x0005 opens the globals and 0x0010 a
    // worksheet. The error cases use 0x0020 there to make a chart sheet.
    const QByteArray globalsBof = record(0x0809, u16(version) + u16(0x0005) + QByteArray(12, 0));
    const QByteArray sheetBof = record(0x0809, u16(version) + u16(0x0010) + QByteArray(12, 0));
    // BIFF8 puts a flag byte between the length and the characters of a sheet name, BIFF5 does
    // not. The explicit size 3 keeps the zero flag byte, at which a plain C string would end.
    const QByteArray name = version == 0x0600 ? QByteArray("\x01\x00S", 3) : QByteArray("\x01S");
    const qsizetype entrySize = 4 + 6 + name.size();
    // The sheet entry must hold the offset of the worksheet's BOF from the start of the stream, so
    // every record before it is counted; the last 4 is the EOF record that closes the globals.
    // With empty BIFF8 globals that is 20 + 0 + 13 + 4 = 37.
    const qsizetype sheetAt = globalsBof.size() + globals.size() + entrySize + 4;
    return globalsBof + globals + record(0x0085, u32(std::uint32_t(sheetAt)) + u16(0) + name) +
           record(0x000A, {}) + sheetBof + cells + record(0x000A, {});
}

QByteArray biff8(const QByteArray& globals, const QByteArray& cells)
{
    return workbook(0x0600, globals, cells);
}

// Text in BIFF5 records has no flag byte, so its cases write a length and raw bytes by hand
// instead of using compressed() or wide(). What those bytes mean depends on the code page record
// in the globals.
QByteArray biff5(const QByteArray& globals, const QByteArray& cells)
{
    return workbook(0x0500, globals, cells);
}

// An XF record of BIFF5-8 pointing at a number format.
QByteArray xf(std::uint16_t format)
{
    // Cells refer to these by position, so the order of the calls matters: after xf(0) + xf(14), a
    // cell with index 1 has format 14, and one with index 0 has the general format.
    return record(0x00E0, u16(0) + u16(format) + QByteArray(16, 0));
}

struct Cell
{
    std::int64_t column, row;
    QString text;
};

// One stream and what reading it must give. Only the cells listed are compared, and an empty text
// stands for a cell that widens the used range without holding anything.
struct RecordCase
{
    const char* what;
    QByteArray stream;
    std::int64_t columns, rows; // the used range
    std::vector<Cell> cells;
};

// Expected numbers are literals with a point, which the fixture sets as the separator. Expected
// dates go through dateText and dateTimeText, except day 60: QDate cannot hold 29 February 1900,
// as that year had no leap day, so its text is spelled out.
std::vector<RecordCase> recordCases()
{
    // Serial day 45292 of the 1900 system is 1 January 2024, and the fraction .5 is half a day, so
    // 45292.5 must read as this.
    const QString noon = dateTimeText(QDate(2024, 1, 1), QTime(12, 0));
    // A shared string table whose second text crosses into a CONTINUE
    // record and turns from 8-bit to 16-bit characters there.
    const QByteArray sst =
        record(0x00FC, u32(2) + u32(2) + compressed("first") + u16(6) + '\0' + "abc") +
        record(0x003C, '\x01' + u16(0x0416) + u16(0x0416) + u16(0x0416));
    // In an RK value bit 1 marks an integer and bit 0 a division by 100: (12345 << 2) | 3 gives
    // 12345 / 100 = 123.45, while 0x3FF80000 has both bits clear and is the upper half of 1.5. A
    // formula result ending in FF FF is no number: its first byte is 0 for text in the next STRING
    // record, 1 for a boolean and 2 for an error, with the value in the third byte, such as 07 for
    // #DIV/0!.
    return {
        {"RK: an integer over 100, and the high half of a double",
         biff8({}, record(0x027E, at(0, 0) + u32((12345u << 2) | 3)) +
                       record(0x027E, at(1, 0) + u32(0x3FF80000u))),
         1,
         2,
         {{0, 0, "123.45"}, {0, 1, "1.5"}}},
        {"MULRK: one value per column up to the last one named",
         biff8({}, record(0x00BD, u16(0) + u16(1) + u16(0) + u32((7u << 2) | 2) + u16(0) +
                                      u32((8u << 2) | 2) + u16(0) + u32((9u << 2) | 2) + u16(3))),
         4,
         1,
         {{1, 0, "7"}, {2, 0, "8"}, {3, 0, "9"}}},
        {"NUMBER in a date format: the date and time its value stands for",
         biff8(xf(0) + xf(14), record(0x0203, at(0, 0, 1) + f64(45292.5))),
         1,
         1,
         {{0, 0, noon}}},
        {"LABEL of BIFF8, 8-bit and 16-bit characters",
         biff8({}, record(0x0204, at(0, 0) + compressed("plain")) +
                       record(0x0204, at(1, 0) + wide(QStringLiteral("Имя")))),
         1,
         2,
         {{0, 0, "plain"}, {0, 1, QStringLiteral("Имя")}}},
        {"LABEL of BIFF5 in code page 1251",
         biff5(record(0x0042, u16(1251)),
               record(0x0204, at(0, 0) + u16(3) + QByteArray("\xcf\xf0\xe8"))),
         1,
         1,
         {{0, 0, QStringLiteral("При")}}},
        {"LABEL of BIFF5 in the Mac Central European code page",
         biff5(record(0x0042, u16(10029)),
               record(0x0204, at(0, 0) + u16(3) + QByteArray("\x88\xab\xb8"))),
         1,
         1,
         {{0, 0, QStringLiteral("ąęł")}}},
        {"RSTRING: the text before its formatting runs",
         biff5({}, record(0x00D6, at(0, 0) + u16(4) + "rich" + '\x01' + u16(0) + u16(1))),
         1,
         1,
         {{0, 0, "rich"}}},
        {"LABELSST: shared strings across a CONTINUE record",
         biff8(sst, record(0x00FD, at(0, 0) + u32(0)) + record(0x00FD, at(2, 0) + u32(1))),
         1,
         3,
         {{0, 0, "first"}, {0, 2, QStringLiteral("abcЖЖЖ")}}},
        {"FORMULA results: text in the STRING after it, boolean, error, number",
         biff8({}, record(0x0006, at(0, 0) + QByteArray("\x00\x00\x00\x00\x00\x00\xff\xff", 8) +
                                      QByteArray(6, 0)) +
                       record(0x0207, compressed("made")) +
                       record(0x0006, at(1, 0) + QByteArray("\x01\x00\x01\x00\x00\x00\xff\xff", 8) +
                                          QByteArray(6, 0)) +
                       record(0x0006, at(2, 0) + QByteArray("\x02\x00\x07\x00\x00\x00\xff\xff", 8) +
                                          QByteArray(6, 0)) +
                       record(0x0006, at(3, 0) + f64(0.25) + QByteArray(6, 0))),
         1,
         4,
         {{0, 0, "made"}, {0, 1, "True"}, {0, 2, "#DIV/0!"}, {0, 3, "0.25"}}},
        {"FORMULA result text of BIFF5 in its code page",
         biff5(record(0x0042, u16(1251)),
               record(0x0006, at(0, 0) + QByteArray("\x00\x00\x00\x00\x00\x00\xff\xff", 8) +
                                  QByteArray(6, 0)) +
                   record(0x0207, u16(2) + QByteArray("\xc0\xc1"))),
         1,
         1,
         {{0, 0, QStringLiteral("АБ")}}},
        // A STRING record of one character was taken for a damaged record.
        {"FORMULA result text of one character in BIFF5",
         biff5({}, record(0x0006, at(0, 0) + QByteArray("\x00\x00\x00\x00\x00\x00\xff\xff", 8) +
                                      QByteArray(6, 0)) +
                       record(0x0207, u16(1) + "@")),
         1,
         1,
         {{0, 0, "@"}}},
        {"NUMBER that is no number: the error a spreadsheet shows",
         biff8({}, record(0x0203, at(0, 0) + f64(std::numeric_limits<double>::quiet_NaN()))),
         1,
         1,
         {{0, 0, "#NUM!"}}},
        {"Day 60 of the 1900 system is its 29 February 1900, day 61 the 1 March",
         biff8(xf(0) + xf(14), record(0x0203, at(0, 0, 1) + f64(59)) +
                                   record(0x0203, at(1, 0, 1) + f64(60)) +
                                   record(0x0203, at(2, 0, 1) + f64(61))),
         1,
         3,
         {{0, 0, dateText(QDate(1900, 2, 28))},
          {0, 1, QStringLiteral("29 Feb 1900")}, // the C locale's short date
          {0, 2, dateText(QDate(1900, 3, 1))}}},
        {"BOOLERR: a boolean and an error",
         biff8({}, record(0x0205, at(0, 0) + '\x00' + '\x00') +
                       record(0x0205, at(1, 0) + '\x2a' + '\x01')),
         1,
         2,
         {{0, 0, "False"}, {0, 1, "#N/A"}}},
        {"BLANK and MULBLANK at the range's edge count, with no text",
         biff8({}, record(0x0203, at(0, 0) + f64(1)) + record(0x0201, at(4, 1)) +
                       record(0x00BE, u16(2) + u16(0) + u16(0) + u16(0) + u16(0) + u16(2))),
         3,
         5,
         {{0, 0, "1"}, {1, 4, ""}, {2, 2, ""}}},
        {"DATEMODE: the 1904 date system",
         biff8(record(0x0022, u16(1)) + xf(0) + xf(14), record(0x0203, at(0, 0, 1) + f64(0))),
         1,
         1,
         {{0, 0, dateText(QDate(1904, 1, 1))}}},
        {"A custom FORMAT record decides the date",
         biff8(record(0x041E, u16(200) + wide("yyyy-mm-dd")) + xf(0) + xf(200) + xf(2),
               record(0x0203, at(0, 0, 1) + f64(45292)) + record(0x0203, at(1, 0, 2) + f64(45292))),
         1,
         2,
         {{0, 0, dateText(QDate(2024, 1, 1))}, {0, 1, "45292"}}},
        {"BIFF2 worksheet: INTEGER, NUMBER and LABEL with their cell attributes",
         record(0x0009, u16(0x0002) + u16(0x0010)) +
             record(0x0002, u16(0) + u16(0) + QByteArray(3, 0) + u16(42)) +
             record(0x0003, u16(1) + u16(0) + QByteArray(3, 0) + f64(-2.5)) +
             record(0x0004, u16(0) + u16(1) + QByteArray(3, 0) + '\x02' + "hi") +
             record(0x000A, {}),
         2,
         2,
         {{0, 0, "42"}, {0, 1, "-2.5"}, {1, 0, "hi"}}},
    };
}

// The decimal separator is shared by the whole process, so it is fixed for each case and put back
// afterwards; otherwise "123.45" would depend on the machine's settings and later tests on this
// one.
class BiffRecord : public ::testing::TestWithParam<RecordCase>
{
protected:
    void SetUp() override { setDecimalSeparator(u'.'); }
    void TearDown() override { resetDecimalSeparatorFromSystem(); }
};

TEST_P(BiffRecord, GivesItsCellsAndTheUsedRange)
{
    // The generated test names end in an index, so this text is what tells in a failure which kind
    // of record was read.
    SCOPED_TRACE(GetParam().what);
    DataTable table;
    // The counts cover blank cells too, which the table's texts alone could not show: in the
    // MULBLANK case one number and some blanks must give 3 columns and 5 rows.
    const LoadedCounts counts = readBiffWorkbook(table, GetParam().stream, "t.xls");
    EXPECT_EQ(counts.columns, GetParam().columns);
    EXPECT_EQ(counts.rows, GetParam().rows);
    for (const Cell& cell : GetParam().cells)
        EXPECT_EQ(table.cell(cell.column, cell.row), cell.text) << cell.column << "," << cell.row;
}

INSTANTIATE_TEST_SUITE_P(Kinds, BiffRecord, ::testing::ValuesIn(recordCases()));

// One shared text of 8,000 characters (over CONTINUE records) and 5,000
// cells referring to it: 40 million characters from 60 KB.
QByteArray amplified()
{
    // The count and flag take 3 bytes, so the first 8,000 bytes hold 7,997 characters and the last
    // 3 go to the CONTINUE record, which starts with a flag byte of its own.
    const QByteArray text = u16(8000) + '\0' + QByteArray(8000, 'a');
    QByteArray sst = record(0x00FC, u32(5000) + u32(1) + text.left(8000));
    sst += record(0x003C, '\0' + text.mid(8000));
    QByteArray cells;
    for (std::uint16_t r = 0; r < 5000; ++r)
        cells += record(0x00FD, at(r, 0) + u32(0));
    return biff8(sst, cells);
}

TEST(BiffRecordErrors, EachNamesTheFileAndWhatIsWrong)
{
    // A cell that reads well by itself, so that a case using it can fail only for the defect it is
    // named after.
    const QByteArray cell = record(0x0203, at(0, 0) + f64(1));
    const struct
    {
        const char* what;
        QByteArray stream;
        // Searched for inside the message, so it may be just a part of it. The file's path is
        // looked for separately.
        const char* reason;
    } cases[] = {
        {"FILEPASS", biff8(record(0x002F, u16(1)), cell),
         "It is encrypted: save it without a password and open it again."},
        {"no BOF first", cell + biff8({}, cell), "The workbook is damaged."},
        {"a shared string that is not there", biff8({}, record(0x00FD, at(0, 0) + u32(5))),
         "The workbook is damaged."},
        {"a column beyond IV", biff8({}, record(0x0203, at(0, 256) + f64(1))),
         "The workbook is damaged."},
        {"one long shared text in many cells", amplified(),
         "more than a file of its size can: it is damaged or crafted to harm."},
        {"only a chart sheet",
         record(0x0809, u16(0x0600) + u16(0x0005) + QByteArray(12, 0)) + record(0x000A, {}) +
             record(0x0809, u16(0x0600) + u16(0x0020) + QByteArray(12, 0)) + record(0x000A, {}),
         "The workbook has no worksheet."},
    };
    // The message is examined, so the error is caught by hand rather than with EXPECT_THROW.
    // ADD_FAILURE does not end the test, and the remaining cases still run when one stream is
    // wrongly accepted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataTable table;
        try {
            readBiffWorkbook(table, c.stream, "/data/t.xls");
            ADD_FAILURE() << "no error";
        } catch (const FormatError& error) {
            EXPECT_THAT(error.message().toStdString(), HasSubstr("/data/t.xls"));
            EXPECT_THAT(error.message().toStdString(), HasSubstr(c.reason));
        }
    }
}

// Numbers are made into text in batches: a later record for the same cell
// still wins, and an error keeps the numbers read before it.
TEST(BiffRecordErrors, CellsLandInRecordOrderAndStayBeforeAnError)
{
    setDecimalSeparator(u'.');
    DataTable table;
    // The two rows hold the same pair of kinds in opposite order: a number then a text in row 0, a
    // text then a number in row 1. Writing all numbers after all texts, or before them, would get
    // one of the rows wrong.
    readBiffWorkbook(table,
                     biff8({}, record(0x0203, at(0, 0) + f64(1)) +
                                   record(0x0204, at(0, 0) + compressed("text")) +
                                   record(0x0204, at(1, 0) + compressed("text")) +
                                   record(0x0203, at(1, 0) + f64(2))),
                     "t.xls");
    EXPECT_EQ(table.cell(0, 0), "text");
    EXPECT_EQ(table.cell(0, 1), "2");

    QByteArray cells;
    for (std::uint16_t r = 0; r < 1000; ++r)
        cells += record(0x0203, at(r, 0) + f64(r));
    cells += record(0x00FD, at(1000, 0) + u32(7)); // a shared string that is not there
    // A fresh table, so that nothing from the first read can stand in for the expected cell. Row
    // 999 is the last number before the bad record: it is there only if a batch still being filled
    // is written out when the error comes.
    DataTable cut;
    EXPECT_THROW(readBiffWorkbook(cut, biff8({}, cells), "t.xls"), FormatError);
    EXPECT_EQ(cut.cell(0, 999), "999");
    resetDecimalSeparatorFromSystem();
}

// A stream cut inside a record keeps the cells before the cut.
// RC4 as the CryptoAPI form of FILEPASS uses it: a key per 1024-byte block
// of the stream, SHA-1 of the salted password hash and the block number.
class CryptoApiWriter
{
public:
    explicit CryptoApiWriter(const QString& password)
    {
        QByteArray units;
        for (const QChar c : password)
            units += u16(c.unicode());
        // The salt goes before the password's UTF-16 bytes. This one hash is the base of every
        // block key, so another password changes the whole key stream.
        h0_ = QCryptographicHash::hash(salt_ + units, QCryptographicHash::Sha1);
    }

    // A reader can check a password with this record alone: it decrypts the verifier and its hash,
    // hashes the verifier and compares. Both are sealed in one run with block 0, the verifier with
    // key bytes 0 to 15 and the hash with bytes 16 to 35.
    QByteArray filePass() const
    {
        // Must stay 16 bytes long, since the sealed bytes are split at 16 below. The content is
        // free.
        const QByteArray verifier("sixteen bytes ok");
        const QByteArray plain =
            verifier + QCryptographicHash::hash(verifier, QCryptographicHash::Sha1);
        const QByteArray sealed = crypt(plain, keyStream(0, plain.size()));
        const QByteArray csp(2, '\0'); // a provider name of no characters
        // The algorithm numbers name RC4 and SHA-1, and the 128 key bits agree with the 16 bytes
        // that keyStream() takes of each hash. Changing one side alone would make the record
        // describe another cipher than the one used.
        const QByteArray header = u32(0x24) + u32(0) + u32(0x6801) + u32(0x8004) + u32(128) +
                                  u32(1) + u32(0) + u32(0) + csp;
        return record(0x002F, u16(1) + u16(2) + u16(2) + u32(0x24) +
                                  u32(std::uint32_t(header.size())) + header + u32(16) + salt_ +
                                  sealed.first(16) + u32(20) + sealed.sliced(16));
    }

    // Encrypts every record after FILEPASS but those that stay plain.
    QByteArray encrypt(const QByteArray& stream) const
    {
        // Keys go by absolute position in the stream: record headers and records left plain use up
        // key bytes as well, though nothing is encrypted with them. The length does not change, so
        // the sheet offset worked out by workbook() still holds.
        const QByteArray keys = keyStream(0, stream.size());
        QByteArray out = stream;
        bool after = false;
        for (qsizetype at = 0; at + 4 <= out.size();) {
            // Type and size can be read from the buffer being encrypted because headers stay
            // plain; a reader needs them to walk the records.
            const auto type = qFromLittleEndian<std::uint16_t>(out.constData() + at);
            const qsizetype size = qFromLittleEndian<std::uint16_t>(out.constData() + at + 2);
            if (after && type != 0x0809) {
                // In a sheet entry the first 4 bytes, the offset of the worksheet, stay plain and
                // encryption starts at the fifth. The key index is the same as the byte's index in
                // the stream.
                for (qsizetype k = type == 0x0085 ? 4 : 0; k < size; ++k)
                    out[at + 4 + k] = char(out[at + 4 + k] ^ keys[at + 4 + k]);
            }
            // Set after the record has been handled, so FILEPASS itself stays readable and
            // encryption begins with the record behind it.
            after = after || type == 0x002F;
            at += 4 + size;
        }
        return out;
    }

private:
    // Makes whole blocks from block 0 on until the range is covered, then cuts it out. Each block
    // starts RC4 afresh under its own key, so byte 1500 of the stream takes byte 476 of block 1.
    QByteArray keyStream(qsizetype from, qsizetype size) const
    {
        QByteArray keys;
        for (std::uint32_t block = 0; keys.size() < from + size; ++block) {
            const QByteArray key =
                QCryptographicHash::hash(h0_ + u32(block), QCryptographicHash::Sha1).first(16);
            std::array<std::uint8_t, 256> s{};
            for (int i = 0; i < 256; ++i)
                s[std::size_t(i)] = std::uint8_t(i);
            // RC4's key schedule: the table starts as 0 to 255 in order and is shuffled by the
            // key, whose 16 bytes are repeated over the 256 steps.
            for (int i = 0, j = 0; i < 256; ++i) {
                j = (j + s[std::size_t(i)] + std::uint8_t(key[i % 16])) & 0xFF;
                std::swap(s[std::size_t(i)], s[std::size_t(j)]);
            }
            // Stops after 1,024 bytes because the next block needs a new key; i and j start again
            // from 0 with it.
            for (int n = 0, i = 0, j = 0; n < 1024; ++n) {
                i = (i + 1) & 0xFF;
                j = (j + s[std::size_t(i)]) & 0xFF;
                std::swap(s[std::size_t(i)], s[std::size_t(j)]);
                keys += char(s[std::size_t((s[std::size_t(i)] + s[std::size_t(j)]) & 0xFF)]);
            }
        }
        return keys.sliced(from, size);
    }
    // XOR undoes itself, so the same step would also decrypt. The keys must be at least as long as
    // the bytes.
    static QByteArray crypt(const QByteArray& bytes, const QByteArray& keys)
    {
        QByteArray out = bytes;
        for (qsizetype k = 0; k < out.size(); ++k)
            out[k] = char(out[k] ^ keys[k]);
        return out;
    }

    // Must be 16 bytes long, as filePass() states that size as a constant.
    QByteArray salt_ = "a salt of 16 B!!";
    QByteArray h0_;
};

// A workbook protected only against writing is encrypted under a password
// known to all; its cells, over several blocks of keys, read. Any other
// password stays refused.
TEST(BiffRecordErrors, DefaultPasswordOpensACryptoApiWorkbook)
{
    // At 1,503 characters it is longer than a block of 1,024 bytes, so it crosses a change of key
    // wherever it starts. The different ending shows that the text is right to its last character.
    const QString longText = QString(1500, u'x') + QStringLiteral("end");
    // FILEPASS goes into the globals before the offsets are worked out, and encryption comes last,
    // over the finished stream. The cells are the same for both passwords, so only the password
    // decides the outcome.
    const auto stream = [&](const QString& password) {
        const CryptoApiWriter writer(password);
        return writer.encrypt(biff8(
            writer.filePass(), record(0x0204, at(0, 0) + compressed("secret")) +
                                   record(0x0203, at(1, 0) + f64(2.5)) +
                                   record(0x0204, at(0, 1) + compressed(longText.toLatin1()))));
    };
    setDecimalSeparator(u'.');
    DataTable table;
    // The password that Excel itself uses for workbooks protected without one of the user's own;
    // the reader is given no password here and has to try it by itself.
    readBiffWorkbook(table, stream(QStringLiteral("VelvetSweatshop")), "protected.xls");
    EXPECT_EQ(table.cell(0, 0), u"secret");
    EXPECT_EQ(table.cell(0, 1), u"2.5");
    EXPECT_EQ(table.cell(1, 0), longText);
    resetDecimalSeparatorFromSystem();
    try {
        readBiffWorkbook(table, stream(QStringLiteral("secret")), "locked.xls");
        ADD_FAILURE() << "no error";
    } catch (const FormatError& error) {
        EXPECT_THAT(error.message().toStdString(), HasSubstr("It is encrypted"));
    }
}

TEST(BiffRecordErrors, StreamCutShortKeepsTheCellsBefore)
{
    QByteArray stream =
        biff8({}, record(0x0203, at(0, 0) + f64(1)) + record(0x0203, at(1, 0) + f64(2)) +
                      record(0x0203, at(2, 0) + f64(3)));
    // A NUMBER record is 4 + 6 + 8 = 18 bytes. Losing 5 more leaves the second one with 13, its
    // header still stating a body of 14 where 9 remain.
    stream.chop(4 + 18 + 5); // the EOF, the last NUMBER and a bit of the one before
    DataTable table;
    setDecimalSeparator(u'.');
    const LoadedCounts counts = readBiffWorkbook(table, stream, "t.xls");
    resetDecimalSeparatorFromSystem();
    // The cut record must not count towards the range even though its row and column are still
    // there to read, and the read has to end without an error.
    EXPECT_EQ(counts.rows, 1);
    EXPECT_EQ(table.cell(0, 0), "1");
}

} // namespace
} // namespace korvant
