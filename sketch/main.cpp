#include "sketch/Main.h"
#include "platform/QtDialogRunner.h"
#include "platform/WindowPlacement.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sketchwell"));

    korvant::QtDialogRunner runner;
    korvant::sketch::TForm1 form(runner);
    // Centred on the desktop when first shown.
    korvant::centreOnScreen(form);
    form.show();
    return QApplication::exec();
}
