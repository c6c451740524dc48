// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Windows1251.h"

#include <array>
#include <cstdint>

namespace korvant {

namespace {

// Bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr std::array<char16_t, 64> UpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

// Built at compile time from three ranges that together fill all 256 entries, so decoding is a
// plain lookup without a failure case. In the last range byte 0xC0 gives U+0410 and byte 0xFF
// gives 0x0410 + 0x3F = U+044F.
constexpr std::array<char16_t, 256> Characters = [] {
    std::array<char16_t, 256> table{};
    for (int byte = 0; byte < 0x80; ++byte)
        table[std::size_t(byte)] = char16_t(byte);
    for (std::size_t i = 0; i < UpperHalf.size(); ++i)
        table[0x80 + i] = UpperHalf[i];
    for (int byte = 0xC0; byte < 0x100; ++byte)
        table[std::size_t(byte)] = char16_t(0x0410 + (byte - 0xC0));
    return table;
}();

// Every character above U+007F that has a byte lies on one of four 256-wide
// pages: U+00xx, U+04xx, U+20xx and U+21xx. Their bytes, 0 for none.
constexpr int pageIndex(char16_t c)
{
    switch (c >> 8) {
    case 0x00:
        return 0;
    case 0x04:
        return 1;
    case 0x20:
        return 2;
    case 0x21:
        return 3;
    default:
        return -1;
    }
}

// The inverse of Characters, derived from it so that the two directions cannot disagree. Byte 0x88
// is U+20AC: page 2, entry 2 * 256 + 0xAC = 684, which holds 0x88. The -1 of pageIndex is not
// checked here, so a character added to UpperHalf must lie on one of the four pages.
constexpr std::array<std::uint8_t, 4 * 256> BytesOfPages = [] {
    std::array<std::uint8_t, 4 * 256> table{};
    for (int byte = 0x80; byte < 0x100; ++byte) {
        const char16_t c = Characters[std::size_t(byte)];
        table[std::size_t(pageIndex(c) * 256 + (c & 0xFF))] = std::uint8_t(byte);
    }
    return table;
}();

int fromUnicode(char16_t c)
{
    // ASCII has to be answered first: the page table is filled from byte 0x80 up, so its entries
    // for U+0000 to U+007F are 0 and would read as no byte.
    if (c < 0x80)
        return c;
    const int page = pageIndex(c);
    if (page < 0)
        return -1;
    const int byte = BytesOfPages[std::size_t(page * 256 + (c & 0xFF))];
    return byte == 0 ? -1 : byte;
}

} // namespace

QString decodeWindows1251(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    decodeWindows1251(bytes, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

void decodeWindows1251(QByteArrayView bytes, char16_t* out)
{
    // Where char is signed, byte 0xC0 would be -64 and index before the table, hence the cast.
    for (const char byte : bytes)
        *out++ = Characters[static_cast<unsigned char>(byte)];
}

bool appendWindows1251(QStringView text, QByteArray& out)
{
    const qsizetype start = out.size();
    const qsizetype n = text.size();
    out.resize(start + n);
    char* target = out.data() + start;
    const char16_t* source = text.utf16();
    qsizetype i = 0;
    while (i < n) {
        // ASCII, the common case, eight characters at a time.
        if (n - i >= 8) {
            // The OR stays below 0x80 only when all eight units do. One U+0410 among letters such
            // as 0x61 gives at least 0x0471; then a single character is converted below and the
            // block test starts again from the next one.
            char16_t any = 0;
            for (int k = 0; k < 8; ++k)
                any |= source[i + k];
            if (any < 0x80) {
                for (int k = 0; k < 8; ++k)
                    target[i + k] = char(source[i + k]);
                i += 8;
                continue;
            }
        }
        const int byte = fromUnicode(source[i]);
        if (byte < 0) {
            // Keeps what out held before and the i characters already converted, and drops the
            // unwritten rest of the resize.
            out.truncate(start + i);
            return false;
        }
        target[i++] = char(byte);
    }
    return true;
}

} // namespace korvant
