// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/TextLineFile.h"

#include "platform/core/AtomicSave.h"
#include "platform/core/CodePageGuess.h"
#include "platform/core/Errors.h"
#include "platform/core/Parallel.h"
#include "platform/core/UnmarkedUnicode.h"
#include "platform/core/Windows1251.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <system_error>

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvant {

namespace {

constexpr std::uint64_t HighBits = 0x8080808080808080u;

bool startsWith(QByteArrayView bytes, QByteArrayView prefix)
{
    return bytes.size() >= prefix.size() && bytes.first(prefix.size()) == prefix;
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF,
// no sequence cut off at the end): the length of the sequence that starts
// with the non-ASCII byte at p, or 0 when it is invalid.
int sequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = *p;
    int length = 0;
    unsigned char min = 0x80;
    unsigned char max = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            min = 0xA0;
        else if (lead == 0xED)
            max = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            min = 0x90;
        else if (lead == 0xF4)
            max = 0x8F;
    } else {
        return 0;
    }
    if (end - p < length || p[1] < min || p[1] > max)
        return 0;
    for (int i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return length;
}

// Skips ASCII eight bytes at a time; stops at a non-ASCII byte or near the end.
const unsigned char* skipAscii(const unsigned char* p, const unsigned char* end)
{
    for (std::uint64_t word = 0; end - p >= 8; p += 8) {
        std::memcpy(&word, p, 8);
        if (word & HighBits)
            break;
    }
    return p;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while ((p = skipAscii(p, end)) != end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = sequenceLength(p, end);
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

namespace {

// Validates and decodes strict UTF-8 in one pass, from `in` up to end or up
// to a sequence that is invalid or cut off by end; `in` and `out` move past
// what was decoded. True when it reached end. `out` has room for one unit
// per byte (a four-byte sequence makes two).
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
        const int length = sequenceLength(p, end);
        char32_t code = 0;
        if (length == 2) {
            code = char32_t(lead & 0x1F) << 6 | (p[1] & 0x3F);
        } else if (length == 3) {
            code = char32_t(lead & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        } else if (length == 4) {
            code = char32_t(lead & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 |
                   char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
        } else {
            valid = false;
            break;
        }
        if (code < 0x10000) {
            *o++ = char16_t(code);
        } else {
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

// Multi-byte text leaves part of a buffer sized by bytes unused; a large part
// goes back.
void fitText(QString& text, qsizetype size)
{
    const qsizetype room = text.size();
    text.truncate(size);
    if (size < room - room / 4)
        text.squeeze();
}

struct BreakMasks
{
    unsigned cr;
    unsigned lf;
};

// Which of the eight units at p are CR and which LF, one bit each.
BreakMasks breakMasks(const char16_t* p)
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
constexpr std::array<std::uint8_t, 256> BitCount = [] {
    std::array<std::uint8_t, 256> counts{};
    for (unsigned i = 0; i < 256; ++i)
        counts[i] = std::uint8_t(std::popcount(i));
    return counts;
}();

// Calls onBlock(masks, base, joined) for the text in blocks of eight units;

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

// Records every line: CR LF, CR and LF end one; a break at the very end
// adds none. A UTF-8 line drops a leading U+FEFF, as a BOM repeated by
// joined files.
void splitLines(TextLines& lines, bool dropLeadingBom)
{
    const auto* begin = reinterpret_cast<const char16_t*>(lines.text.constData());
    const qsizetype n = lines.text.size();

    std::size_t breaks = 0;
    forEachBlock(begin, n, false, [&](BreakMasks masks, qsizetype, unsigned joined) {
        breaks += std::size_t(BitCount[masks.cr | masks.lf] - BitCount[joined]);
    });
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

using Encoding = TextEncoding;
using Decoding = TextDecoding;

// How a file's bytes are decoded: the one place that decides it for every
// text the suite reads. `bytes` loses its BOM. valid(bytes) tells whether
// the bytes after a UTF-8 BOM, or without one, are UTF-8.
template <typename Valid> Decoding detectEncoding(QByteArrayView& bytes, const Valid& valid)
{
    const auto marked = [&](QByteArrayView bom) {
        if (!startsWith(bytes, bom))
            return false;
        bytes = bytes.sliced(bom.size());
        return true;
    };
    if (marked("\xEF\xBB\xBF"))
        return {valid(bytes) ? Encoding::Utf8 : Encoding::Utf8WithInvalidBytes, {}};
    // UTF-32 LE's mark begins as UTF-16 LE's does.
    if (marked(QByteArrayView("\xFF\xFE\0\0", 4)))
        return {Encoding::Utf32Le, {}};
    if (marked(QByteArrayView("\0\0\xFE\xFF", 4)))
        return {Encoding::Utf32Be, {}};
    if (marked("\xFF\xFE"))
        return {Encoding::Utf16Le, {}};
    if (marked("\xFE\xFF"))
        return {Encoding::Utf16Be, {}};
    if (const std::optional<UnicodeForm> form = unmarkedUnicode(bytes)) {
        switch (*form) {
        case UnicodeForm::Utf16Le:
            return {Encoding::Utf16Le, {}};
        case UnicodeForm::Utf16Be:
            return {Encoding::Utf16Be, {}};
        case UnicodeForm::Utf32Le:
            return {Encoding::Utf32Le, {}};
        case UnicodeForm::Utf32Be:
            return {Encoding::Utf32Be, {}};
        }
    }
    if (valid(bytes))
        return {Encoding::Utf8, {}};
    return {Encoding::SingleByte, guessCodePage(bytes)};
}

Decoding detectEncoding(QByteArrayView& bytes)
{
    return detectEncoding(bytes, isValidUtf8);
}

constexpr qsizetype ChunkBytes = 64 * 1024;

// Decodes the bytes piece by piece into a sink: sink.room(n) gives space for
// n units after those already handed over, sink.commit(n) takes the n units
// written there and returns false to stop. Every encoding makes at most one
// unit of a byte. Not for Utf8WithInvalidBytes.
template <typename Sink>
void decodeInto(QByteArrayView bytes, const Decoding& decoding, Sink& sink, const QString& path)
{
    const Encoding encoding = decoding.encoding;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    if (encoding == Encoding::Utf8) {
        while (p != end) {
            const unsigned char* stop = end - p > ChunkBytes ? p + ChunkBytes : end;
            char16_t* first = sink.room(stop - p);
            char16_t* out = first;
            const bool complete = decodeUtf8(p, stop, out);
            // Checked as valid, so only a piece end cuts a sequence, unless
            // the file changed under us.
            if (!complete && (stop == end || stop - p >= 4))
                throw FileError::cannotOpen(path, QStringLiteral("The file changed while it "
                                                                 "was read"));
            if (!sink.commit(out - first))
                return;
        }
    } else if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) {
        const bool little = encoding == Encoding::Utf16Le;
        end -= bytes.size() % 2;
        while (p != end) {
            const qsizetype n = std::min<qsizetype>((end - p) / 2, ChunkBytes / 2);
            char16_t* out = sink.room(n);
            for (qsizetype i = 0; i < n; ++i, p += 2)
                out[i] = little ? char16_t(p[0] | p[1] << 8) : char16_t(p[0] << 8 | p[1]);
            if (!sink.commit(n))
                return;
        }
    } else if (encoding == Encoding::Utf32Le || encoding == Encoding::Utf32Be) {
        const bool little = encoding == Encoding::Utf32Le;
        end -= bytes.size() % 4;
        while (p != end) {
            const qsizetype n = std::min<qsizetype>((end - p) / 4, ChunkBytes / 4);
            char16_t* first = sink.room(2 * n);
            char16_t* out = first;
            for (qsizetype i = 0; i < n; ++i, p += 4) {
                const char32_t c =
                    little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
                if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
                    *out++ = char16_t(QChar::ReplacementCharacter);
                } else if (c >= 0x10000) {
                    *out++ = QChar::highSurrogate(c);
                    *out++ = QChar::lowSurrogate(c);
                } else {
                    *out++ = char16_t(c);
                }
            }
            if (!sink.commit(out - first))
                return;
        }
    } else {
        // One byte, one character: any piece decodes on its own.
        while (p != end) {
            const qsizetype n = std::min<qsizetype>(end - p, ChunkBytes);
            decoding.codePage.decode(QByteArrayView(reinterpret_cast<const char*>(p), n),
                                     sink.room(n));
            p += n;
            if (!sink.commit(n))
                return;
        }
    }
}

// Collects the units into one text sized by the bytes.
class TextSink
{
public:
    explicit TextSink(qsizetype bytes) : text_(bytes, Qt::Uninitialized) {}
    // Into a text that may keep the room of an earlier piece.
    TextSink(qsizetype bytes, QString&& reused) : text_(std::move(reused)) { text_.resize(bytes); }

    char16_t* room(qsizetype n)
    {
        if (written_ + n > text_.size())
            text_.resize(std::max(written_ + n, 2 * text_.size()));
        return reinterpret_cast<char16_t*>(text_.data()) + written_;
    }
    bool commit(qsizetype n)
    {
        written_ += n;
        return true;
    }
    QString take()
    {
        fitText(text_, written_);
        return std::move(text_);
    }

private:
    QString text_;
    qsizetype written_ = 0;
};

// Cuts units handed over piece by piece into lines with the rules of
// splitLines, holding only the unfinished last line between pieces.
class LineSplitter
{
public:
    LineSplitter(LineVisitor visit, bool dropLeadingBom)
        : visit_(visit), dropLeadingBom_(dropLeadingBom), units_(std::size_t(ChunkBytes))
    {
    }

    char16_t* room(qsizetype n)
    {
        if (std::size_t(held_ + n) > units_.size())
            units_.resize(std::max(std::size_t(held_ + n), 2 * units_.size()));
        return units_.data() + held_;
    }

    bool commit(qsizetype n)
    {
        if (n == 0)
            return going_;
        const char16_t* units = units_.data();
        qsizetype lineStart = 0;
        forEachBlock(
            units + held_, n, afterCr_, [&](BreakMasks masks, qsizetype base, unsigned joined) {
                for (unsigned all = masks.cr | masks.lf; all != 0 && going_; all &= all - 1) {
                    const int k = std::countr_zero(all);
                    const qsizetype at = held_ + base + k;
                    if (!((joined >> k) & 1))
                        deliver(lineStart, at);
                    lineStart = at + 1;
                }
            });
        const qsizetype end = held_ + n;
        afterCr_ = units[end - 1] == u'\r';
        held_ = end - lineStart;
        std::copy(units + lineStart, units + end, units_.data());
        return going_;
    }

    // A text that ends without a break still ends its last line.
    void finish()
    {
        if (going_ && held_ > 0)
            deliver(0, held_);
    }

private:
    void deliver(qsizetype start, qsizetype end)
    {
        const char16_t* units = units_.data();
        if (dropLeadingBom_ && start != end && units[start] == char16_t(0xFEFF))
            ++start;
        going_ = visit_(QStringView(units + start, end - start));
    }

    LineVisitor visit_;
    bool dropLeadingBom_;
    std::vector<char16_t> units_;
    qsizetype held_ = 0; // units of the unfinished line at the buffer start
    bool afterCr_ = false;
    bool going_ = true;
};

// Invalid bytes after a UTF-8 BOM: each line goes through Qt's decoder on
// its own, which marks what does not decode (and drops a leading U+FEFF).
void visitInvalidUtf8(QByteArrayView bytes, LineVisitor visit)
{
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    const auto deliver = [&](const char* b, const char* e) {
        return visit(QString::fromUtf8(b, e - b));
    };
    const char* lineStart = p;
    while (p != end) {
        const char c = *p;
        if (c != '\n' && c != '\r') {
            ++p;
            continue;
        }
        if (!deliver(lineStart, p))
            return;
        ++p;
        if (c == '\r' && p != end && *p == '\n')
            ++p;
        lineStart = p;
    }
    if (lineStart != end)
        deliver(lineStart, end);
}

FileError tooLarge(const QString& path)
{
    return FileError::cannotOpen(path, QStringLiteral("The file is larger than 4 GB"));
}

// Room for a file's bytes straight from the system, not from the heap: a
// passing buffer of many megabytes would otherwise make the allocator hand
// out fresh pages for the table that is filled while it lives.
class ByteBuffer
{
public:
    // populate: resident at once, for a file this thread reads into it
    // straight away; threads that read parts of it bring in their own pages.
    ByteBuffer(qsizetype size, bool populate) : size_(size)
    {
        if (size_ == 0)
            return;
        void* p = ::mmap(nullptr, std::size_t(size_), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0), -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        data_ = static_cast<char*>(p);
    }
    ~ByteBuffer()
    {
        if (data_)
            ::munmap(data_, std::size_t(size_));
    }
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    char* data() const { return data_; }

private:
    char* data_ = nullptr;
    qsizetype size_;
};

// A file's bytes, read whole. Read, not mapped: another program cutting the
// file short while it is read would end this one with a bus error. With a
// team, the team reads the file in parts side by side, each into its own
// stretch of the buffer.
class FileBytes
{
public:
    explicit FileBytes(const QString& path, ParallelTeam* team = nullptr) : file_(path)
    {
        if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw FileError::cannotOpen(path, file_.errorString());
        // Every encoding makes at most one character of a byte.
        if (file_.size() > TextLines::MaxCharacters)
            throw tooLarge(path);
        if (file_.isSequential()) {
            owned_ = file_.readAll();
            if (file_.error() != QFileDevice::NoError)
                throw FileError::cannotOpen(path, file_.errorString());
            if (owned_.size() > TextLines::MaxCharacters)
                throw tooLarge(path);
            bytes_ = owned_;
            return;
        }
        // What the file holds when it is opened; a file that grows meanwhile is
        // read as it was.
        const qsizetype size = file_.size();
        constexpr qsizetype Part = 512 * 1024;
        const int fd = file_.handle();
        if (team && team->threads() > 1 && size > 2 * Part && fd >= 0) {
            buffer_.emplace(size, false);
            bytes_ = QByteArrayView(buffer_->data(), readInParts(path, fd, size, Part, *team));
            return;
        }
        buffer_.emplace(size, true);
        qsizetype got = 0;
        while (got < size) {
            const qint64 n = file_.read(buffer_->data() + got, size - got);
            if (n < 0)
                throw FileError::cannotOpen(path, file_.errorString());
            if (n == 0)
                break;
            got += n;
        }
        bytes_ = QByteArrayView(buffer_->data(), got);
    }

    QByteArrayView bytes() const { return bytes_; }

private:
    // The bytes read: up to the first part that came short, if the file
    // was cut meanwhile.
    qsizetype readInParts(const QString& path, int fd, qsizetype size, qsizetype part,
                          ParallelTeam& team)
    {
        const std::size_t parts = std::size_t((size + part - 1) / part);
        std::vector<qsizetype> got(parts, 0);
        std::vector<int> errors(parts, 0);
        team.run(parts, [&](std::size_t k) {
            const qsizetype begin = qsizetype(k) * part;
            const qsizetype length = std::min(part, size - begin);
            qsizetype have = 0;
            while (have < length) {
                const ssize_t n = ::pread(fd, buffer_->data() + begin + have,
                                          std::size_t(length - have), off_t(begin + have));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    errors[k] = errno;
                    break;
                }
                if (n == 0)
                    break;
                have += n;
            }
            got[k] = have;
        });
        qsizetype total = 0;
        for (std::size_t k = 0; k < parts; ++k) {
            if (errors[k] != 0)
                throw FileError::cannotOpen(path, QString::fromLocal8Bit(std::strerror(errors[k])));
            total += got[k];
            if (got[k] < std::min(part, size - qsizetype(k) * part))
                break;
        }
        return total;
    }

    QFile file_;
    std::optional<ByteBuffer> buffer_;
    QByteArray owned_;
    QByteArrayView bytes_;
};

// Decodes a whole text (or a piece of whole lines) and finds its lines,
// into `lines`, whose room from an earlier piece is used again.
void decodeLinesInto(TextLines& lines, QByteArrayView bytes, const Decoding& decoding,
                     const QString& path)
{
    lines.starts.clear();
    lines.lengths.clear();
    if (decoding.encoding == Encoding::Utf8WithInvalidBytes) {
        lines.text.clear();
        lines.text.reserve(bytes.size());
        visitInvalidUtf8(bytes, [&](QStringView line) {
            lines.starts.push_back(std::uint32_t(lines.text.size()));
            lines.lengths.push_back(std::uint32_t(line.size()));
            lines.text += line;
            return true;
        });
        return;
    }
    TextSink sink(bytes.size(), std::move(lines.text));
    decodeInto(bytes, decoding, sink, path);
    lines.text = sink.take();
    splitLines(lines, decoding.encoding == Encoding::Utf8);
}

TextLines decodeLines(QByteArrayView bytes, const Decoding& decoding, const QString& path)
{
    TextLines lines;
    decodeLinesInto(lines, bytes, decoding, path);
    return lines;
}

constexpr qsizetype PieceBytes = 128 * 1024;

// Where the pieces of a byte-encoded text end: each just after a line break
// (CR LF, LF or a lone CR), so that every piece holds whole lines and splits
// into exactly the lines of the file. Break bytes are ASCII, never part of
// a UTF-8 sequence.
std::vector<qsizetype> pieceEnds(QByteArrayView bytes)
{
    std::vector<qsizetype> ends;
    const char* data = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype from = 0;
    while (n - from > PieceBytes + PieceBytes / 2) {
        qsizetype cut = from + PieceBytes;
        while (cut < n && data[cut] != '\n' && data[cut] != '\r')
            ++cut;
        if (cut < n && data[cut] == '\r' && cut + 1 < n && data[cut + 1] == '\n')
            ++cut;
        ++cut;
        if (cut >= n)
            break;
        ends.push_back(cut);
        from = cut;
    }
    ends.push_back(n);
    return ends;
}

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

bool readsBackAsWindows1251(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return !unmarkedUnicode(bytes); // zero bytes may look like UTF-16
    QByteArrayView rest = bytes;
    const Decoding decoding = detectEncoding(rest);
    return rest.size() == bytes.size() && decoding.encoding == Encoding::SingleByte &&
           decoding.codePage.name == "windows-1251";
}

} // namespace

QByteArray encodeLines(const QStringList& lines)
{
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;

    QByteArray bytes;
    bytes.reserve(size);
    bool fits = true;
    for (const QString& line : lines) {
        if (!appendWindows1251(line, bytes)) {
            fits = false;
            break;
        }
        bytes.append("\r\n", 2);
    }
    // Windows-1251 bytes that read as something else, valid UTF-8 (say
    // "Т°") or words of another code page, get the BOM as well: a file
    // always reads back as written.
    if (fits && readsBackAsWindows1251(bytes))
        return bytes;

    // A character outside the code page: UTF-8 with a BOM loses nothing.
    bytes.clear();
    bytes.reserve(size + size / 2 + 3);
    bytes.append("\xEF\xBB\xBF", 3);
    for (const QString& line : lines) {
        bytes.append(line.toUtf8());
        bytes.append("\r\n", 2);
    }
    return bytes;
}

TextDecoding detectTextEncoding(QByteArrayView& bytes, bool validUtf8)
{
    return detectEncoding(bytes, [&](QByteArrayView) { return validUtf8; });
}

TextLines loadTextLines(const QString& path)
{
    const FileBytes file(path);
    QByteArrayView bytes = file.bytes();
    const Decoding decoding = detectEncoding(bytes);
    return decodeLines(bytes, decoding, path);
}

QByteArray loadTextUtf8(const QString& path)
{
    const FileBytes file(path);
    return textUtf8(file.bytes(), path);
}

QByteArray textUtf8(QByteArrayView bytes, const QString& path)
{
    const Decoding decoding = detectEncoding(bytes);
    if (decoding.encoding == Encoding::Utf8)
        return bytes.toByteArray();
    if (decoding.encoding == Encoding::Utf8WithInvalidBytes)
        return QString::fromUtf8(bytes).toUtf8();
    TextSink sink(bytes.size());
    decodeInto(bytes, decoding, sink, path);
    return sink.take().toUtf8();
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
    Decoding decoding = detectEncoding(bytes, [&](QByteArrayView text) {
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
                 ParallelTeam& team, const Make& make)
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
    }
    // The helpers give back the room they took.
    team.run(pieces.size(), [&](std::size_t k) { pieces[k] = Piece<Lines>{}; });
}

void readPieces(QByteArrayView bytes, const QString& path, LinePieces& reader, ParallelTeam& team)
{
    std::vector<qsizetype> ends;
    const Decoding decoding = detectEncoding(bytes, team, ends);
    if (reader.takesBytes() && decoding.isByteEncoded()) {
        const SingleByteCodePage* codePage =
            decoding.encoding == Encoding::SingleByte ? &decoding.codePage : nullptr;
        readBatches<ByteLines>(
            bytes, ends, reader, team,
            [&](ByteLines& lines, QByteArrayView piece) { lines.assign(piece, codePage); });
        return;
    }
    readBatches<TextLines>(bytes, ends, reader, team, [&](TextLines& lines, QByteArrayView piece) {
        decodeLinesInto(lines, piece, decoding, path);
    });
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
    ParallelTeam team(readingThreads(QFileInfo(path).size()));
    const FileBytes file(path, &team);
    readPieces(file.bytes(), path, reader, team);
}

void forEachLine(const QString& path, LineVisitor visit)
{
    const FileBytes file(path);
    QByteArrayView bytes = file.bytes();
    const Decoding decoding = detectEncoding(bytes);
    if (decoding.encoding == Encoding::Utf8WithInvalidBytes) {
        visitInvalidUtf8(bytes, visit);
        return;
    }
    LineSplitter splitter(visit, decoding.encoding == Encoding::Utf8);
    decodeInto(bytes, decoding, splitter, path);
    splitter.finish();
}

QStringList decodeLines(QByteArrayView bytes)
{
    QStringList lines;
    const auto collect = [&](QStringView line) {
        lines.append(line.toString());
        return true;
    };
    const Decoding decoding = detectEncoding(bytes);
    if (decoding.encoding == Encoding::Utf8WithInvalidBytes) {
        visitInvalidUtf8(bytes, collect);
        return lines;
    }
    LineSplitter splitter(collect, decoding.encoding == Encoding::Utf8);
    decodeInto(bytes, decoding, splitter, QString());
    splitter.finish();
    return lines;
}

QStringList loadLines(const QString& path)
{
    QStringList lines;
    forEachLine(path, [&](QStringView line) {
        lines.append(line.toString());
        return true;
    });
    return lines;
}

void saveLines(const QString& path, const QStringList& lines)
{
    saveBytes(path, encodeLines(lines));
}

} // namespace korvant
