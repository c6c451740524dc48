// SPDX-License-Identifier: GPL-3.0-or-later
// The threaded reading of a text file in pieces: the pieces are read,
// decoded and split on a team, then taken in file order.
#include "platform/core/ByteDecoding.h"
#include "platform/core/Errors.h"
#include "platform/core/FileBytes.h"
#include "platform/core/LineBreaks.h"
#include "platform/core/NamedFile.h"
#include "platform/core/Parallel.h"
#include "platform/core/TextLineFile.h"
#include "platform/core/Utf8.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace korvant {

using namespace textfile;

namespace {

template <typename Lines> struct Piece
{
    Lines lines;
    std::vector<std::uint8_t> marks;
    std::exception_ptr error;
};

void markPiece(const LinePieces& reader, const TextLines& lines, std::vector<std::uint8_t>& marks)
{
    reader.mark(lines, marks);
}

void markPiece(const LinePieces& reader, const ByteLines& lines, std::vector<std::uint8_t>& marks)
{
    reader.markBytes(lines, marks);
}

bool takePiece(LinePieces& reader, const TextLines& lines, const std::vector<std::uint8_t>& marks)
{
    return reader.take(lines, marks);
}

bool takePiece(LinePieces& reader, const ByteLines& lines, const std::vector<std::uint8_t>& marks)
{
    return reader.takeBytes(lines, marks);
}

} // namespace

void ByteLines::assign(QByteArrayView piece, const SingleByteCodePage* codePage)
{
    const bool utf8 = codePage == nullptr;
    piece_ = piece;
    utf8_ = utf8;
    codePage_ = codePage;
    ascii_ = korvant::isAscii(piece);
    starts_.clear();
    unitEnds_.clear();
    const char* data = piece.data();
    const qsizetype n = piece.size();
    std::size_t breaks = 0;
    forEachByteBreak(data, n, [&](qsizetype) { ++breaks; });
    starts_.reserve(breaks + 1);
    qsizetype lineStart = 0;
    qsizetype gap = 0; // the breaks' length while they are alike, else -1
    bool boms = false;
    const auto record = [&](qsizetype end) {
        starts_.push_back(std::uint32_t(lineStart));
        boms = boms || (utf8 && end - lineStart >= 3 && data[lineStart] == '\xEF' &&
                        data[lineStart + 1] == '\xBB' && data[lineStart + 2] == '\xBF');
        lastEnd_ = end;
    };
    // CR LF, CR and LF end a line; a break at the very end adds none.
    forEachByteBreak(data, n, [&](qsizetype k) {
        if (data[k] == '\n' && k > 0 && data[k - 1] == '\r') {
            lineStart = k + 1;
            return;
        }
        record(k);
        const qsizetype length = data[k] == '\r' && k + 1 < n && data[k + 1] == '\n' ? 2 : 1;
        gap = gap == 0 || gap == length ? length : -1;
        lineStart = k + 1;
    });
    if (lineStart != n)
        record(n);
    gap_ = gap > 0 ? gap : 1;
    if (!(utf8 && !ascii_) && gap >= 0 && !boms)
        return;
    unitEnds_.resize(starts_.size());
    std::uint32_t units = 0;
    for (qsizetype i = 0; i < count(); ++i) {
        const QByteArrayView line = bytes(i);
        if (utf8 && !ascii_) {
            // A unit for each sequence, two for those beyond U+FFFF.
            for (const char c : line) {
                const auto b = static_cast<unsigned char>(c);
                units += std::uint32_t((b & 0xC0) != 0x80) + std::uint32_t(b >= 0xF0);
            }
        } else {
            units += std::uint32_t(line.size());
        }
        unitEnds_[std::size_t(i)] = units;
    }
}

void ByteLines::decodeLines(qsizetype first, qsizetype count, char16_t* pool, std::uint64_t at,
                            std::uint64_t* begins, std::uint32_t* lengths) const
{
    for (qsizetype k = 0; k < count; ++k) {
        const std::uint32_t units = this->units(first + k);
        decode(first + k, pool + at);
        begins[k] = at;
        lengths[k] = units;
        at += units;
    }
}

QString ByteLines::line(qsizetype i) const
{
    QString text(units(i), Qt::Uninitialized);
    decode(i, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

void ByteLines::decode(qsizetype i, char16_t* out) const
{
    const QByteArrayView line = bytes(i);
    if (!utf8_) {
        codePage_->decode(line, out);
        return;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const qsizetype n = line.size();
    if (qsizetype(units(i)) == n) { // ASCII
        for (qsizetype k = 0; k < n; ++k)
            out[k] = p[k];
        return;
    }
    decodeUtf8(p, p + n, out);
}

namespace {

// The threads a file's reading takes: no more than it has pieces.
std::size_t readingThreads(qsizetype bytes)
{
    return std::min<std::size_t>(parallelThreads(), std::size_t(bytes / PieceBytes + 1));
}

// detectEncoding, with the bytes tested piece by piece on the team; also
// where the pieces end. UTF-16 and damaged UTF-8 are rare: they stay one
// piece.
Decoding detectEncoding(QByteArrayView& bytes, ParallelTeam& team, std::vector<qsizetype>& ends)
{
    Decoding decoding = textfile::detectEncoding(bytes, [&](QByteArrayView text) {
        // Pieces end after line breaks, which no UTF-8 sequence holds: the
        // pieces are valid exactly when the whole is.
        ends = pieceEnds(text);
        std::vector<std::uint8_t> valid(ends.size(), 0);
        team.run(ends.size(), [&](std::size_t i) {
            const qsizetype begin = i == 0 ? 0 : ends[i - 1];
            valid[i] = isValidUtf8(text.sliced(begin, ends[i] - begin));
        });
        return std::all_of(valid.begin(), valid.end(), [](std::uint8_t v) { return v != 0; });
    });
    if (!decoding.isByteEncoded())
        ends = {bytes.size()};
    return decoding;
}

// The pieces a batch at a time: made and marked on the team, taken here in
// order, then the jobs take left on the team again. make(lines, bytes)
// fills a piece's lines from its bytes.
template <typename Lines, typename Make>
void readBatches(QByteArrayView bytes, const std::vector<qsizetype>& ends, LinePieces& reader,
                 ParallelTeam& team, const Make& make, const FileBytes* file)
{
    const std::size_t count = ends.size();
    // A batch of a few pieces per thread: memory grows with the batch, not
    // with the file, and the pieces keep their room from batch to batch.
    const std::size_t batch = std::min<std::size_t>(count, 4 * team.threads());
    std::vector<Piece<Lines>> pieces(batch);
    for (std::size_t first = 0; first < count; first += batch) {
        const std::size_t n = std::min(batch, count - first);
        team.run(n, [&](std::size_t k) {
            Piece<Lines>& piece = pieces[k];
            piece.error = nullptr;
            try {
                const std::size_t i = first + k;
                const qsizetype begin = i == 0 ? 0 : ends[i - 1];
                make(piece.lines, bytes.sliced(begin, ends[i] - begin));
                markPiece(reader, piece.lines, piece.marks);
            } catch (...) {
                // Raised in file order, when the piece's turn comes.
                piece.error = std::current_exception();
            }
        });
        bool going = true;
        for (std::size_t k = 0; k < n && going; ++k) {
            if (pieces[k].error)
                std::rethrow_exception(pieces[k].error);
            going = takePiece(reader, pieces[k].lines, pieces[k].marks);
        }
        team.run(reader.jobCount(), [&](std::size_t k) { reader.runJob(k); });
        reader.jobsDone();
        if (!going)
            break;
        // The batch's lines are in the table now: their bytes are not read again.
        if (file) {
            const qsizetype begin = first == 0 ? 0 : ends[first - 1];
            file->release(bytes.data() + begin, bytes.data() + ends[first + n - 1]);
        }
    }
    // The helpers give back the room they took.
    team.run(pieces.size(), [&](std::size_t k) { pieces[k] = Piece<Lines>{}; });
}

// Throws when a line is longer than the reader's format holds. Pieces end at the first line
// break past their size, so only a piece longer than the bound can hold such a line.
void refuseLongLines(QByteArrayView bytes, const std::vector<qsizetype>& ends,
                     const LinePieces& reader, const QString& path)
{
    const qsizetype longest = reader.longestLine();
    if (longest <= 0)
        return;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const qsizetype begin = i == 0 ? 0 : ends[i - 1];
        if (ends[i] - begin <= longest)
            continue;
        for (qsizetype at = begin; at < ends[i];) {
            const auto* found = static_cast<const char*>(
                std::memchr(bytes.data() + at, '\n', std::size_t(ends[i] - at)));
            const qsizetype lineEnd = found ? found - bytes.data() : ends[i];
            if (lineEnd - at > longest) {
                const qsizetype line = 1 + std::count(bytes.data(), bytes.data() + at, '\n');
                throw FormatError(QStringLiteral("Cannot read \"%1\": line %2 is longer than the "
                                                 "%3 MB a line of it can hold")
                                      .arg(path)
                                      .arg(line)
                                      .arg(longest >> 20));
            }
            at = lineEnd + 1;
        }
    }
}

// file: where the bytes lie, when this reading owns them and may give back what it has read.
void readPieces(QByteArrayView bytes, const QString& path, LinePieces& reader, ParallelTeam& team,
                const FileBytes* file = nullptr)
{
    std::vector<qsizetype> ends;
    const Decoding decoding = detectEncoding(bytes, team, ends);
    if (decoding.isByteEncoded())
        refuseLongLines(bytes, ends, reader, path);
    if (reader.takesBytes() && decoding.isByteEncoded()) {
        const SingleByteCodePage* codePage =
            decoding.encoding == Encoding::SingleByte ? &decoding.codePage : nullptr;
        readBatches<ByteLines>(
            bytes, ends, reader, team,
            [&](ByteLines& lines, QByteArrayView piece) { lines.assign(piece, codePage); }, file);
        return;
    }
    readBatches<TextLines>(
        bytes, ends, reader, team,
        [&](TextLines& lines, QByteArrayView piece) {
            decodeLinesInto(lines, piece, decoding, path);
        },
        file);
}

} // namespace

void readLinePieces(QByteArrayView bytes, const QString& path, LinePieces& reader)
{
    ParallelTeam team(readingThreads(bytes.size()));
    readPieces(bytes, path, reader, team);
}

void readLinePieces(const QString& path, LinePieces& reader)
{
    // The size only picks the team; the file is read as it is when opened.
    ParallelTeam team(readingThreads(FileStatus::of(path).size));
    const FileBytes file(path, &team);
    readPieces(file.bytes(), path, reader, team, &file);
}

} // namespace korvant
