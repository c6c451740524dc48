// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/FileName.h"

#include "platform/core/Utf8.h"

namespace korvant {

namespace {

// Carries file names between bytes and QString without loss, by mapping a byte that is no UTF-8 to
// this base plus its value and back. Decoding makes such units; encoding and the readable form
// both look for them with isKeptByte and copy the runs of ordinary text between them.
constexpr char16_t KeptBase = 0xDC00;

// A kept byte: a low surrogate of the range bytes 0x80-0xFF map to, without the
// high surrogate that would make it half of a character beyond U+FFFF.
bool isKeptByte(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    return c >= KeptBase + 0x80 && c <= KeptBase + 0xFF &&
           (i == 0 || !text[i - 1].isHighSurrogate());
}

} // namespace

QString fileNameFromBytes(QByteArrayView bytes)
{
    // One unit per byte is enough room: even a four-byte sequence makes only two units.
    QString name(bytes.size(), Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = in + bytes.size();
    char16_t* begin = reinterpret_cast<char16_t*>(name.data());
    char16_t* out = begin;
    // Decoding stops at a byte it cannot take; that byte is kept, 0xE9 as U+DCE9, and decoding
    // goes on after it.
    while (!decodeUtf8(in, end, out))
        *out++ = char16_t(KeptBase + *in++);
    name.truncate(out - begin);
    return name;
}

QByteArray fileNameBytes(QStringView name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isKeptByte(name, i))
            continue;
        bytes += name.sliced(run, i - run).toUtf8();
        // U+DCE9 less the base is 0xE9 again.
        bytes += char(name[i].unicode() - KeptBase);
        run = i + 1;
    }
    bytes += name.sliced(run).toUtf8();
    return bytes;
}

QStringList argumentsOf(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(fileNameFromBytes(argv[i]));
    return arguments;
}

QString readableNames(const QString& text)
{
    QString readable;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isKeptByte(text, i))
            continue;
        readable += QStringView(text).sliced(run, i - run);
        readable +=
            QStringLiteral("\\x") + QString::number(text[i].unicode() - KeptBase, 16).toUpper();
        run = i + 1;
    }
    // Each kept byte sets run to at least 1, so 0 means there was none.
    if (run == 0)
        return text;
    readable += QStringView(text).sliced(run);
    return readable;
}

} // namespace korvant
