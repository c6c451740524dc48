#include "analysis/StartUp.h"

#include "analysis/Main.h"
#include "analysis/Splash.h"

#include <QCoreApplication>

namespace korvant {

StartUp::StartUp(DialogRunner& runner, const QStringList& arguments, int pauseMs)
    : splash_(std::make_unique<TForm2>())
{
    splash_->show();
    splash_->repaint();
    QCoreApplication::processEvents();

    main_ = std::make_unique<TForm1>(runner, arguments);

    pause_.setSingleShot(true);
    pause_.setInterval(pauseMs);
    connect(&pause_, &QTimer::timeout, this, &StartUp::finish);
    pause_.start();
}

StartUp::~StartUp() = default;

void StartUp::finish()
{
    pause_.stop();
    if (!splash_)
        return;
    splash_->hide();
    splash_.reset();
    main_->show();
}

} // namespace korvant
