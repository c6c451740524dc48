// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Splash.h"
#include "platform/widgets/WindowColour.h"
#include "platform/widgets/WindowPlacement.h"

namespace korvant {

// An ordinary borderless window, so that an error box raised while the main
// window is built comes up in front of it.
TForm2::TForm2() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    ui.setupUi(this);
    setFixedSize(831, 263);
    setWindowColour(*this, QColor(153, 191, 237));
    // The picture is larger than its control and is cut at the control's edges.
    ui.Image1->setPixmap(QPixmap(QStringLiteral(":/analysis/splash.bmp")));
    centreOnScreen(*this);
}

} // namespace korvant
