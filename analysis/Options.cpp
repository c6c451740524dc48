#include "analysis/Options.h"

#include "analysis/Fonts.h"
#include "analysis/Main.h"
#include "platform/widgets/WindowColour.h"

namespace korvant {

TForm4::TForm4(TForm1& mainWindow)
    : QDialog(&mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      main_(mainWindow)
{
    ui.setupUi(this);
    setFont(windowFont());
    setFixedSize(405, 219);
    setWindowColour(*this, QColor(227, 242, 251));
    connect(ui.Button1, &QPushButton::clicked, this, &QDialog::accept);
}

// The settings store and the language files come with the options work;
// until then the designed defaults stay and nothing is written.
void TForm4::razm() {}

void TForm4::landvibor(const QString& /*lan*/) {}

void TForm4::writeSettings() {}

} // namespace korvant
