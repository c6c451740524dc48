// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/ByteDecoding.h"

namespace korvant::textfile {

void fitText(QString& text, qsizetype size)
{
    const qsizetype room = text.size();
    text.truncate(size);
    // Gives memory back only when over a quarter went unused: of 1000 units, 750 stay as they are
    // and 749 are squeezed.
    if (size < room - room / 4)
        text.squeeze();
}

Decoding detectEncoding(QByteArrayView& bytes)
{
    return detectEncoding(bytes, isValidUtf8);
}

// Cutting before decoding is sound because the bytes of CR and LF never occur inside a multi-byte
// UTF-8 sequence.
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
        // CR LF is one break; without this step it would add an empty line.
        if (c == '\r' && p != end && *p == '\n')
            ++p;
        lineStart = p;
    }
    // Bytes that end with a break get no empty last line.
    if (lineStart != end)
        deliver(lineStart, end);
}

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
            // The breaks are left out, so "ab\ncd" becomes "abcd" with starts 0 and 2. The view
            // lasts only for this call, hence the copy.
            lines.text += line;
            return true;
        });
        return;
    }
    // The sink takes over the old text's buffer, so if decoding throws, the lines don't get it
    // back.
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

} // namespace korvant::textfile
