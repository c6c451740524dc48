#include "sketch/Picture.h"

#include "platform/core/Errors.h"

#include <QImageReader>
#include <QPainter>

namespace korvant::sketch {

namespace {
// Scanned plots can be large; Qt's default cap (256 MB) would refuse a
// 10,000 x 10,000 picture.
constexpr int kAllocationLimitMegabytes = 2048;
} // namespace

QImage loadPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kAllocationLimitMegabytes);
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
