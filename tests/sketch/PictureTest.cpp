// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/Picture.h"
#include "platform/core/Errors.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace korvant::sketch::test {
namespace {

// A white picture with a green diagonal, as a scanned plot might be.
QImage plot(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Sets one green pixel in each column. The line wraps at the bottom: with a height of 97, x =
    // 13 gives y = 91 and x = 14 gives 98 % 97 = 1.
    for (int x = 0; x < width; ++x)
        image.setPixel(x, (x * 7) % height, qRgb(10, 200, 30));
    return image;
}

// A quality of -1 leaves the choice to the format's writer. If saving fails, the test is marked as
// failed but still continues with whatever bytes were written.
QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality)) << format;
    return bytes;
}

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(KORVANT_TEST_DATA_DIR "/") + QLatin1String(name));
    // If the file cannot be opened the failure is recorded, and the caller goes on with an empty
    // array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A 4 x 2 picture with 8-bit run-length rows, as some programs write them.
QByteArray rle8Bitmap(bool withEnd)
{
    QByteArray pixels = QByteArray::fromHex("0401"
                                            "0000"
                                            "0402"
                                            "0000");
    // Leaving the end marker out is the only damage done, since the sizes in both headers are
    // computed from the shortened data.
    if (withEnd)
        pixels += QByteArray::fromHex("0001");
    QByteArray palette(256 * 4, '\0');
    // Entry 1 of the palette becomes white, four bytes being used for an entry. The others stay
    // black.
    palette[4] = palette[5] = palette[6] = char(0xFF);
    QByteArray info(40, '\0');
    // Bitmap headers are little-endian on any machine, so the fields are written with explicit
    // byte order instead of copying a struct.
    qToLittleEndian<quint32>(40, info.data());
    qToLittleEndian<qint32>(4, info.data() + 4);
    qToLittleEndian<qint32>(2, info.data() + 8);
    qToLittleEndian<quint16>(1, info.data() + 12);
    qToLittleEndian<quint16>(8, info.data() + 14);
    qToLittleEndian<quint32>(1, info.data() + 16); // RLE8
    qToLittleEndian<quint32>(quint32(pixels.size()), info.data() + 20);
    QByteArray head(14, '\0');
    head[0] = 'B';
    head[1] = 'M';
    // The pixels begin at 14 + 40 + 1024 = 1078. With the end marker there are 10 bytes of them,
    // so the stated file size is 1088.
    const quint32 offset = 14 + 40 + quint32(palette.size());
    qToLittleEndian<quint32>(offset + quint32(pixels.size()), head.data() + 2);
    qToLittleEndian<quint32>(offset, head.data() + 10);
    return head + info + palette + pixels;
}

// The CRC-32 that ends a PNG chunk, over its type and data.
quint32 pngCrc(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        // char may be signed, and without the cast a byte from 0x80 up would also change the upper
        // bits of the sum.
        crc ^= quint8(byte);
        // One round for each bit. 0 - (crc & 1) is all ones when the lowest bit is set and zero
        // otherwise, so the polynomial is applied only in the first case.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Returns an empty string when the bytes are accepted. Only FileError is caught, so another
// exception would still fail the test.
QString errorOf(const QByteArray& bytes)
{
    try {
        decodePicture(bytes, QStringLiteral("p"));
    } catch (const FileError& error) {
        return error.message();
    }
    return {};
}

struct Whole
{
    const char* what;
    // A function, so that encoding happens inside the test and a failure there is reported under
    // the case's name.
    std::function<QByteArray()> bytes;
};

TEST(Picture, WholePicturesOfEveryFormatAreRead)
{
    const Whole cases[] = {
        {"bmp", [] { return encoded(plot(333, 97), "BMP"); }},
        {"top-down bmp", [] { return encoded(plot(31, 9).mirrored(), "BMP"); }},
        {"png", [] { return encoded(plot(333, 97), "PNG"); }},
        {"jpeg", [] { return encoded(plot(333, 97), "JPEG", 95); }},
        {"gif, made with Pillow", [] { return fixture("curve.gif"); }},
        {"rle8 bmp", [] { return rle8Bitmap(true); }},
        {"tiff", [] { return encoded(plot(333, 97), "TIFF"); }},
        {"webp", [] { return encoded(plot(333, 97), "WEBP", 100); }},
    };
    for (const Whole& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = c.bytes();
        QImage picture;
        ASSERT_NO_THROW(picture = decodePicture(bytes, QStringLiteral("p")));
        // The result has 24 bits per pixel whatever the source had. Pixel values are not compared,
        // as JPEG does not preserve them exactly.
        EXPECT_EQ(picture.format(), QImage::Format_RGB888);
        EXPECT_FALSE(picture.isNull());
    }
}

// A truncated bitmap was opened without an error, and its missing rows
// (black, or the previous picture's pixels) were digitized as data.
TEST(Picture, PicturesThatCannotBeReadWholeAreRefused)
{
    const QByteArray bmp = encoded(plot(333, 97), "BMP");
    const QByteArray png = encoded(plot(333, 97), "PNG");
    const QByteArray jpeg = encoded(plot(333, 97), "JPEG", 95);
    const QByteArray gif = fixture("curve.gif");
    QByteArray damagedPng = png;
    // Changes one byte inside the compressed data and leaves the file's length and chunk layout as
    // they were.
    damagedPng[damagedPng.indexOf("IDAT") + 20] ^= 0x5A;
    // Complete chunks whose header states 20,000 x 20,000 pixels.
    QByteArray hugePng = png;
    qToBigEndian<quint32>(20000, hugePng.data() + 16);
    qToBigEndian<quint32>(20000, hugePng.data() + 20);
    // The header chunk's checksum covers its 4 type bytes and 13 data bytes, 17 from offset 12,
    // and is stored at offset 29. It is renewed so that the stated size, not a wrong checksum, is
    // what the reader meets.
    qToBigEndian<quint32>(pngCrc(QByteArrayView(hugePng).sliced(12, 17)), hugePng.data() + 29);
    // 54 bytes are the two headers, 14 + 40, without any pixels. Width and height follow at
    // offsets 18 and 22.
    QByteArray hugeBmp = bmp.first(54);
    qToLittleEndian<qint32>(100000, hugeBmp.data() + 18);
    qToLittleEndian<qint32>(100000, hugeBmp.data() + 22);

    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    // The cuts range from half a file to a single byte. A bitmap row of 333 pixels takes 999 bytes
    // plus 1 of padding, so the bitmap that is one byte short lacks nothing but padding and must
    // be refused even so. The 12 bytes cut from the PNG are its complete end chunk: length, type
    // and checksum.
    const Case cases[] = {
        {"bmp, header only", bmp.first(54)},
        {"bmp, half the rows", bmp.first(bmp.size() / 2)},
        {"bmp, one byte short", bmp.chopped(1)},
        {"bmp stating 100,000 x 100,000", hugeBmp},
        {"rle8 bmp without its end", rle8Bitmap(false)},
        {"png, half", png.first(png.size() / 2)},
        {"png, without its end chunk", png.chopped(12)},
        {"png, damaged data", damagedPng},
        {"png stating 20,000 x 20,000", hugePng},
        {"jpeg, half", jpeg.first(jpeg.size() / 2)},
        {"jpeg, without its end mark", jpeg.chopped(2)},
        {"gif, half", gif.first(gif.size() / 2)},
        {"gif, without its trailer", gif.chopped(1)},
        // A format the open dialog does not offer, whose reader followed the
        // 16 million pixels its header states into memory it did not have.
        {"mng", fixture("huge.mng")},
        // 28 bytes whose logical screen of 18,247 x 14,409 the GIF decoder
        // allocated whatever its frames said.
        {"gif screen beyond its frame", QByteArray::fromHex("474946383761474649383761"
                                                            "2c2c7e00002c7e00002c0000003b69ff")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString error = errorOf(c.bytes);
        EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot open file \"p\". ")))
            << error.toStdString();
        // The prefix has 22 characters, so at least three more must follow it.
        EXPECT_GT(error.size(), 24) << "a reason is given";
    }
}

} // namespace
} // namespace korvant::sketch::test
