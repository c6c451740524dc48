// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/TextLineFile.h"

#include "platform/core/AtomicSave.h"
#include "platform/core/ByteDecoding.h"
#include "platform/core/FileBytes.h"
#include "platform/core/Utf8.h"
#include "platform/core/Windows1251.h"

#include <algorithm>

namespace korvant {

using namespace textfile;

namespace {

bool readsBackAsWindows1251(QByteArrayView bytes)
{
    Windows1251Parts parts;
    parts.start = bytes.first(windows1251StartBytes(bytes.size()));
    const auto* high = std::find_if(bytes.begin(), bytes.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (high != bytes.end()) {
        parts.beyondAscii = true;
        parts.validUtf8 = isValidUtf8(bytes);
        parts.highLines = fromLineStart(bytes, high - bytes.begin());
    }
    return readsBackAsWindows1251(parts);
}

} // namespace

qsizetype windows1251StartBytes(qsizetype size)
{
    return std::min(size, UnmarkedLookBytes + size % 4);
}

QByteArrayView fromLineStart(QByteArrayView bytes, qsizetype at)
{
    while (at > 0 && bytes[at - 1] != '\n' && bytes[at - 1] != '\r')
        --at;
    return bytes.sliced(at);
}

bool readsBackAsWindows1251(const Windows1251Parts& parts)
{
    if (!parts.beyondAscii)
        return !unmarkedUnicode(parts.start); // zero bytes may look like UTF-16
    // The reading's order: a mark, a form told by zero bytes, valid UTF-8, then the code page
    // guessed; each test on the part it looks at.
    QByteArrayView rest = parts.start;
    const Decoding decoding = detectEncoding(rest, [](QByteArrayView) { return true; });
    return rest.size() == parts.start.size() && decoding.encoding == Encoding::Utf8 &&
           !parts.validUtf8 && guessCodePage(parts.highLines).name == "windows-1251";
}

QByteArray encodeLines(const QStringList& lines)
{
    QByteArray bytes;
    bool fits = true;
    for (const QString& line : lines) {
        fits = appendWindows1251(line, bytes);
        if (!fits)
            break;
        bytes.append("\r\n", 2);
    }
    // Windows-1251 bytes that read as something else, valid UTF-8 (say
    // "Т°") or words of another code page, get the BOM as well: a file
    // always reads back as written.
    if (fits && readsBackAsWindows1251(bytes))
        return bytes;

    // A character outside the code page: UTF-8 with a BOM loses nothing.
    const qsizetype size = bytes.size();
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
