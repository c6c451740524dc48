// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Utf8.h"

#include <cstring>
#include <string_view>

namespace korvant {

namespace {

// Checks and decodes UTF-8 around one judge of multi-byte sequences: the validator and the decoder
// both pass over ASCII eight bytes at a time and hand other lead bytes to utf8SequenceLength, so
// they accept the same text. The mask holds the top bit of each byte in a word; a word with none
// of them set is all ASCII. The search for U+FFFE and U+FFFF validates nothing itself and relies
// on well-formed input.
constexpr std::uint64_t HighBits = 0x8080808080808080u;

// Skips ASCII eight bytes at a time; stops at a non-ASCII byte or near the end.
const unsigned char* skipAscii(const unsigned char* p, const unsigned char* end)
{
    for (std::uint64_t word = 0; end - p >= 8; p += 8) {
        // Copied because p may not be aligned for a 64-bit read; byte order does not matter, as
        // the mask is the same in every byte.
        std::memcpy(&word, p, 8);
        if (word & HighBits)
            break;
    }
    return p;
}

} // namespace

int utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = *p;
    int length = 0;
    unsigned char min = 0x80;
    unsigned char max = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte's range narrows here: E0 A0 80 is U+0800, and anything lower would be
        // overlong; ED 9F BF is U+D7FF, and anything higher would be a surrogate.
        if (lead == 0xE0)
            min = 0xA0;
        else if (lead == 0xED)
            max = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // Likewise F0 90 80 80 is U+10000, the first that needs four bytes, and F4 8F BF BF is
        // U+10FFFF, the last there is.
        if (lead == 0xF0)
            min = 0x90;
        else if (lead == 0xF4)
            max = 0x8F;
    } else {
        return 0;
    }
    // The length is tested first, so p[1] and the bytes after it are read only when they lie
    // before end.
    if (end - p < length || p[1] < min || p[1] > max)
        return 0;
    for (int i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return length;
}

bool isValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while ((p = skipAscii(p, end)) != end) {
        // The skip also stops before a mixed word or the last few bytes, so ASCII can still turn
        // up here and is stepped over singly.
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = utf8SequenceLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

bool isAscii(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    p = skipAscii(p, end);
    for (; p != end; ++p)
        if (*p >= 0x80)
            return false;
    return true;
}

bool decodeUtf8(const unsigned char*& in, const unsigned char* end, char16_t*& out)
{
    const unsigned char* p = in;
    char16_t* o = out;
    bool valid = true;
    while (p != end) {
        for (std::uint64_t word = 0; end - p >= 8; p += 8, o += 8) {
            std::memcpy(&word, p, 8);
            if (word & HighBits)
                break;
            for (int i = 0; i < 8; ++i)
                o[i] = p[i];
        }
        if (p == end)
            break;
        const unsigned char lead = *p;
        if (lead < 0x80) {
            *o++ = lead;
            ++p;
            continue;
        }
        const int length = utf8SequenceLength(p, end);
        char32_t code = 0;
        if (length == 2) {
            code = char32_t(lead & 0x1F) << 6 | (p[1] & 0x3F);
        } else if (length == 3) {
            code = char32_t(lead & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        } else if (length == 4) {
            code = char32_t(lead & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 |
                   char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
        } else {
            // p stays on the lead byte, so the caller's `in` ends up at the start of the rejected
            // sequence, with everything before it already written.
            valid = false;
            break;
        }
        if (code < 0x10000) {
            *o++ = char16_t(code);
        } else {
            // A surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose
            // low ten bits 0x200 give DE00.
            code -= 0x10000;
            *o++ = char16_t(0xD800 + (code >> 10));
            *o++ = char16_t(0xDC00 + (code & 0x3FF));
        }
        p += length;
    }
    in = p;
    out = o;
    return valid;
}

bool holdsFffeOrFfff(QByteArrayView utf8)
{
    // In well-formed UTF-8 these bytes are nothing but the two characters.
    const std::string_view text(utf8.data(), std::size_t(utf8.size()));
    for (std::size_t at = text.find("\xEF\xBF"); at != std::string_view::npos;
         at = text.find("\xEF\xBF", at + 1))
        if (at + 2 < text.size() && (text[at + 2] == '\xBE' || text[at + 2] == '\xBF'))
            return true;
    return false;
}

} // namespace korvant
