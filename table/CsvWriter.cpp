// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/AtomicSave.h"
#include "platform/core/BlockOutput.h"
#include "platform/core/NumberFormat.h"
#include "table/CsvFiles.h"
#include "table/DataTable.h"
#include "table/WriterPieces.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace korvant {

namespace {

bool needsQuotes(QStringView text)
{
    if (text.isEmpty())
        return false;
    if (text.front().isSpace() || text.back().isSpace())
        return true;
    for (const QChar c : text)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    return false;
}

// Writes a field's characters as bytes to p when it goes out as its own
// ASCII bytes: printable, no blank at either end, nothing to quote and no
// comma that might be a decimal mark. False, and p holds nothing of use,
// for any other field.
bool copyPlainField(QStringView text, char* p)
{
    const char16_t* units = text.utf16();
    const qsizetype n = text.size();
    if (units[0] == u' ' || units[n - 1] == u' ')
        return false;
    unsigned odd = 0; // no branch in the loop, which the compiler then widens
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = units[i];
        odd |= unsigned(u - 0x20u >= 0x5Fu) | unsigned(u == u',') | unsigned(u == u'"');
        p[i] = char(u);
    }
    return odd == 0;
}

bool copyPlainField(QLatin1StringView text, char* p)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype n = text.size();
    if (bytes[0] == ' ' || bytes[n - 1] == ' ')
        return false;
    std::memcpy(p, bytes, std::size_t(n));
    unsigned odd = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned u = bytes[i];
        odd |= unsigned(u - 0x20u >= 0x5Fu) | unsigned(u == ',') | unsigned(u == '"');
    }
    return odd == 0;
}

void appendField(PieceBytes& out, QStringView text, QString& scratch)
{
    // Numbers with a decimal point, whatever the locale wrote them with.
    if (text.contains(u',') && tryStrToFloat(text)) {
        scratch = text.toString();
        scratch.replace(u',', u'.');
        text = scratch;
    }
    if (!needsQuotes(text)) {
        out.append(text.toUtf8());
        return;
    }
    QString quoted = text.toString();
    quoted.replace(u'"', QStringLiteral("\"\""));
    out.append('"');
    out.append(quoted.toUtf8());
    out.append('"');
}

// Most rows put one comma between two cells: a call of memset for it would cost more than
// the cell.
void putCommas(char* p, qsizetype n)
{
    if (n == 1)
        *p = ',';
    else if (n > 1)
        std::memset(p, ',', std::size_t(n));
}

// Rows up to the last one that holds a cell (empty rows below go), and
// the rows each column holds.
std::int64_t rowsToWrite(const DataTable& table, std::vector<std::int64_t>& stored)
{
    const std::int64_t columns = table.columnCount();
    stored.assign(std::size_t(columns), 0);
    std::int64_t rows = 0;
    for (std::int64_t c = 0; c < columns; ++c) {
        stored[std::size_t(c)] = std::min(table.storedRows(c), table.rowCount());
        for (std::int64_t r = stored[std::size_t(c)]; r > rows; --r) {
            if (!table.cellView(c, r - 1).isEmpty()) {
                rows = r;
                break;
            }
        }
    }
    return rows;
}

} // namespace

std::int64_t csvLeastBytes(const DataTable& table)
{
    std::vector<std::int64_t> stored;
    return 3 + rowsToWrite(table, stored) * (table.columnCount() + 1);
}

void writeCsv(const DataTable& table, const QString& path)
{
    const std::int64_t columns = table.columnCount();
    std::vector<std::int64_t> stored;
    const std::int64_t rows = rowsToWrite(table, stored);
    AtomicSave save(path);
    BlockOutput out(save);
    out.write("\xEF\xBB\xBF");
    // Runs of rows are encoded on every core and written in order.
    const std::int64_t runRows = std::max<std::int64_t>(cellsPerPiece(table) / columns, 1);
    const std::size_t runs = std::size_t((rows + runRows - 1) / runRows);
    writePiecesInOrder(out, runs, [&](std::size_t run, PieceBytes& piece) {
        const std::int64_t first = std::int64_t(run) * runRows;
        const std::int64_t end = std::min(rows, first + runRows);
        // The columns that may still hold a cell; the others are commas only, so
        // that a lone cell far out costs the bytes of the file, not a look at
        // every empty cell. They change only where a column's stored rows end.
        std::vector<std::int64_t> live;
        std::int64_t liveUntil = first;
        QString scratch;
        for (std::int64_t r = first; r < end; ++r) {
            if (r >= liveUntil) {
                live.clear();
                liveUntil = end;
                for (std::int64_t c = 0; c < columns; ++c) {
                    if (stored[std::size_t(c)] > r) {
                        live.push_back(c);
                        liveUntil = std::min(liveUntil, stored[std::size_t(c)]);
                    }
                }
            }
            std::int64_t separators = 0; // written in this row
            for (const std::int64_t c : live) {
                const CellText cell = table.cellView(c, r);
                const qsizetype n = cell.size();
                if (n == 0)
                    continue;
                // The commas before the cell, then the cell where it goes out as it is.
                const qsizetype gap = qsizetype(c - separators);
                separators = c;
                char* const room = piece.room(gap + n);
                putCommas(room, gap);
                if (cell.visit([&](auto text) { return copyPlainField(text, room + gap); })) {
                    piece.advance(gap + n);
                    continue;
                }
                piece.advance(gap);
                appendField(piece, Utf16Cell(cell).view(), scratch);
            }
            const qsizetype tail = qsizetype(columns - 1 - separators);
            char* const room = piece.room(tail + 2);
            putCommas(room, tail);
            room[tail] = '\r';
            room[tail + 1] = '\n';
            piece.advance(tail + 2);
        }
    });
    out.commit();
}

} // namespace korvant
