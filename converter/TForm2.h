// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_Form2.h"

#include <QWidget>

namespace korvant::converter {

// The start-up splash: a borderless window showing the converter's picture.
class TForm2 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);

private:
    Ui::TForm2 ui;
};

} // namespace korvant::converter
