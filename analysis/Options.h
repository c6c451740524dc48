#pragma once

#include "ui_Options.h"

#include <QDialog>

namespace korvant {

// The generated form classes of this program live in analysis::Ui.
namespace Ui = analysis::Ui;

class TForm1;

// The Options dialog: display preferences and the interface language. It
// is created once with the main window and lives as long as it.
class TForm4 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm4(TForm1& mainWindow);

    Ui::TForm4 ui;

    // Reads the stored preferences into the controls.
    void razm();
    // Switches every caption to the language "Eng" or "Rus".
    void landvibor(const QString& lan);
    // Stores the preferences when the main window closes.
    void writeSettings();

private:
    TForm1& main_;
};

} // namespace korvant
