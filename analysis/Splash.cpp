#include "analysis/Splash.h"
#include "platform/widgets/WindowPlacement.h"

namespace korvant {

// An ordinary borderless window, so that an error box raised while the main
// window is built comes up in front of it.
TForm2::TForm2() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    ui.setupUi(this);
    setFixedSize(831, 263);
    QPalette lightBlue = palette();
    lightBlue.setColor(QPalette::Window, QColor(153, 191, 237));
    setPalette(lightBlue);
    setAutoFillBackground(true);
    // The picture is larger than its control and is cut at the control's edges.
    ui.Image1->setPixmap(QPixmap(QStringLiteral(":/analysis/splash.bmp")));
    centreOnScreen(*this);
}

} // namespace korvant
