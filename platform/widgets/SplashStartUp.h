// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>

#include <functional>
#include <memory>

class QWidget;

namespace korvant {

// A program's start with a splash: the splash is shown and painted first, then
// the main window is built (it may open files and show errors over the
// splash), then after the pause the main window is shown and the splash goes.
// The pause is a timer, so the splash keeps painting while it waits.
class SplashStartUp
{
public:
    static constexpr int PauseMs = 3000;

    SplashStartUp(std::unique_ptr<QWidget> splash,
                  const std::function<std::unique_ptr<QWidget>()>& makeMainWindow,
                  int pauseMs = PauseMs);
    virtual ~SplashStartUp();
    SplashStartUp(const SplashStartUp&) = delete;
    SplashStartUp& operator=(const SplashStartUp&) = delete;

    QWidget* splashWindow() const { return splash_.get(); } // null once it is gone
    QWidget& mainWidget() const { return *main_; }
    QTimer& pauseTimer() { return pause_; }

    // The end of the pause: shows the main window, then destroys the splash,
    // so there is never a moment without a window.
    void finish();

private:
    std::unique_ptr<QWidget> splash_;
    std::unique_ptr<QWidget> main_;
    QTimer pause_;
};

} // namespace korvant
