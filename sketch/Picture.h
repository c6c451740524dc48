// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace korvant::sketch {

// Reads a picture in any format Qt reads (chosen by content, not by the
// name) and turns it into the 24-bit copy that the colour pick and the scan
// both read. Throws FileError naming the file when it is not a picture or
// cannot be read whole (cut short, damaged, larger than memory allows).
QImage loadPicture(const QString& path);
// The same from the file's bytes; `path` names it in errors.
QImage decodePicture(const QByteArray& bytes, const QString& path);

// The 24-bit copy: palette and 16-bit pixels expanded, transparent parts
// laid over white as they are shown.
QImage toRgb888(const QImage& picture);

} // namespace korvant::sketch
