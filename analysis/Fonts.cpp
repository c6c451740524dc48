// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Fonts.h"

#include <QStringList>

namespace korvant {

void installFontFallbacks()
{
    // DejaVu Sans Condensed is about as wide as Tahoma, so the designed
    // captions fit their controls; DejaVu Sans is Verdana's close relative.
    if (QFont::substitutes(QStringLiteral("Tahoma")).isEmpty())
        QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                                   {QStringLiteral("DejaVu Sans Condensed"),
                                    QStringLiteral("Liberation Sans Narrow"),
                                    QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    if (QFont::substitutes(QStringLiteral("Verdana")).isEmpty())
        QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans"),
                                                               QStringLiteral("Liberation Sans"),
                                                               QStringLiteral("Sans Serif")});
}

QFont windowFont()
{
    installFontFallbacks();
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    return font;
}

QFont verdanaFont(int pixelSize, bool bold)
{
    installFontFallbacks();
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace korvant
