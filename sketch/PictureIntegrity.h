// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace korvant::sketch {

// Why a picture file cannot be read whole, judged from its own structure
// before any pixel is decoded: the image readers of BMP and GIF (and JPEG,
// with a warning only) return a picture whose missing rows hold whatever
// the memory held, so a cut-short file must be caught here. `format` is
// the reader's name for it ("bmp", "png", "jpeg", "gif"); other formats
// are left to their readers. Nothing when the structure is complete.
std::optional<QString> whyPictureIsIncomplete(QByteArrayView bytes, const QByteArray& format);

} // namespace korvant::sketch
