// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>

namespace korvant {

// The grey of a degree label whose up-down is off, and the black of one in use.
inline const QColor DisabledLabelGrey(128, 128, 128);

inline void setLabelColour(QLabel* label, const QColor& colour)
{
    label->setStyleSheet(QString());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace korvant
