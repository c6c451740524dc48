// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableTestSupport.h"

#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "table/CsvFiles.h"
#include "table/DataBaseFiles.h"
#include "table/DataTable.h"
#include "table/TextColumn.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace korvant {
namespace {

constexpr std::int64_t Block = TextColumn::BlockRows;

QString textAt(const TextColumn& column, std::int64_t row)
{
    return column.at(row).toString();
}

// Edits in any order over several blocks, texts in ASCII, in Latin-1 beyond
// it and beyond Latin-1, and truncations inside a block, against a plain map.
TEST(CellStorage, EditsOverSeveralBlocksKeepEveryCellRight)
{
    const QString kinds[] = {QString(),
                             QStringLiteral("84.201087"),
                             QString::fromUtf8("caf\u00e9 \u00bd"),
                             QString::fromUtf8("Сила тока"),
                             QString(300, QChar(u'x')),
                             QString::fromUtf8("\U0001F600")};
    DataTable table;
    std::map<std::int64_t, QString> expected;
    std::mt19937 random(11);
    for (int step = 0; step < 30000; ++step) {
        const auto row = std::int64_t(random() % (4 * Block + 100));
        const QString& text = kinds[random() % std::size(kinds)];
        table.setCell(0, row, text);
        expected[row] = text;
        if (step % 7000 == 6999) {
            const auto rows = std::int64_t(2 * Block + 1 + random() % Block);
            table.setRowCount(rows);
            expected.erase(expected.lower_bound(rows), expected.end());
        }
    }
    std::int64_t last = -1;
    for (const auto& [row, text] : expected) {
        ASSERT_EQ(table.cell(0, row), text) << row;
        if (!text.isEmpty())
            last = row;
    }
    for (std::int64_t row = 0; row < table.storedRows(0); ++row) {
        if (!expected.contains(row)) {
            ASSERT_TRUE(table.cellView(0, row).isEmpty()) << row;
        }
    }
    // Trailing empty rows cost nothing after a truncation.
    table.setRowCount(last + 1);
    EXPECT_EQ(table.storedRows(0), last + 1);
}

// A text beyond Latin-1 widens its own block only.
TEST(CellStorage, WideTextWidensOnlyItsBlock)
{
    DataTable table;
    for (std::int64_t r = 0; r < 3 * Block; ++r)
        table.setCell(0, r, QString::number(r));
    table.setCell(0, Block + 5, QString::fromUtf8("Ток"));
    EXPECT_TRUE(table.cellView(0, Block - 1).isLatin1());
    EXPECT_FALSE(table.cellView(0, Block).isLatin1());
    EXPECT_TRUE(table.cellView(0, 2 * Block).isLatin1());
    EXPECT_EQ(table.cell(0, Block + 4), QString::number(Block + 4));
    EXPECT_EQ(table.cell(0, Block + 5), QString::fromUtf8("Ток"));
}

// Fault guarded: a cell set from a view of its own block, which the
// block's growth would move away under the copy.
TEST(CellStorage, CellSetFromAViewOfItsOwnBlock)
{
    TextColumn column;
    column.set(0, QString::fromUtf8("Сила тока, мА"));
    for (int k = 1; k < 200; ++k)
        column.append(column.at(k - 1).utf16());
    column.set(3, column.at(7).utf16().first(4));
    column.set(5, column.at(5).utf16());
    column.set(199, column.at(198).utf16().sliced(5));
    column.set(198, column.at(198).utf16().sliced(5, 4));
    EXPECT_EQ(textAt(column, 199), QString::fromUtf8("тока, мА"));
    EXPECT_EQ(textAt(column, 198), QString::fromUtf8("тока"));
    EXPECT_EQ(textAt(column, 3), QString::fromUtf8("Сила"));
    EXPECT_EQ(textAt(column, 5), QString::fromUtf8("Сила тока, мА"));
}

// A block's text has a limit, 4 GiB by its 32-bit ends (lowered here): a
// text that would pass it is refused naming the limit, and nothing changes.
TEST(CellStorage, BlockBeyondItsLimitIsRefused)
{
    const auto expectRefused = [](const auto& write) {
        try {
            write();
            FAIL() << "no error";
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), "The cells of 4096 neighbouring rows of a column hold at "
                                       "most 10 characters together");
        }
    };
    TextColumn column(10);
    column.set(0, u"12345");
    column.set(2, u"1234");
    expectRefused([&] { column.set(1, u"12"); });
    expectRefused([&] { column.append(u"xx"); });
    expectRefused([&] { column.set(0, u"1234567"); });
    expectRefused([&] { column.set(Block, QString(11, QChar(u'x'))); });
    EXPECT_EQ(column.size(), 3);
    EXPECT_EQ(textAt(column, 0), "12345");
    EXPECT_EQ(textAt(column, 2), "1234");
    column.set(Block, u"0123456789"); // the next block has a limit of its own
    EXPECT_EQ(textAt(column, Block), "0123456789");

    ColumnPiece piece(3, 0, 0, 10);
    piece.append(u"ab");
    TextColumn joined(10);
    joined.set(0, u"123456789");
    expectRefused([&] { joined.splice(std::move(piece)); });
    ColumnPiece tooLong(0, 0, 0, 10);
    tooLong.append(u"123456");
    expectRefused([&] { tooLong.append(u"12345"); });
}

// Pieces that start inside a block, span several and leave gaps between
// them give the cells that setting each would.
TEST(CellStorage, SplicedPiecesHoldWhatSettingEachCellWould)
{
    // Blocks of short and of long texts, past 64 Ki characters.
    const QString texts[] = {QStringLiteral("1.5"), QString(), QString::fromUtf8("\u00e9t\u00e9"),
                             QString::fromUtf8("Ток"), QString(100, QChar(u'y'))};
    const std::int64_t starts[] = {0, 5, Block - 2, 3 * Block + 7, 3 * Block + 7 + Block};
    TextColumn spliced;
    TextColumn expected;
    std::int64_t at = 0;
    for (std::size_t p = 0; p < std::size(starts); ++p) {
        const std::int64_t first = starts[p] + (p % 2); // gaps of a row and none
        const std::int64_t rows = p + 1 < std::size(starts) ? starts[p + 1] - first : 50;
        ASSERT_GE(first, at);
        ColumnPiece piece(first);
        for (std::int64_t r = first; r < first + rows; ++r) {
            const QString& text = texts[(r * 7 + p) % std::size(texts)];
            if (r % 3 == 0)
                piece.appendLatin1("ab", 2);
            else
                piece.append(text);
            expected.set(r, r % 3 == 0 ? QStringLiteral("ab") : text);
        }
        spliced.splice(std::move(piece));
        at = first + rows;
    }
    ASSERT_EQ(spliced.size(), expected.size());
    for (std::int64_t r = 0; r < expected.size(); ++r)
        ASSERT_EQ(textAt(spliced, r), textAt(expected, r)) << r;
    ColumnPiece over(5);
    over.append(u"x");
    EXPECT_THROW(spliced.splice(std::move(over)), std::logic_error);
}

// The writers and the read-out take a cell the same whichever form its
// block holds: the same table once in Latin-1 blocks and once in blocks
// widened by a text beyond Latin-1 that is then overwritten.
TEST(CellStorage, StoredFormChangesNothingWrittenOrRead)
{
    setDecimalSeparator(u',');
    const QString cells[] = {QStringLiteral("1,5"),          QStringLiteral(" 2.25 "),
                             QString::fromUtf8("caf\u00e9"), QStringLiteral("a,b"),
                             QStringLiteral("say \"x\""),    QStringLiteral("-3e2")};
    const auto fill = [&](DataTable& table, bool widened) {
        for (int c = 0; c < 2; ++c) {
            table.setCell(c, 0, QStringLiteral("T%1").arg(c));
            for (std::int64_t r = 1; r < Block + 10; ++r) {
                if (widened)
                    table.setCell(c, r, QString::fromUtf8("Ж"));
                table.setCell(c, r, c == 0 ? QString::number(r) + ",5" : cells[r % 6]);
            }
        }
    };
    DataTable narrow;
    DataTable wide;
    fill(narrow, false);
    fill(wide, true);
    ASSERT_TRUE(narrow.cellView(1, 3).isLatin1());
    ASSERT_FALSE(wide.cellView(1, 3).isLatin1());
    EXPECT_EQ(readOutColumn(narrow, 0), readOutColumn(wide, 0));

    ScratchFolder folder;
    using Writer = void (*)(const DataTable&, const QString&);
    const std::pair<const char*, Writer> writers[] = {
        {"t.csv", [](const DataTable& t, const QString& p) { writeCsv(t, p); }},
        {"t.ksdb", [](const DataTable& t, const QString& p) { writeKsdb(t, p); }},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        write(narrow, folder.path(QStringLiteral("narrow-") + name));
        write(wide, folder.path(QStringLiteral("wide-") + name));
        EXPECT_EQ(folder.read(QStringLiteral("narrow-") + name),
                  folder.read(QStringLiteral("wide-") + name));
    }
    resetDecimalSeparatorFromSystem();
}

} // namespace
} // namespace korvant
