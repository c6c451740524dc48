// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/TextLineFile.h"

#include <QByteArrayView>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Where a text's lines break, found a block at a time: CR LF, CR and LF
// end a line; a break at the very end adds none.
namespace korvant::textfile {

struct BreakMasks
{
    unsigned cr;
    unsigned lf;
};

// Which of the eight units at p are CR and which LF, one bit each.
inline BreakMasks breakMasks(const char16_t* p)
{
#if defined(__SSE2__)
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i cr = _mm_cmpeq_epi16(units, _mm_set1_epi16(0x0D));
    const __m128i lf = _mm_cmpeq_epi16(units, _mm_set1_epi16(0x0A));
    const auto both = unsigned(_mm_movemask_epi8(_mm_packs_epi16(cr, lf)));
    return {both & 0xFF, both >> 8};
#else
    unsigned cr = 0;
    unsigned lf = 0;
    for (int k = 0; k < 8; ++k) {
        cr |= unsigned(p[k] == u'\r') << k;
        lf |= unsigned(p[k] == u'\n') << k;
    }
    return {cr, lf};
#endif
}

// Set bits of a byte; std::popcount may be a library call on plain x86-64.
inline constexpr std::array<std::uint8_t, 256> BitCount = [] {
    std::array<std::uint8_t, 256> counts{};
    for (unsigned i = 0; i < 256; ++i)
        counts[i] = std::uint8_t(std::popcount(i));
    return counts;
}();

// Calls onBlock(masks, base, joined) for the text in blocks of eight units;
// joined marks each LF right after a CR, which belongs to that CR's break.
// afterCr tells whether the unit before begin is a CR.
template <typename OnBlock>
void forEachBlock(const char16_t* begin, qsizetype n, bool afterCr, OnBlock onBlock)
{
    unsigned carry = afterCr ? 1 : 0; // the unit before the block is a CR
    const auto visit = [&](BreakMasks masks, qsizetype base) {
        const unsigned joined = masks.lf & ((masks.cr << 1) | carry);
        carry = (masks.cr >> 7) & 1;
        onBlock(masks, base, joined);
    };
    qsizetype i = 0;
    for (; n - i >= 8; i += 8)
        visit(breakMasks(begin + i), i);
    if (i < n) {
        char16_t tail[8] = {};
        std::copy(begin + i, begin + n, tail);
        visit(breakMasks(tail), i);
    }
}

// Records every line of lines.text. A UTF-8 line drops a leading U+FEFF, as
// a BOM repeated by joined files.
void splitLines(TextLines& lines, bool dropLeadingBom);

// Calls onBreak(k) for each CR or LF byte, in order.
template <typename OnBreak> void forEachByteBreak(const char* p, qsizetype n, OnBreak onBreak)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; n - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        auto mask =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        for (; mask != 0; mask &= mask - 1)
            onBreak(i + std::countr_zero(mask));
    }
#endif
    for (; i < n; ++i)
        if (p[i] == '\r' || p[i] == '\n')
            onBreak(i);
}

inline constexpr qsizetype PieceBytes = 128 * 1024;

// Where the pieces of a byte-encoded text end: each just after a line break
// (CR LF, LF or a lone CR), so that every piece holds whole lines and splits
// into exactly the lines of the file. Break bytes are ASCII, never part of
// a UTF-8 sequence.
std::vector<qsizetype> pieceEnds(QByteArrayView bytes);

} // namespace korvant::textfile
