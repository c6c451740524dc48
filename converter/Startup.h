#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

namespace korvant {
class DialogRunner;
}

namespace korvant::converter {

class TForm1;
class TForm2;

// The program's start: the splash first, then the main window and its
// About box; after the splash pause the splash goes and the window shows.
// The pause is a timer, so the event loop keeps running meanwhile.
class Startup : public QObject
{
    Q_OBJECT

public:
    static constexpr int SplashMilliseconds = 3000;

    explicit Startup(DialogRunner& runner);
    ~Startup() override;

    TForm1& mainWindow() { return *Form1; }
    // Null once the splash pause is over.
    TForm2* splash() { return Form2.get(); }

    // Ends the splash pause: hides and destroys the splash, shows the window.
    void SplashTimerTimer();

    QTimer SplashTimer;

private:
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<TForm1> Form1;
};

} // namespace korvant::converter
