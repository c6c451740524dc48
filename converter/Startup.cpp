#include "Startup.h"

#include "TForm1.h"
#include "TForm2.h"

#include <QApplication>
#include <QScreen>

namespace korvant::converter {

void centreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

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
    if (Form2) {
        Form2->hide();
        Form2.reset();
    }
    centreOnScreen(*Form1);
    Form1->show();
}

} // namespace korvant::converter
