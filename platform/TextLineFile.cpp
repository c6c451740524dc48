#include "platform/TextLineFile.h"

#include "platform/Errors.h"
#include "platform/Windows1251.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace korvant {

namespace {

enum class Encoding
{
    Utf8,
    Windows1251,
    Utf16LE,
    Utf16BE
};

bool startsWith(QByteArrayView bytes, QByteArrayView prefix)
{
    return bytes.size() >= prefix.size() && bytes.first(prefix.size()) == prefix;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF,
// no sequence cut off at the end.
bool isValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p != end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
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
            return false;
        }
        if (end - p < length)
            return false;
        if (p[1] < min || p[1] > max)
            return false;
        for (int i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        p += length;
    }
    return true;
}

// The number of lines: breaks counted once each (CR LF is one), plus a last
// line that has no break after it.
template <typename Char> qsizetype countLines(const Char* p, const Char* end)
{
    qsizetype lines = 0;
    for (; p != end; ++p) {
        if (*p == '\n') {
            ++lines;
        } else if (*p == '\r') {
            ++lines;
            if (p + 1 != end && p[1] == '\n')
                ++p;
        }
    }
    return lines;
}

// Calls onLine(begin, end) for every line; a break at the very end adds none.
template <typename Char, typename Emit> void splitLines(const Char* p, const Char* end, Emit onLine)
{
    const Char* lineStart = p;
    while (p != end) {
        const Char c = *p;
        if (c != '\n' && c != '\r') {
            ++p;
            continue;
        }
        onLine(lineStart, p);
        ++p;
        if (c == '\r' && p != end && *p == '\n')
            ++p;
        lineStart = p;
    }
    if (lineStart != end)
        onLine(lineStart, end);
}

template <typename Char, typename Decode>
QStringList linesOf(const Char* begin, const Char* end, Decode decode)
{
    QStringList lines;
    lines.reserve(countLines(begin, end) + 1);
    splitLines(begin, end, [&](const Char* b, const Char* e) { lines.append(decode(b, e)); });
    return lines;
}

QStringList decodeLines(QByteArrayView bytes)
{
    Encoding encoding = Encoding::Windows1251;
    if (startsWith(bytes, "\xEF\xBB\xBF")) {
        encoding = Encoding::Utf8;
        bytes = bytes.sliced(3);
    } else if (startsWith(bytes, "\xFF\xFE")) {
        encoding = Encoding::Utf16LE;
        bytes = bytes.sliced(2);
    } else if (startsWith(bytes, "\xFE\xFF")) {
        encoding = Encoding::Utf16BE;
        bytes = bytes.sliced(2);
    } else if (isValidUtf8(bytes)) {
        encoding = Encoding::Utf8;
    }

    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    switch (encoding) {
    case Encoding::Utf8:
        // CR and LF never occur inside a multi-byte sequence, so the bytes
        // split into lines before decoding.
        return linesOf(begin, end,
                       [](const char* b, const char* e) { return QString::fromUtf8(b, e - b); });
    case Encoding::Windows1251:
        return linesOf(begin, end, [](const char* b, const char* e) {
            return decodeWindows1251(QByteArrayView(b, e - b));
        });
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QString text(bytes.size() / 2, Qt::Uninitialized);
        auto* out = reinterpret_cast<char16_t*>(text.data());
        const auto* in = reinterpret_cast<const unsigned char*>(begin);
        const bool little = encoding == Encoding::Utf16LE;
        for (qsizetype i = 0; i < text.size(); ++i, in += 2)
            out[i] = little ? char16_t(in[0] | in[1] << 8) : char16_t(in[0] << 8 | in[1]);
        const char16_t* first = reinterpret_cast<const char16_t*>(text.constData());
        return linesOf(first, first + text.size(), [](const char16_t* b, const char16_t* e) {
            return QString(reinterpret_cast<const QChar*>(b), e - b);
        });
    }
    }
    return {};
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
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c >= 0; });
    if (fits && (ascii || !isValidUtf8(bytes)))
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

} // namespace

QStringList loadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError::cannotOpen(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError::cannotOpen(path, file.errorString());
    return decodeLines(bytes);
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
