#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace korvant {

class DialogRunner;
class TForm1;
class TForm2;

// The program's start: the splash first, then the main window is built
// (opening the command-line file), then after the pause the splash goes
// and the main window is shown. The pause is a timer, so the splash keeps
// painting while it waits.
class StartUp : public QObject
{
    Q_OBJECT

public:
    StartUp(DialogRunner& runner, const QStringList& arguments, int pauseMs = 3000);
    ~StartUp() override;

    TForm1& mainWindow() { return *main_; }
    TForm2* splash() { return splash_.get(); } // null once it is gone
    QTimer& pauseTimer() { return pause_; }

    // The end of the pause: destroys the splash and shows the main window.
    void finish();

private:
    std::unique_ptr<TForm2> splash_;
    std::unique_ptr<TForm1> main_;
    QTimer pause_;
};

} // namespace korvant
