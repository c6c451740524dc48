// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/StartUp.h"

#include "analysis/Main.h"
#include "analysis/Splash.h"

namespace korvant {

// Creates the splash at once but gives the base class only a factory for the main window; the
// accessors cast the base's widgets back to these types.
StartUp::StartUp(DialogRunner& runner, const QStringList& arguments, int pauseMs)
    : SplashStartUp(
          std::make_unique<TForm2>(),
          [&runner, &arguments] { return std::make_unique<TForm1>(runner, arguments); }, pauseMs)
{
}

TForm1& StartUp::mainWindow() const
{
    return static_cast<TForm1&>(mainWidget());
}

TForm2* StartUp::splash() const
{
    return static_cast<TForm2*>(splashWindow());
}

} // namespace korvant
