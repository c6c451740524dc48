// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/TForm2.h"

#include "converter/ConverterResources.h"
#include "platform/widgets/WindowPlacement.h"

namespace korvant::converter {

TForm2::TForm2(QWidget* parent) : QWidget(parent)
{
    initConverterResources();
    ui.setupUi(this);
    // An ordinary borderless window, as the analysis program's splash, so an
    // error box raised while the main window is built comes up in front of it.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(837, 269);
    centreOnScreen(*this);
}

} // namespace korvant::converter
