// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/CodePageGuess.h"
#include "platform/core/Errors.h"
#include "platform/core/LineBreaks.h"
#include "platform/core/TextLineFile.h"
#include "platform/core/UnmarkedUnicode.h"
#include "platform/core/Utf8.h"

#include <QByteArrayView>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <optional>
#include <vector>

// How the text readers decode a file's bytes: the encoding they are in, and
// decoding them into a whole text or a line at a time.
namespace korvant::textfile {

inline bool startsWith(QByteArrayView bytes, QByteArrayView prefix)
{
    return bytes.size() >= prefix.size() && bytes.first(prefix.size()) == prefix;
}

// Multi-byte text leaves part of a buffer sized by bytes unused; a large part
// goes back.
void fitText(QString& text, qsizetype size);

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

Decoding detectEncoding(QByteArrayView& bytes);

inline constexpr qsizetype ChunkBytes = 64 * 1024;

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
void visitInvalidUtf8(QByteArrayView bytes, LineVisitor visit);

// Decodes a whole text (or a piece of whole lines) and finds its lines,
// into `lines`, whose room from an earlier piece is used again.
void decodeLinesInto(TextLines& lines, QByteArrayView bytes, const Decoding& decoding,
                     const QString& path);
TextLines decodeLines(QByteArrayView bytes, const Decoding& decoding, const QString& path);

} // namespace korvant::textfile
