// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/SplashStartUp.h"

#include <QStringList>

namespace korvant {

class DialogRunner;
class TForm1;
class TForm2;

// The analysis program's start: its splash, then the main window, which
// opens the file named first on the command line.
class StartUp : public SplashStartUp
{
public:
    StartUp(DialogRunner& runner, const QStringList& arguments, int pauseMs = PauseMs);

    TForm1& mainWindow() const;
    TForm2* splash() const; // null once it is gone
};

} // namespace korvant
