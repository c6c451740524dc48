// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/PictureFormat.h"

namespace korvant {

namespace {

// Maps each picture format to its file extension and back through one table indexed by the
// enumerator's value, so the table and PictureFormat must keep the same order and length.
constexpr const char* Names[] = {"bmp", "png", "svg", "pdf"};

} // namespace

QString pictureExtension(PictureFormat format)
{
    return QLatin1Char('.') + QLatin1String(Names[static_cast<int>(format)]);
}

std::optional<PictureFormat> pictureFormatNamed(const QString& name)
{
    for (int i = 0; i < 4; ++i)
        if (name.compare(QLatin1String(Names[i]), Qt::CaseInsensitive) == 0)
            return static_cast<PictureFormat>(i);
    return std::nullopt;
}

} // namespace korvant
