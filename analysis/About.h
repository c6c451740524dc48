// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_About.h"

#include <QDialog>

namespace korvant {

// The generated form classes of this program live in analysis::Ui.
namespace Ui = analysis::Ui;

// The analysis program's About box: picture, product line, six credit
// lines and OK. Created once at start-up.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    Ui::TAboutBox ui;
};

} // namespace korvant
