#pragma once

#include <QImage>
#include <QString>

namespace korvant::sketch {

// Reads a picture in any format Qt reads (chosen by content, not by the
// name) and turns it into the 24-bit copy that the colour pick and the scan
// both read. Throws FileError naming the file when it is not a picture.
QImage loadPicture(const QString& path);

// The 24-bit copy: palette and 16-bit pixels expanded, transparent parts
// laid over white as they are shown.
QImage toRgb888(const QImage& picture);

} // namespace korvant::sketch
