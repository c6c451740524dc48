#include "analysis/StartUp.h"
#include "platform/widgets/QtDialogRunner.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    korvant::QtDialogRunner runner;
    // Only the first argument names a file to open.
    korvant::StartUp startUp(runner, application.arguments().mid(1));
    return application.exec();
}
