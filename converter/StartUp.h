// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/SplashStartUp.h"

namespace korvant {
class DialogRunner;
}

namespace korvant::converter {

class TForm1;
class TForm2;

// The converter's start: its splash, then the main window with its About
// box, shown in the middle of the screen when the pause ends.
class StartUp : public SplashStartUp
{
public:
    explicit StartUp(DialogRunner& runner, int pauseMs = PauseMs);

    TForm1& mainWindow() const;
    TForm2* splash() const; // null once it is gone
};

} // namespace korvant::converter
