// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/SplashStartUp.h"

#include <QCoreApplication>
#include <QWidget>

namespace korvant {

// Paints the splash, builds the main window in the same call and only then starts the pause, so
// pauseMs counts from the end of the building. finish() runs from the timer or by an earlier
// direct call; once the splash is gone, a further call changes nothing.
SplashStartUp::SplashStartUp(std::unique_ptr<QWidget> splash,
                             const std::function<std::unique_ptr<QWidget>()>& makeMainWindow,
                             int pauseMs)
    : splash_(std::move(splash))
{
    // On the screen before anything else is built.
    splash_->show();
    splash_->repaint();
    QCoreApplication::processEvents();

    main_ = makeMainWindow();

    pause_.setSingleShot(true);
    pause_.setInterval(pauseMs);
    QObject::connect(&pause_, &QTimer::timeout, [this] { finish(); });
    pause_.start();
}

SplashStartUp::~SplashStartUp() = default;

void SplashStartUp::finish()
{
    pause_.stop();
    if (!splash_)
        return;
    main_->show();
    splash_->hide();
    splash_.reset();
}

} // namespace korvant
