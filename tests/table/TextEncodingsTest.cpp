// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the suite reads, CSV, data base or one column of text, takes
// its encoding from the same decision.
#include "TableTestSupport.h"
#include "table/CsvFiles.h"
#include "table/DataBaseFiles.h"
#include "table/DataTable.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace korvant {
namespace {

// Checks that the readers of CSV, data base and single-column text recover the same letters
// whatever encoding a file is in. One part reads stored sample files by way of textFile; the other
// encodes one text in several Unicode forms, writes it to a scratch folder and gives the same
// bytes to all three readers. Results are compared cell for cell, or with holds where the place of
// a cell does not matter.
QString textFile(const char* name)
{
    return QStringLiteral(KORVANT_SOURCE_DIR "/tests/platform/core/data/") +
           QString::fromLatin1(name);
}

// Compares whole cells, so a text that is just part of a longer cell does not count as found.
bool holds(const DataTable& table, const QString& text)
{
    for (const QStringList& column : cellsOf(table))
        if (column.contains(text))
            return true;
    return false;
}

// Western files without a BOM came out in Cyrillic ("Annйe"); UTF-16 without
// one was refused as binary.
TEST(TextEncodings, RealFilesOfOtherMachinesReadAsWritten)
{
    const std::pair<const char*, QStringList> cases[] = {
        {"fd_data_with_accents.csv", {u"Année"_qs, u"Quartier Européen"_qs}},
        {"fd_western_macos_roman.csv", {u"Réunion"_qs}},
        {"php_premiere_utf16be_nobom.csv", {u"première"_qs, u"Quatrième"_qs}},
        {"ru_logger_1251.csv", {u"Температура, °C"_qs, u"Проверка датчика"_qs}},
    };
    for (const auto& [name, texts] : cases) {
        SCOPED_TRACE(name);
        DataTable table;
        readCsv(table, textFile(name));
        for (const QString& text : texts)
            EXPECT_TRUE(holds(table, text)) << text.toStdString();
    }
}

TEST(TextEncodings, RussianDataBaseWithShortTitlesStaysCyrillic)
{
    DataTable table;
    readKsdb(table, textFile("ru_short_titles_1251.ksdb"));
    // The two titles hold the only letters, so the choice of encoding rests on very little text.
    // The data base reader keeps "0,5" as typed.
    EXPECT_EQ(cellsOf(table),
              padded({{u"Смещение х (мм)"_qs, "0,5", "1,5"}, {u"Т"_qs, "20", "21"}}, 2, 3));
}

TEST(TextEncodings, EveryFormOfUnicodeInEveryReader)
{
    // One text suits all three readers: as a data base it is two counts and then two columns of
    // two cells. It mixes Cyrillic with é, which Windows-1251 lacks, so a wrong guess cannot pass
    // unnoticed.
    const QString text = u"2\r\n2\r\nВремя\r\n0,5\r\nTempérature\r\n21\r\n"_qs;
    using E = QStringConverter::Encoding;
    // The first four forms carry no mark. The UTF-32LE mark begins with FF FE, which alone is the
    // mark of UTF-16LE, so the longer one has to be recognised first.
    const std::pair<E, QByteArray> forms[] = {
        {E::Utf16LE, {}},
        {E::Utf16BE, {}},
        {E::Utf32LE, {}},
        {E::Utf32BE, {}},
        {E::Utf32LE, QByteArray("\xFF\xFE\0\0", 4)},
        {E::Utf32BE, QByteArray("\0\0\xFE\xFF", 4)},
    };
    ScratchFolder folder;
    for (const auto& [encoding, bom] : forms) {
        const QByteArray bytes =
            bom + QStringEncoder(encoding, QStringConverter::Flag::Stateless).encode(text);
        SCOPED_TRACE(bytes.first(12).toHex(' ').toStdString());
        DataTable table;
        readKsdb(table, folder.write(QStringLiteral("t.ksdb"), bytes));
        EXPECT_EQ(cellsOf(table), padded({{u"Время"_qs, "0,5"}, {u"Température"_qs, "21"}}, 2, 2));
        readTextColumn(table, folder.write(QStringLiteral("t.txt"), bytes));
        // Here the counts are ordinary lines, so the first title stands in the third row, index 2.
        EXPECT_EQ(table.cell(0, 2), u"Время");
        readCsv(table, folder.write(QStringLiteral("t.csv"), bytes));
        EXPECT_TRUE(holds(table, u"Température"_qs));
    }
}

} // namespace
} // namespace korvant
