#include "platform/TextLineFile.h"

#include "platform/Errors.h"
#include "platform/Windows1251.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvant {

namespace {

constexpr std::uint64_t highBits = 0x8080808080808080u;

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
        if (word & highBits)
            break;
    }
    return p;
}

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
            if (word & highBits)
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

// The text in UTF-8 when it is valid UTF-8; an empty optional otherwise.
std::optional<QString> tryUtf8(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* first = reinterpret_cast<char16_t*>(text.data());
    char16_t* out = first;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!decodeUtf8(in, in + bytes.size(), out))
        return std::nullopt;
    fitText(text, out - first);
    return text;
}

QString decodeUtf16(QByteArrayView bytes, bool little)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < text.size(); ++i, in += 2)
        out[i] = little ? char16_t(in[0] | in[1] << 8) : char16_t(in[0] << 8 | in[1]);
    return text;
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
constexpr std::array<std::uint8_t, 256> bitCount = [] {
    std::array<std::uint8_t, 256> counts{};
    for (unsigned i = 0; i < 256; ++i)
        counts[i] = std::uint8_t(std::popcount(i));
    return counts;
}();

// Calls onBlock(masks, base, joined) for the text in blocks of eight units;
// joined marks each LF right after a CR, which belongs to that CR's break.
template <typename OnBlock> void forEachBlock(const char16_t* begin, qsizetype n, OnBlock onBlock)
{
    unsigned carry = 0; // the unit before the block is a CR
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
    forEachBlock(begin, n, [&](BreakMasks masks, qsizetype, unsigned joined) {
        breaks += std::size_t(bitCount[masks.cr | masks.lf] - bitCount[joined]);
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
    forEachBlock(begin, n, [&](BreakMasks masks, qsizetype base, unsigned joined) {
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

// Invalid bytes after a UTF-8 BOM: each line goes through Qt's decoder on
// its own, which marks what does not decode (and drops a leading U+FEFF).
TextLines decodeInvalidUtf8(QByteArrayView bytes)
{
    TextLines lines;
    lines.text.reserve(bytes.size());
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    const auto record = [&](const char* b, const char* e) {
        const qsizetype start = lines.text.size();
        lines.text += QString::fromUtf8(b, e - b);
        lines.starts.push_back(std::uint32_t(start));
        lines.lengths.push_back(std::uint32_t(lines.text.size() - start));
    };
    const char* lineStart = p;
    while (p != end) {
        const char c = *p;
        if (c != '\n' && c != '\r') {
            ++p;
            continue;
        }
        record(lineStart, p);
        ++p;
        if (c == '\r' && p != end && *p == '\n')
            ++p;
        lineStart = p;
    }
    if (lineStart != end)
        record(lineStart, end);
    return lines;
}

TextLines decodeLines(QByteArrayView bytes)
{
    TextLines lines;
    bool utf8 = false;
    if (startsWith(bytes, "\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
        std::optional<QString> text = tryUtf8(bytes);
        if (!text)
            return decodeInvalidUtf8(bytes);
        utf8 = true;
        lines.text = std::move(*text);
    } else if (startsWith(bytes, "\xFF\xFE")) {
        lines.text = decodeUtf16(bytes.sliced(2), true);
    } else if (startsWith(bytes, "\xFE\xFF")) {
        lines.text = decodeUtf16(bytes.sliced(2), false);
    } else if (std::optional<QString> text = tryUtf8(bytes)) {
        utf8 = true;
        lines.text = std::move(*text);
    } else {
        lines.text = decodeWindows1251(bytes);
    }
    splitLines(lines, utf8);
    return lines;
}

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
    // Windows-1251 bytes that happen to form valid UTF-8 (say "Т°") would
    // read back as other characters; those files get the BOM as well.
    if (fits && (isAscii(bytes) || !isValidUtf8(bytes)))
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

FileError tooLarge(const QString& path)
{
    return FileError::cannotOpen(path, QStringLiteral("The file is larger than 4 GB"));
}

// Reads a file that proves to be UTF-8 (with a BOM or without one) through a
// small buffer straight into its text, so the file is never held as bytes as
// well. Empty when it is something else: the caller then reads it whole.
std::optional<TextLines> streamUtf8(QFile& file, const QString& path)
{
    constexpr qsizetype chunk = 64 * 1024;
    std::vector<unsigned char> buffer(chunk);
    QString text(qsizetype(file.size()), Qt::Uninitialized);
    qsizetype written = 0;
    qsizetype held = 0; // bytes at the buffer start not decoded yet
    bool atStart = true;
    for (;;) {
        const qint64 n = file.read(reinterpret_cast<char*>(buffer.data()) + held, chunk - held);
        if (n < 0)
            throw FileError::cannotOpen(path, file.errorString());
        const bool atEnd = n == 0;
        held += qsizetype(n);
        const unsigned char* p = buffer.data();
        const unsigned char* end = p + held;
        if (atStart) {
            if (held < 3 && !atEnd)
                continue; // a BOM needs its three bytes
            atStart = false;
            const QByteArrayView start(buffer.data(), held);
            if (startsWith(start, "\xFF\xFE") || startsWith(start, "\xFE\xFF"))
                return std::nullopt;
            if (startsWith(start, "\xEF\xBB\xBF"))
                p += 3;
        }
        // A file that grows while it is read needs more room.
        const qsizetype needed = written + (end - p);
        if (needed > TextLines::MaxCharacters)
            throw tooLarge(path);
        if (needed > text.size())
            text.resize(std::min(std::max(needed, 2 * text.size()), TextLines::MaxCharacters));
        char16_t* first = reinterpret_cast<char16_t*>(text.data());
        char16_t* out = first + written;
        const bool complete = decodeUtf8(p, end, out);
        written = out - first;
        held = end - p;
        if (!complete) {
            // Invalid, unless the chunk end cut a sequence the next read completes.
            if (atEnd || held >= 4)
                return std::nullopt;
            std::memmove(buffer.data(), p, std::size_t(held));
        }
        if (atEnd)
            break;
    }
    TextLines lines;
    fitText(text, written);
    lines.text = std::move(text);
    splitLines(lines, true);
    return lines;
}

} // namespace

TextLines loadTextLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw FileError::cannotOpen(path, file.errorString());
    // Every encoding makes at most one character of a byte.
    if (file.size() > TextLines::MaxCharacters)
        throw tooLarge(path);
    if (!file.isSequential()) {
        if (std::optional<TextLines> lines = streamUtf8(file, path))
            return std::move(*lines);
        if (!file.seek(0))
            throw FileError::cannotOpen(path, file.errorString());
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError::cannotOpen(path, file.errorString());
    if (bytes.size() > TextLines::MaxCharacters)
        throw tooLarge(path);
    return decodeLines(bytes);
}

QStringList loadLines(const QString& path)
{
    const TextLines text = loadTextLines(path);
    QStringList lines;
    lines.reserve(text.count());
    for (qsizetype i = 0; i < text.count(); ++i)
        lines.append(text.line(i).toString());
    return lines;
}

void saveLines(const QString& path, const QStringList& lines)
{
    const QByteArray bytes = encodeLines(lines);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError::cannotCreate(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError::cannotCreate(path, reason);
    }
    if (!file.commit())
        throw FileError::cannotCreate(path, file.errorString());
}

} // namespace korvant
