#pragma once

#include "ui_Splash.h"

#include <QWidget>

namespace korvant {

// The borderless window shown while the program starts.
class TForm2 : public QWidget
{
    Q_OBJECT

public:
    TForm2();

    Ui::TForm2 ui;
};

} // namespace korvant
