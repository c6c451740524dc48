// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/Picture.h"

#include "platform/core/BoundedRead.h"
#include "platform/core/Errors.h"
#include "platform/core/NamedFile.h"
#include "sketch/PictureIntegrity.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace korvant::sketch {

namespace {
// Scanned plots can be large; Qt's default cap (256 MB) would refuse a
// 10,000 x 10,000 picture.
constexpr int AllocationLimitMegabytes = 2048;
// A 10,000 x 10,000 scan at most: decoding, laying over white and the 24-bit
// copy take up to 11 bytes a pixel together, so a small file that states a
// vast picture cannot take the memory of the machine.
constexpr qint64 MaxPixels = 100'000'000;
} // namespace

QImage loadPicture(const QString& path)
{
    NamedFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError::cannotOpen(path, file.errorString());
    constexpr qint64 MaxFileBytes = qint64(AllocationLimitMegabytes) * 1024 * 1024;
    const auto tooLarge = [&] {
        return FileError::cannotOpen(path, QStringLiteral("The file is too large for a picture."));
    };
    if (file.size() > MaxFileBytes)
        throw tooLarge();
    const QByteArray bytes = readUpTo(file, MaxFileBytes, path);
    if (bytes.size() > MaxFileBytes)
        throw tooLarge();
    return namingMemory(path, QStringLiteral("reading"),
                        [&] { return decodePicture(bytes, path); });
}

QImage decodePicture(const QByteArray& bytes, const QString& path)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(AllocationLimitMegabytes);
    if (!reader.canRead())
        throw FileError::cannotOpen(path, reader.errorString());
    // Only the formats the open dialog offers: the readers of rarer ones
    // (animations, icons) trust the sizes a file states and may exhaust memory.
    static const QByteArrayList offered = {"bmp", "png",  "jpeg", "jpg",
                                           "gif", "tiff", "tif",  "webp"};
    if (!offered.contains(reader.format()))
        throw FileError::cannotOpen(
            path, QStringLiteral("It is not a picture of a format the program reads (BMP, PNG, "
                                 "JPEG, GIF, TIFF, WebP)."));
    if (const std::optional<QString> why = whyPictureIsIncomplete(bytes, reader.format()))
        throw FileError::cannotOpen(path, *why);
    QSize size = reader.size();
    // A GIF decoder allocates the logical screen its header states, whatever
    // size its frames have: a 28-byte file may state 18,000 x 14,000.
    if (reader.format() == "gif" && bytes.size() >= 10) {
        const auto byte = [&](int i) { return int(static_cast<unsigned char>(bytes[i])); };
        size = size.expandedTo(QSize(byte(6) | byte(7) << 8, byte(8) | byte(9) << 8));
    }
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPixels)
        throw FileError::cannotOpen(
            path, QStringLiteral("A picture of %1 x %2 pixels is more than the program can hold.")
                      .arg(size.width())
                      .arg(size.height()));
    QImage picture = reader.read();
    if (picture.isNull())
        throw FileError::cannotOpen(path, reader.errorString());
    return toRgb888(picture);
}

QImage toRgb888(const QImage& picture)
{
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB888);
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, picture);
    }
    return opaque.convertToFormat(QImage::Format_RGB888);
}

} // namespace korvant::sketch
