// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace korvant {

// The kinds of picture a chart is saved as: two raster ones at the on-screen
// size, two vector ones that keep text as text and curves as paths.
enum class PictureFormat
{
    Bmp,
    Png,
    Svg,
    Pdf
};

// ".bmp", ".png", ".svg", ".pdf".
QString pictureExtension(PictureFormat format);
// The format named "bmp", "png", "svg" or "pdf", in any case; nothing for any other name.
std::optional<PictureFormat> pictureFormatNamed(const QString& name);

} // namespace korvant
