// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/UnmarkedUnicode.h"

#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace korvant;

namespace {

// Checks that unmarkedUnicode tells the UTF-16 or UTF-32 form of bytes without a byte order mark,
// and gives no form for other bytes. The first test passes texts through encoded(), whose encoder
// is not asked for a mark, then reads a file from the test data folder; the second uses hand-made
// bytes.
QByteArray encoded(QStringConverter::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

TEST(UnmarkedUnicodeTest, ZeroBytesTellTheForm)
{
    using E = QStringConverter::Encoding;
    const QString latin = u"première,seconde\r\n1,2\r\n"_qs;
    const QString cyrillic = u"Время;Ток\r\n"_qs;
    // The hardest text: its four ideographs hold no zero byte, so in UTF-16 only the comma, CR and
    // LF give one each, 3 zeros in 14 bytes.
    const QString wide = u"東京,大阪\r\n"_qs;
    const std::tuple<E, QString, UnicodeForm> cases[] = {
        {E::Utf16LE, latin, UnicodeForm::Utf16Le},
        {E::Utf16BE, latin, UnicodeForm::Utf16Be},
        {E::Utf16LE, cyrillic, UnicodeForm::Utf16Le},
        {E::Utf16BE, cyrillic, UnicodeForm::Utf16Be},
        {E::Utf16LE, wide, UnicodeForm::Utf16Le},
        {E::Utf16BE, wide, UnicodeForm::Utf16Be},
        {E::Utf32LE, latin, UnicodeForm::Utf32Le},
        {E::Utf32BE, latin, UnicodeForm::Utf32Be},
        {E::Utf32BE, wide + u"😀"_qs, UnicodeForm::Utf32Be},
    };
    for (const auto& [encoding, text, form] : cases) {
        SCOPED_TRACE(encoded(encoding, text).toHex(' ').toStdString());
        EXPECT_EQ(unmarkedUnicode(encoded(encoding, text)), form);
    }

    QFile real(QStringLiteral(KORVANT_TEST_DATA_DIR "/php_premiere_utf16be_nobom.csv"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    EXPECT_EQ(unmarkedUnicode(real.readAll()), UnicodeForm::Utf16Be);
}

// A file with zero bytes that is no text stays refused as binary.
TEST(UnmarkedUnicodeTest, OtherBytesAreNoUnicode)
{
    // The lengths are given where a zero byte comes inside, as a plain literal would end at the
    // first one. 0xD8 0xD8 is the same high surrogate in both byte orders, so neither reading is
    // well-formed.
    const QByteArray cases[] = {
        "plain ASCII, 1,2",
        "\xCF\xF0\xE8\xE2\xE5\xF2",
        QByteArray(64, '\0') + "\r\n",
        QByteArray("a,b\r\n1,\0\r\n", 10),
        QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10),
        QByteArray("\x01\0\x02\0\x03\0", 6),
        QByteArray("\x01\0\0\0\x02\0\0\0\x03\0\0\0", 12),
        // a high surrogate with no low one after it, in either order
        QByteArray("a\0\xD8\xD8,\0\r\0", 8),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        EXPECT_FALSE(unmarkedUnicode(bytes));
    }
}

} // namespace
