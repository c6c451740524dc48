// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/CellLinesWriter.h"

#include "platform/core/AtomicSave.h"
#include "platform/core/BlockOutput.h"
#include "platform/core/CodePageGuess.h"
#include "platform/core/Parallel.h"
#include "platform/core/TextLineFile.h"
#include "platform/core/Utf8.h"
#include "platform/core/Windows1251.h"
#include "table/WriterPieces.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

namespace korvant {

std::vector<CellRun> cellRuns(const DataTable& table, std::int64_t columns, std::int64_t rows)
{
    const std::int64_t runCells = cellsPerPiece(table);
    std::vector<CellRun> runs;
    for (std::int64_t c = 0; c < columns; ++c) {
        const std::int64_t stored = std::min(table.storedRows(c), rows);
        for (std::int64_t r = 0; r < stored; r += runCells)
            runs.push_back({c, r, std::min(stored, r + runCells)});
    }
    return runs;
}

namespace {

// Writes the line of a cell that is its own line, as bytes at p; false, p then of no use,
// for any other cell. No branch in the loops, which the compiler then widens; the rule is
// taken by value, as the bytes written might otherwise change it.
bool copyPlain(QStringView cell, char16_t refused, bool keepsEndBlanks, char* p)
{
    const char16_t* text = cell.utf16();
    const qsizetype n = cell.size();
    if (!keepsEndBlanks && (text[0] == u' ' || text[n - 1] == u' '))
        return false;
    unsigned odd = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i];
        odd |= unsigned(u - 0x20u >= 0x5Fu) | unsigned(u == refused);
        p[i] = char(u);
    }
    return odd == 0;
}

// A cell stored as Latin-1 is its bytes.
bool copyPlain(QLatin1StringView cell, char16_t refused, bool keepsEndBlanks, char* p)
{
    const auto* text = reinterpret_cast<const unsigned char*>(cell.data());
    const qsizetype n = cell.size();
    if (!keepsEndBlanks && (text[0] == ' ' || text[n - 1] == ' '))
        return false;
    std::memcpy(p, text, std::size_t(n));
    unsigned odd = 0;
    for (qsizetype i = 0; i < n; ++i)
        odd |= unsigned(text[i] - 0x20u >= 0x5Fu) | unsigned(text[i] == refused);
    return odd == 0;
}

enum class LineBytes
{
    Ascii, // every line taken to be ASCII, the same in either encoding
    Windows1251,
    Utf8, // after a mark
};

// Thrown while the lines go out as ASCII by a line that is not, or that holds a zero byte (the
// start of a file with such bytes may read as UTF-16).
struct BeyondAscii
{
};

bool isPlainAscii(QStringView line)
{
    return std::all_of(line.begin(), line.end(),
                       [](QChar c) { return c.unicode() < 0x80 && c.unicode() != 0; });
}

bool isAsciiCell(const CellText& stored)
{
    return stored.isLatin1() ? isAscii(QByteArrayView(stored.latin1().data(), stored.size()))
                             : std::all_of(stored.utf16().begin(), stored.utf16().end(),
                                           [](QChar c) { return c.unicode() < 0x80; });
}

qsizetype firstHighByte(QByteArrayView bytes)
{
    const auto* high = std::find_if(bytes.begin(), bytes.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return high - bytes.begin();
}

// The pieces of the file: 0 the head, k the cells of run k - 1.
class CellLinesPieces
{
public:
    CellLinesPieces(const QStringList& head, const DataTable& table,
                    const std::vector<CellRun>& runs, CellLineRule& rule)
        : head_(head), table_(table), runs_(runs), rule_(rule)
    {
    }

    std::size_t count() const { return runs_.size() + 1; }

    // Piece k's bytes appended to `piece`; false when a line does not fit Windows-1251.
    bool encode(std::size_t k, LineBytes form, PieceBytes& piece) const
    {
        QByteArray encoded;
        if (k == 0) {
            if (form == LineBytes::Utf8)
                piece.append("\xEF\xBB\xBF");
            return std::all_of(head_.begin(), head_.end(), [&](const QString& line) {
                return appendLine(line, form, piece, encoded);
            });
        }
        const std::size_t run = k - 1;
        rule_.startRun(run);
        bool fits = true;
        const char16_t refused = rule_.refused;
        const bool keepsEndBlanks = rule_.keepsEndBlanks;
        forEachCell(table_, runs_[run], [&](const CellText& cell) {
            const qsizetype n = cell.size();
            char* p = piece.room(n + 2);
            if (cell.visit(
                    [&](auto text) { return copyPlain(text, refused, keepsEndBlanks, p); })) {
                p[n] = '\r';
                p[n + 1] = '\n';
                piece.advance(n + 2);
                return true;
            }
            return fits = appendOther(cell, run, form, piece, encoded);
        });
        return fits;
    }

    // Whether the head and the first cells of every run, the titles among them, are ASCII:
    // a column of text beyond ASCII shows so there.
    bool startsAscii() const
    {
        if (!std::all_of(head_.begin(), head_.end(), isPlainAscii))
            return false;
        constexpr std::int64_t firstCells = 16;
        for (const CellRun& run : runs_) {
            bool ascii = true;
            forEachCell(table_, {run.column, run.first, std::min(run.end, run.first + firstCells)},
                        [&](const CellText& cell) { return ascii = isAsciiCell(cell); });
            if (!ascii)
                return false;
        }
        return true;
    }

private:
    // The line of a cell that is not its own, kept out of the loop above.
    bool appendOther(const CellText& cell, std::size_t run, LineBytes form, PieceBytes& piece,
                     QByteArray& encoded) const
    {
        const Utf16Cell wide(cell);
        return appendLine(rule_.line(wide.view(), run), form, piece, encoded);
    }

    static bool appendLine(QStringView line, LineBytes form, PieceBytes& piece, QByteArray& encoded)
    {
        switch (form) {
        case LineBytes::Ascii: {
            if (!isPlainAscii(line))
                throw BeyondAscii();
            char* p = piece.room(line.size());
            for (qsizetype i = 0; i < line.size(); ++i)
                p[i] = char(line[i].unicode());
            piece.advance(line.size());
            break;
        }
        case LineBytes::Windows1251:
            encoded.clear();
            if (!appendWindows1251(line, encoded))
                return false;
            piece.append(encoded);
            break;
        case LineBytes::Utf8:
            piece.append(line.toUtf8());
            break;
        }
        piece.append("\r\n");
        return true;
    }

    const QStringList& head_;
    const DataTable& table_;
    const std::vector<CellRun>& runs_;
    CellLineRule& rule_;
};

void writeAs(const QString& path, const CellLinesPieces& pieces, LineBytes form)
{
    AtomicSave save(path);
    BlockOutput out(save);
    writePiecesInOrder(out, pieces.count(), [&](std::size_t k, PieceBytes& piece) {
        pieces.encode(k, form, piece); // each line fits, as found before
    });
    out.commit();
}

// What a piece's Windows-1251 bytes tell of the whole.
struct PieceFacts
{
    bool fits = true;
    bool beyondAscii = false;
    bool validUtf8 = true;
    qsizetype size = 0;
};

// The encoding saveLines picks for the lines: Windows-1251 when every line fits and its
// bytes read back so, else UTF-8. The bytes are looked at piece by piece on every core; the
// parts the reading's tests need whole are encoded again, in order.
LineBytes chooseEncoding(const CellLinesPieces& pieces)
{
    std::vector<PieceFacts> facts(pieces.count());
    parallelFor(facts.size(), 4, 1, [&](std::size_t, std::size_t begin, std::size_t end) {
        PieceBytes piece;
        for (std::size_t k = begin; k < end; ++k) {
            piece.clear();
            PieceFacts& found = facts[k];
            found.fits = pieces.encode(k, LineBytes::Windows1251, piece);
            found.size = piece.view().size();
            found.beyondAscii = found.fits && !isAscii(piece.view());
            // Pieces end after a line break, which no UTF-8 sequence holds.
            found.validUtf8 = !found.beyondAscii || isValidUtf8(piece.view());
        }
    });
    if (!std::all_of(facts.begin(), facts.end(), [](const PieceFacts& f) { return f.fits; }))
        return LineBytes::Utf8;

    qsizetype size = 0;
    for (const PieceFacts& f : facts)
        size += f.size;
    // The bytes of pieces first, first + 1, ... until enough(bytes) holds or none are left.
    const auto gather = [&](std::size_t first, const auto& enough) {
        QByteArray bytes;
        PieceBytes piece;
        for (std::size_t k = first; k < facts.size() && !enough(bytes); ++k) {
            piece.clear();
            pieces.encode(k, LineBytes::Windows1251, piece);
            bytes.append(piece.view());
        }
        return bytes;
    };
    const qsizetype startBytes = windows1251StartBytes(size);
    const QByteArray start =
        gather(0, [&](const QByteArray& bytes) { return bytes.size() >= startBytes; });
    Windows1251Parts parts;
    parts.start = QByteArrayView(start).first(startBytes);
    QByteArray high;
    const auto firstHigh =
        std::find_if(facts.begin(), facts.end(), [](const PieceFacts& f) { return f.beyondAscii; });
    if (firstHigh != facts.end()) {
        parts.beyondAscii = true;
        parts.validUtf8 = std::all_of(facts.begin(), facts.end(),
                                      [](const PieceFacts& f) { return f.validUtf8; });
        qsizetype at = -1;
        high = gather(std::size_t(firstHigh - facts.begin()), [&](const QByteArray& bytes) {
            if (at < 0 && !bytes.isEmpty())
                at = firstHighByte(bytes);
            return at >= 0 && bytes.size() - at > CodePageScanBytes;
        });
        parts.highLines = fromLineStart(high, at);
    }
    return readsBackAsWindows1251(parts) ? LineBytes::Windows1251 : LineBytes::Utf8;
}

} // namespace

void writeCellLines(const QString& path, const QStringList& head, const DataTable& table,
                    const std::vector<CellRun>& runs, CellLineRule& rule)
{
    const CellLinesPieces pieces(head, table, runs, rule);
    // Most tables are ASCII throughout: then the encoding makes no difference, and the lines
    // are written without a look at every cell first. A line beyond ASCII further on starts
    // the save again, the long way.
    if (pieces.startsAscii()) {
        try {
            writeAs(path, pieces, LineBytes::Ascii);
            return;
        } catch (const BeyondAscii&) {
        }
    }
    writeAs(path, pieces, chooseEncoding(pieces));
}

} // namespace korvant
