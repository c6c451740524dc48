// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/CodePageGuess.h"

#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace korvant;

namespace {

QByteArray dataFile(const char* name)
{
    QFile file(QStringLiteral(KORVANT_TEST_DATA_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QByteArray encoded(const char* codePage, const QString& text)
{
    QStringEncoder encoder(codePage);
    EXPECT_TRUE(encoder.isValid()) << codePage;
    return encoder.encode(text);
}

QString guessed(const QByteArray& bytes)
{
    return guessCodePage(bytes).decode(bytes);
}

TEST(CodePageGuessTest, RealWesternFilesReadInTheirCodePage)
{
    const std::pair<const char*, QStringList> cases[] = {
        {"fd_data_with_accents.csv", {u"Année"_qs, u"Quartier Européen"_qs}},
        {"fd_western_macos_roman.csv", {u"Réunion,ECS,1989"_qs}},
    };
    for (const auto& [name, shown] : cases) {
        SCOPED_TRACE(name);
        const QString text = guessed(dataFile(name));
        for (const QString& part : shown)
            EXPECT_TRUE(text.contains(part)) << part.toStdString();
    }
}

// Russian files as loggers and the suite write them read as they always
// have, also where a statistical guess alone takes a short title for Greek
// or Western text.
TEST(CodePageGuessTest, RussianWindows1251StaysCyrillic)
{
    for (const char* name : {"ru_logger_1251.csv", "ru_short_titles_1251.ksdb"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = dataFile(name);
        EXPECT_EQ(guessCodePage(bytes).name, "windows-1251");
        EXPECT_EQ(guessed(bytes), windows1251CodePage().decode(bytes));
    }
    for (const QString& title : {u"Смещение х (мм)"_qs, u"Т"_qs, u"Т°C"_qs, u"Время, с"_qs,
                                 u"Привет €№"_qs, u"мм"_qs, u"Ёё"_qs, u"Мощность, кВт·ч"_qs,
                                 u"Tемпература"_qs /* a Latin T, as typed in a hurry */}) {
        SCOPED_TRACE(title.toStdString());
        EXPECT_EQ(guessed(encoded("windows-1251", title)), title);
        EXPECT_EQ(guessed("2\r\n3\r\n" + encoded("windows-1251", title) + "\r\n0,5\r\n1,5\r\n"),
                  u"2\r\n3\r\n"_qs + title + u"\r\n0,5\r\n1,5\r\n"_qs);
    }
}

// Short Western titles and texts in other code pages: two telling words
// are enough, or one the statistical guess agrees with.
TEST(CodePageGuessTest, ShortTextsOfOtherCodePages)
{
    const std::pair<const char*, QString> cases[] = {
        {"windows-1252", u"Réunion"_qs},
        {"windows-1252", u"Böblingen;Göppingen;12,5"_qs},
        {"windows-1252", u"première,seconde"_qs},
        {"windows-1252", u"Année"_qs},
        {"windows-1252", u"Preis (€);Größe"_qs},
        {"windows-1250", u"Łódź;Kraków"_qs},
        {"windows-1250", u"Wrocław;Gdańsk"_qs},
        {"macintosh", u"Réunion,ECS\nNouméa,NCL"_qs},
        {"KOI8-R", u"Время,Температура,Давление\r\n1,2,3\r\nПроверка датчика, норма"_qs},
    };
    for (const auto& [codePage, text] : cases) {
        SCOPED_TRACE(std::string(codePage) + " " + text.toStdString());
        EXPECT_EQ(guessed(encoded(codePage, text)), text);
    }
}

TEST(CodePageGuessTest, CodePagesByName)
{
    const std::optional<SingleByteCodePage> latin = singleByteCodePage("ISO-8859-15");
    ASSERT_TRUE(latin);
    EXPECT_EQ(latin->decode("\xA4\xE9"), u"€é"_qs);
    // Our own table keeps the unassigned 0x98 as U+0098, so it writes back.
    EXPECT_EQ(singleByteCodePage("Windows-1251")->decode("\x98\xC0"), u"\u0098А"_qs);
    EXPECT_FALSE(singleByteCodePage("no such code page"));
    EXPECT_FALSE(singleByteCodePage("UTF-16LE"));
}

} // namespace
