// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/TForm2.h"

#include "converter/ConverterResources.h"
#include "platform/widgets/WindowPlacement.h"
#include "ui_Form2.h"

namespace korvant::converter {

TForm2::TForm2(QWidget* parent) : QWidget(parent), ui(new Ui::TForm2)
{
    initConverterResources();
    ui->setupUi(this);
    // An ordinary borderless window, as the analysis program's splash, so an
    // error box raised while the main window is built comes up in front of it.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(837, 269);
    centreOnScreen(*this);
}

TForm2::~TForm2() = default;

} // namespace korvant::converter
