#include "converter/Startup.h"

#include "converter/TForm1.h"
#include "converter/TForm2.h"
#include "platform/widgets/WindowPlacement.h"

#include <QApplication>

namespace korvant::converter {

Startup::Startup(DialogRunner& runner) : Form2(std::make_unique<TForm2>())
{
    // Visible before anything else is built.
    centreOnScreen(*Form2);
    Form2->show();
    QApplication::processEvents();
    Form2->repaint();

    Form1 = std::make_unique<TForm1>(runner);

    SplashTimer.setSingleShot(true);
    SplashTimer.setInterval(SplashMilliseconds);
    connect(&SplashTimer, &QTimer::timeout, this, &Startup::SplashTimerTimer);
    SplashTimer.start();
}

Startup::~Startup() = default;

void Startup::SplashTimerTimer()
{
    SplashTimer.stop();
    // The window first, so the application never sees a moment without one.
    centreOnScreen(*Form1);
    Form1->show();
    if (Form2) {
        Form2->hide();
        Form2.reset();
    }
}

} // namespace korvant::converter
