#include "sketch/Main.h"
#include "platform/widgets/QtDialogRunner.h"
#include "platform/widgets/WindowPlacement.h"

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
