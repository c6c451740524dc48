// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/LineBreaks.h"

namespace korvant::textfile {

// Finds where lines and pieces of a text break, treating CR LF as one break. Lines are recorded in
// two passes over the same blocks, one to count and one to store starts and lengths; pieces are
// cut from raw bytes. An empty text gives no line but still one piece end, 0.
void splitLines(TextLines& lines, bool dropLeadingBom)
{
    const auto* begin = reinterpret_cast<const char16_t*>(lines.text.constData());
    const qsizetype n = lines.text.size();

    std::size_t breaks = 0;
    forEachBlock(begin, n, false, [&](BreakMasks masks, qsizetype, unsigned joined) {
        breaks += std::size_t(BitCount[masks.cr | masks.lf] - BitCount[joined]);
    });
    // One more for a last line without a break.
    lines.starts.reserve(breaks + 1);
    lines.lengths.reserve(breaks + 1);

    qsizetype lineStart = 0;
    const auto record = [&](qsizetype end) {
        qsizetype start = lineStart;
        if (dropLeadingBom && start != end && begin[start] == char16_t(0xFEFF))
            ++start;
        lines.starts.push_back(std::uint32_t(start));
        lines.lengths.push_back(std::uint32_t(end - start));
    };
    forEachBlock(begin, n, false, [&](BreakMasks masks, qsizetype base, unsigned joined) {
        for (unsigned all = masks.cr | masks.lf; all != 0; all &= all - 1) {
            const int k = std::countr_zero(all);
            if (!((joined >> k) & 1))
                record(base + k);
            lineStart = base + k + 1;
        }
    });
    if (lineStart != n)
        record(n);
}

std::vector<qsizetype> pieceEnds(QByteArrayView bytes)
{
    std::vector<qsizetype> ends;
    const char* data = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype from = 0;
    // A rest of up to one and a half pieces stays whole, so no tiny last piece is left over.
    while (n - from > PieceBytes + PieceBytes / 2) {
        qsizetype cut = from + PieceBytes;
        while (cut < n && data[cut] != '\n' && data[cut] != '\r')
            ++cut;
        if (cut < n && data[cut] == '\r' && cut + 1 < n && data[cut + 1] == '\n')
            ++cut;
        ++cut;
        // A cut at the very end is left to the final push, or n would be listed twice.
        if (cut >= n)
            break;
        ends.push_back(cut);
        from = cut;
    }
    ends.push_back(n);
    return ends;
}

} // namespace korvant::textfile
