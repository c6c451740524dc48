// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/PictureIntegrity.h"

#include <cstdint>

namespace korvant::sketch {

namespace {

const QString CutShort = QStringLiteral("The picture ends before its data does.");

std::uint32_t le16(QByteArrayView b, qsizetype at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}

std::uint32_t le32(QByteArrayView b, qsizetype at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}

std::uint32_t be32(QByteArrayView b, qsizetype at)
{
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

// An RLE pixel stream must reach its end-of-bitmap mark inside the file.
bool rleComplete(QByteArrayView b, qsizetype at, bool fourBit)
{
    while (at + 1 < b.size()) {
        const int count = std::uint8_t(b[at]);
        const int code = std::uint8_t(b[at + 1]);
        at += 2;
        if (count != 0)
            continue; // a run of `count` pixels of one value
        if (code == 1)
            return true; // end of bitmap
        if (code == 0)
            continue; // end of line
        if (code == 2) {
            at += 2; // delta
            continue;
        }
        // `code` pixels as they are, padded to a 16-bit boundary.
        const qsizetype bytes = fourBit ? (code + 1) / 2 : code;
        at += bytes + (bytes & 1);
    }
    return false;
}

std::optional<QString> checkBmp(QByteArrayView b)
{
    if (b.size() < 26)
        return CutShort;
    const std::uint32_t pixelsAt = le32(b, 10);
    const std::uint32_t headerSize = le32(b, 14);
    if (headerSize < 12 || 14 + qint64(headerSize) > b.size())
        return CutShort;
    qint64 width = 0;
    qint64 height = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) { // the old OS/2 header
        width = le16(b, 18);
        height = le16(b, 20);
        bitCount = le16(b, 24);
    } else {
        if (b.size() < 34)
            return CutShort;
        width = std::int32_t(le32(b, 18));
        height = std::int32_t(le32(b, 22));
        bitCount = le16(b, 28);
        compression = le32(b, 30);
    }
    if (width <= 0 || height == 0 || bitCount == 0)
        return QStringLiteral("The picture's header is damaged.");
    height = height < 0 ? -height : height;
    if (pixelsAt >= std::uint64_t(b.size()))
        return CutShort;
    switch (compression) {
    case 0: // plain rows
    case 3: // bit fields
    case 6: {
        const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
        if (rowBytes > (b.size() - qint64(pixelsAt)) / height)
            return CutShort;
        return std::nullopt;
    }
    case 1:
    case 2:
        if (!rleComplete(b, qsizetype(pixelsAt), compression == 2))
            return CutShort;
        return std::nullopt;
    default:
        return std::nullopt; // JPEG or PNG inside: left to the reader
    }
}

// Every chunk whole, up to the end chunk.
std::optional<QString> checkPng(QByteArrayView b)
{
    qint64 at = 8;
    while (at + 12 <= b.size()) {
        const qint64 length = be32(b, at);
        const QByteArrayView type = b.sliced(at + 4, 4);
        at += 12 + length;
        if (at > b.size())
            return CutShort;
        if (type == "IEND")
            return std::nullopt;
    }
    return CutShort;
}

// The entropy-coded data of the last scan ends at the end-of-image mark;
// inside it a 0xFF is always followed by 0x00 or a restart mark.
std::optional<QString> checkJpeg(QByteArrayView b)
{
    const qsizetype scan = b.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
    if (scan < 0 || b.indexOf(QByteArrayView("\xFF\xD9", 2), scan) < 0)
        return CutShort;
    return std::nullopt;
}

// Blocks one after another up to the trailer.
std::optional<QString> checkGif(QByteArrayView b)
{
    if (b.size() < 13)
        return CutShort;
    qint64 at = 13;
    const int flags = std::uint8_t(b[10]);
    if (flags & 0x80)
        at += 3LL << ((flags & 7) + 1);
    const auto skipSubBlocks = [&] {
        while (at < b.size()) {
            const int size = std::uint8_t(b[at]);
            ++at;
            if (size == 0)
                return true;
            at += size;
        }
        return false;
    };
    while (at < b.size()) {
        const int kind = std::uint8_t(b[at]);
        if (kind == 0x3B)
            return std::nullopt;
        if (kind == 0x21) {
            at += 2;
            if (!skipSubBlocks())
                return CutShort;
        } else if (kind == 0x2C) {
            if (at + 10 > b.size())
                return CutShort;
            const int local = std::uint8_t(b[at + 9]);
            at += 10;
            if (local & 0x80)
                at += 3LL << ((local & 7) + 1);
            ++at; // the code size
            if (!skipSubBlocks())
                return CutShort;
        } else {
            return QStringLiteral("The picture's data is damaged.");
        }
    }
    return CutShort;
}

} // namespace

std::optional<QString> whyPictureIsIncomplete(QByteArrayView bytes, const QByteArray& format)
{
    if (format == "bmp")
        return checkBmp(bytes);
    if (format == "png")
        return checkPng(bytes);
    if (format == "jpeg" || format == "jpg")
        return checkJpeg(bytes);
    if (format == "gif")
        return checkGif(bytes);
    return std::nullopt;
}

} // namespace korvant::sketch
