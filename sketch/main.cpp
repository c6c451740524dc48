#include "sketch/Main.h"
#include "platform/QtDialogRunner.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sketchwell"));

    korvant::QtDialogRunner runner;
    korvant::sketch::TForm1 form(runner);
    // Centred on the desktop when first shown.
    const QRect desktop = form.screen()->availableGeometry();
    form.move(desktop.center() - form.rect().center());
    form.show();
    return QApplication::exec();
}
