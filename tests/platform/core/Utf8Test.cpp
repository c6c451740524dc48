// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <vector>

namespace korvant {
namespace {

struct Utf8Case
{
    const char* name;
    QByteArray bytes;
    bool wellFormed;
};

// The well-formed sequences of the Unicode standard's table of UTF-8 bytes,
// at the edges of each row, and the ill-formed ones next to them.
const std::vector<Utf8Case>& utf8Cases()
{
    static const std::vector<Utf8Case> cases{
        {"ascii", "plain text\r\n", true},
        {"two bytes, lowest", "\xC2\x80", true},
        {"two bytes, overlong", "\xC1\xBF", false},
        {"three bytes, lowest", "\xE0\xA0\x80", true},
        {"three bytes, overlong", "\xE0\x9F\xBF", false},
        {"last before surrogates", "\xED\x9F\xBF", true},
        {"surrogate", "\xED\xA0\x80", false},
        {"U+FFFE, a noncharacter", "\xEF\xBF\xBE", true},
        {"U+FFFF, a noncharacter", "\xEF\xBF\xBF", true},
        {"U+FDD0, a noncharacter", "\xEF\xB7\x90", true},
        {"four bytes, lowest", "\xF0\x90\x80\x80", true},
        {"four bytes, overlong", "\xF0\x8F\xBF\xBF", false},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead byte F5", "\xF5\x80\x80\x80", false},
        {"lone continuation", "a\x80", false},
        {"cut off at the end", "abc\xE2\x82", false},
        {"continuation missing inside", "\xE2\x28\xA1", false},
        {"long ASCII run, then a bad byte", QByteArray(40, 'x') + "\xFF", false},
        {"long ASCII run, then Cyrillic", QByteArray(40, 'x') + "\xD0\x96", true},
    };
    return cases;
}

// Two validators that disagreed on U+FFFE and U+FFFF let one reader take a
// file as UTF-8 that another took as Windows-1251.
TEST(Utf8, ValidatesAndDecodesByTheUnicodeStandard)
{
    for (const Utf8Case& c : utf8Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidUtf8(c.bytes), c.wellFormed);
        std::vector<char16_t> units(std::size_t(c.bytes.size()) + 1);
        const auto* in = reinterpret_cast<const unsigned char*>(c.bytes.constData());
        const auto* end = in + c.bytes.size();
        char16_t* out = units.data();
        EXPECT_EQ(decodeUtf8(in, end, out), c.wellFormed);
        if (c.wellFormed) {
            EXPECT_EQ(in, end);
            // Qt's decoder as the independent reference for what they mean.
            EXPECT_EQ(QStringView(units.data(), out - units.data()), QString::fromUtf8(c.bytes));
        }
    }
}

TEST(Utf8, TellsAsciiAndTheTwoNoncharactersXmlRefuses)
{
    EXPECT_TRUE(isAscii(QByteArray(100, 'a')));
    EXPECT_FALSE(isAscii(QByteArray(99, 'a') + "\xC3\xA9"));
    EXPECT_TRUE(holdsFffeOrFfff("ab\xEF\xBF\xBE"));
    EXPECT_TRUE(holdsFffeOrFfff("\xEF\xBF\xBF"));
    EXPECT_FALSE(holdsFffeOrFfff("\xEF\xBF\xBD\xEF\xB7\x90 and \xE2\x82\xAC"));
}

} // namespace
} // namespace korvant
