// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_Splash.h"

#include <QWidget>

namespace korvant {

// The generated form classes of this program live in analysis::Ui.
namespace Ui = analysis::Ui;

// The borderless window shown while the program starts.
class TForm2 : public QWidget
{
    Q_OBJECT

public:
    TForm2();

    Ui::TForm2 ui;
};

} // namespace korvant
