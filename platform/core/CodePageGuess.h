// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace korvant {

// A code page of one byte a character: its name and the character of each
// byte; a byte it leaves unassigned reads as U+FFFD.
struct SingleByteCodePage
{
    QByteArray name;
    std::array<char16_t, 256> characters{};

    void decode(QByteArrayView bytes, char16_t* out) const
    {
        for (const char byte : bytes)
            *out++ = characters[static_cast<unsigned char>(byte)];
    }
    QString decode(QByteArrayView bytes) const;
};

// The suite's own code page, the one of every text it writes.
SingleByteCodePage windows1251CodePage();

// A code page of one byte a character by any name Qt's converters know;
// none for an unknown name or one of several bytes a character.
std::optional<SingleByteCodePage> singleByteCodePage(const QByteArray& name);

// The code page that a text with no BOM and no valid UTF-8 was most likely
// written in. Windows-1251, in which the suite writes, unless the words of
// another code page read clearly better: a statistical guess from the
// bytes (uchardet) proposes a candidate, and each candidate is weighed by
// how many of its words are implausible. Looks at the lines that hold
// bytes above 0x7F in the first MB from the first such byte, at most
// 16 KB of them.
SingleByteCodePage guessCodePage(QByteArrayView bytes);
// How far past the first byte above 0x7F guessCodePage looks (to the end of the line there).
inline constexpr qsizetype CodePageScanBytes = 1024 * 1024;

// How many words of the text could not stand in any language, as a wrong
// code page makes them: letters of two scripts in one word ("Rйunion"),
// a word of accented Latin letters only or with a run of three
// ("Âðåìÿ"), an accented capital after a small letter or before one inside
// a word ("RŽunion", "вРЕМЯ"), and every unassigned byte or C1 control.
int implausibleWords(QStringView text);

} // namespace korvant
