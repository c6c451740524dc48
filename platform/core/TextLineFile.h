// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/CodePageGuess.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace korvant {

// A text file decoded once: the whole text and where each line lies in it
// (line breaks excluded). Loaders read lines as views, without a string each.
// Positions take 32 bits, half the memory: a text file holds at most
// MaxCharacters characters.
struct TextLines
{
    static constexpr qsizetype MaxCharacters = 0xFFFFFFFF;

    QString text;
    std::vector<std::uint32_t> starts;
    std::vector<std::uint32_t> lengths;

    qsizetype count() const { return qsizetype(starts.size()); }
    // Valid while this object lives and its text is unchanged.
    QStringView line(qsizetype i) const
    {
        return QStringView(text.constData() + starts[std::size_t(i)],
                           qsizetype(lengths[std::size_t(i)]));
    }
};

// Reads a text file as lines. A BOM selects UTF-8, UTF-16 or UTF-32 (LE or
// BE); without one, zero bytes where UTF-16 or UTF-32 puts them select that
// form, valid UTF-8 is UTF-8, and anything else is read in the code page of
// one byte a character that guessCodePage finds (Windows-1251 unless the
// text reads clearly better in another).
// Lines end at CR LF, CR or LF; a break at the very end adds no line.
// Throws FileError (Cannot open file "PATH". <reason>), also for a file of
// more than TextLines::MaxCharacters bytes.
TextLines loadTextLines(const QString& path);

// The whole text in UTF-8, decoded by the rules of loadTextLines, without
// its BOM and with its line breaks as they are. Throws the same errors.
QByteArray loadTextUtf8(const QString& path);
// The same for a file's bytes at hand; `path` names them in errors.
QByteArray textUtf8(QByteArrayView bytes, const QString& path);

// How a text's bytes are decoded, by the rules of loadTextLines.
enum class TextEncoding
{
    Utf8,
    Utf8WithInvalidBytes, // after a UTF-8 BOM
    Utf16Le,
    Utf16Be,
    Utf32Le,
    Utf32Be,
    SingleByte, // a code page of one byte a character
};
struct TextDecoding
{
    TextEncoding encoding = TextEncoding::Utf8;
    SingleByteCodePage codePage; // of SingleByte

    bool isByteEncoded() const
    {
        return encoding == TextEncoding::Utf8 || encoding == TextEncoding::SingleByte;
    }
};
// The decoding of a text from its bytes at hand (a whole file, or as much of
// its start as a reader holds): a BOM names it and is dropped from `bytes`;
// without one, zero bytes tell UTF-16 and UTF-32, then validUtf8 (whether the
// text is valid UTF-8, as far as the reader knows), and a text that is not
// gets the code page guessCodePage finds in these bytes. The one decision
// for every text reader.
TextDecoding detectTextEncoding(QByteArrayView& bytes, bool validUtf8);

// The same lines, one string each.
QStringList loadLines(const QString& path);

// Bytes already at hand (a file's contents) decoded and split as a file's.
QStringList decodeLines(QByteArrayView bytes);

// A call per line that returns whether to go on. It refers to the callable
// it was made from (no copy, no allocation), so it lives only as long as that.
class LineVisitor
{
public:
    template <typename Visit>
    requires(!std::is_same_v<std::remove_cvref_t<Visit>, LineVisitor> &&
             std::is_invocable_r_v<bool, Visit&, QStringView>)
        LineVisitor(Visit&& visit) // NOLINT: converts from any callable, as std::function does
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(visit)))),
          call_([](void* object, QStringView line) -> bool {
              return (*static_cast<std::remove_reference_t<Visit>*>(object))(line);
          })
    {
    }

    bool operator()(QStringView line) const { return call_(object_, line); }

private:
    void* object_;
    bool (*call_)(void*, QStringView);
};

// Hands every line of the file to `visit` in order, decoded and split
// exactly as loadTextLines does, and stops early when it returns false.
// A line is valid only during its call. The text passes through a small
// buffer: memory grows with the longest line, not with the file. Throws the
// errors of loadTextLines.
void forEachLine(const QString& path, LineVisitor visit);

// A piece of a file in UTF-8 or a code page of one byte a character split into lines but not
// decoded: each line's bytes and how many UTF-16 units they decode to, by
// the rules of loadTextLines (a UTF-8 line drops a leading BOM).
class ByteLines
{
public:
    // Splits the piece, whole lines of valid UTF-8 without a code page,
    // else in that code page; both must outlive this object's use.
    void assign(QByteArrayView piece, const SingleByteCodePage* codePage);

    qsizetype count() const { return qsizetype(starts_.size()); }
    QByteArrayView bytes(qsizetype i) const
    {
        // A line ends where the break before the next one begins: a line
        // holds no CR, so a CR right before that LF is the break's.
        qsizetype start = starts_[std::size_t(i)];
        qsizetype end = lastEnd_;
        if (i + 1 < count()) {
            end = qsizetype(starts_[std::size_t(i) + 1]) - 1;
            if (piece_[end] == '\n' && end > start && piece_[end - 1] == '\r')
                --end;
        }
        if (utf8_ && end - start >= 3 && piece_[start] == '\xEF' && piece_[start + 1] == '\xBB' &&
            piece_[start + 2] == '\xBF')
            start += 3;
        return piece_.sliced(start, end - start);
    }
    // Every byte of the piece is ASCII.
    bool isAscii() const { return ascii_; }
    // The piece is UTF-8, not in a code page.
    bool isUtf8() const { return utf8_; }
    std::uint32_t units(qsizetype i) const { return unitsBefore(i + 1) - unitsBefore(i); }
    // The units of lines first .. end - 1.
    std::uint32_t units(qsizetype first, qsizetype end) const
    {
        return unitsBefore(end) - unitsBefore(first);
    }
    QString line(qsizetype i) const;
    // Writes line i decoded, units(i) units, to out.
    void decode(qsizetype i, char16_t* out) const;
    // Lines first .. first + count - 1 decoded one after another from
    // pool + at on, with where each begins and how long it is.
    void decodeLines(qsizetype first, qsizetype count, char16_t* pool, std::uint64_t at,
                     std::uint64_t* begins, std::uint32_t* lengths) const;

private:
    QByteArrayView piece_;
    bool utf8_ = true;
    const SingleByteCodePage* codePage_ = nullptr;
    bool ascii_ = true;
    // Where each line begins, its BOM included; the last line's end.
    std::vector<std::uint32_t> starts_;
    qsizetype lastEnd_ = 0;
    // The units of lines 0 .. i, each decoded; none where a unit is a byte,
    // every break is `gap_` bytes long and no line drops a BOM, as the
    // units then follow from where the lines begin.
    std::vector<std::uint32_t> unitEnds_;
    qsizetype gap_ = 1;

    std::uint32_t unitsBefore(qsizetype i) const
    {
        if (i == 0)
            return 0;
        if (!unitEnds_.empty())
            return unitEnds_[std::size_t(i - 1)];
        const qsizetype end = i < count() ? qsizetype(starts_[std::size_t(i)]) - gap_ : lastEnd_;
        return std::uint32_t(end - (i - 1) * gap_);
    }
};

// A reader of a file's lines in pieces of a few hundred kilobytes, a batch
// of pieces at a time: worker threads decode and split the pieces and mark
// each line (mark); the pieces then reach take on the calling thread in file
// order; then the workers do what take left them (runJob).
class LinePieces
{
public:
    virtual ~LinePieces() = default;
    // On a worker thread, for one piece at a time: one mark per line.
    virtual void mark(const TextLines& piece, std::vector<std::uint8_t>& marks) const = 0;
    // On the calling thread, the pieces in order; false stops the reading.
    // The pieces of a batch live until its jobs are done.
    virtual bool take(const TextLines& piece, const std::vector<std::uint8_t>& marks) = 0;
    // Readers that take the lines of a UTF-8 or single-byte file undecoded
    // say so; those files then reach markBytes and takeBytes in place of
    // mark and take, in the same way.
    virtual bool takesBytes() const { return false; }
    virtual void markBytes(const ByteLines& /*piece*/, std::vector<std::uint8_t>& /*marks*/) const
    {
    }
    virtual bool takeBytes(const ByteLines& /*piece*/, const std::vector<std::uint8_t>& /*marks*/)
    {
        return true;
    }
    // After take has had a batch's pieces, once, on the calling thread: how
    // many jobs it left (in the order they are best started). Then runJob(k)
    // for each k < jobCount(), side by side on the workers and the calling
    // thread, and jobsDone() on the calling thread.
    virtual std::size_t jobCount() { return 0; }
    virtual void runJob(std::size_t /*k*/) const {}
    virtual void jobsDone() {}
    // The longest line, in bytes, the format can hold (0: any): a longer one
    // is refused before any line is decoded, naming the file and the line.
    virtual qsizetype longestLine() const { return 0; }
};

// Reads the file through the reader. The lines are exactly those of
// forEachLine, and memory grows with the pieces in flight, not with the
// file. Throws the errors of loadTextLines, and what take throws.
void readLinePieces(const QString& path, LinePieces& reader);
// The same over bytes already at hand; `path` names them in errors.
void readLinePieces(QByteArrayView bytes, const QString& path, LinePieces& reader);

// Writes the lines, each ended by CR LF, in Windows-1251 without BOM when
// every character fits, else UTF-8 with BOM (also when the Windows-1251
// bytes would read back as UTF-8, so a file always reads back as written). Atomic: a failed save
// leaves any old file untouched. Throws FileError (Cannot create file "PATH". <reason>).
void saveLines(const QString& path, const QStringList& lines);
// The bytes saveLines writes.
QByteArray encodeLines(const QStringList& lines);

// What tells how a text's Windows-1251 bytes read back, for a writer that never holds them
// whole: the parts of them that the reading's tests look at.
struct Windows1251Parts
{
    // The first windows1251StartBytes(size) bytes: a zero byte there tells as in the whole.
    QByteArrayView start;
    bool beyondAscii = false;
    bool validUtf8 = true; // all of the bytes, when some are beyond ASCII
    // From the start of the line that holds the first byte beyond ASCII, whole lines at least
    // CodePageScanBytes past that byte, or to the end.
    QByteArrayView highLines;
};
// The first bytes unmarkedUnicode needs of a text of `size` bytes: all, or its look and as
// many more as make their count agree with the whole's modulo 4.
qsizetype windows1251StartBytes(qsizetype size);
// The bytes from the start of the line that holds bytes[at] on.
QByteArrayView fromLineStart(QByteArrayView bytes, qsizetype at);
// Whether such bytes read back as Windows-1251 by the rules of loadTextLines: saveLines writes
// them without a mark only then.
bool readsBackAsWindows1251(const Windows1251Parts& parts);

} // namespace korvant
