// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/StartUp.h"

#include "converter/TForm1.h"
#include "converter/TForm2.h"
#include "platform/widgets/WindowPlacement.h"

namespace korvant::converter {

// Supplies the base class with the splash, built at once, and a function that builds and centres
// the main window. That function holds runner by reference, so runner must outlive its use.
StartUp::StartUp(DialogRunner& runner, int pauseMs)
    : SplashStartUp(
          std::make_unique<TForm2>(),
          [&runner] {
              auto window = std::make_unique<TForm1>(runner);
              centreOnScreen(*window);
              return window;
          },
          pauseMs)
{
}

TForm1& StartUp::mainWindow() const
{
    // The cast relies on the constructor's function making a TForm1.
    return static_cast<TForm1&>(mainWidget());
}

TForm2* StartUp::splash() const
{
    return static_cast<TForm2*>(splashWindow());
}

} // namespace korvant::converter
