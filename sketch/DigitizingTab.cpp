// SPDX-License-Identifier: GPL-3.0-or-later
// The Digitizing tab: the curve of one colour picked out of a picture.
#include "sketch/Main.h"

#include "platform/core/TextLineFile.h"
#include "sketch/Picture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>

namespace korvant::sketch {

void TForm1::ToolButton1Click()
{
    if (!OpenDialog1.Execute())
        return;
    // Read fully before anything changes, so a file that is not a
    // picture leaves the picture, the limits and the buttons as they were.
    showPicture(loadPicture(OpenDialog1.FileName));
}

void TForm1::PastePictureClick()
{
    const QImage pasted = QGuiApplication::clipboard()->image();
    if (pasted.isNull()) {
        showInformation(QStringLiteral("The clipboard holds no picture"));
        return;
    }
    ui.PageControl1->setCurrentWidget(ui.TabSheet2);
    showPicture(toRgb888(pasted));
}

void TForm1::showPicture(QImage picture)
{
    SourcePicture = std::move(picture);
    ui.Image1->setPixmap(QPixmap::fromImage(SourcePicture));
    limitToPicture(SourcePicture.size());
    ui.ToolButton3->setEnabled(true);
    ui.Image1->show();
    ui.ToolButton9->setEnabled(true);
    showInformation(QStringLiteral("Choose the color that will be adopted for the color "
                                   "chart(click the mouse on the color)"));
}

void TForm1::limitToPicture(QSize picture)
{
    // The limits are for the outer size; Qt's maximum is for the inside.
    const QSize frame = frameGeometry().size() - geometry().size();
    setMaximumSize(picture.width() + PictureExtraWidth - frame.width(),
                   picture.height() + PictureExtraHeight - frame.height());
}

void TForm1::Image1MouseDown(QPoint position)
{
    // The picture is shown unscaled from the top left corner; a click
    // beyond its edge picks a colour that no pixel has.
    if (SourcePicture.valid(position)) {
        CurveColor = SourcePicture.pixel(position);
        setSwatch(QColor::fromRgb(*CurveColor));
    } else {
        CurveColor.reset();
        setSwatch(Qt::white);
    }
}

void TForm1::setSwatch(const QColor& colour)
{
    QPalette swatch = ui.Panel1->palette();
    swatch.setColor(QPalette::Window, colour);
    ui.Panel1->setPalette(swatch);
}

void TForm1::ToolButton3Click()
{
    if (!SaveDialog2.Execute())
        return;
    DigitizeFileName = SaveDialog2.FileName;
    ui.ToolButton4->setEnabled(true);
}

void TForm1::ToolButton4Click()
{
    if (DigitizeFileName.isEmpty())
        return;
    const QStringList lines = digitizedLines(SourcePicture, CurveColor, tolerance());
    // Throws on failure: the steps below are skipped, so the user may
    // digitize again.
    saveLines(DigitizeFileName, lines);
    DigitizeFileName.clear();
    showInformation(QStringLiteral("Ready"));
    ui.ToolButton3->setEnabled(false);
    ui.ToolButton4->setEnabled(false);
    clearDigitizing();
    ui.ToolButton9->setEnabled(false);
}

double TForm1::tolerance() const
{
    return ToleranceBox->value();
}

void TForm1::ToolButton9Click()
{
    clearDigitizing();
}

void TForm1::clearDigitizing()
{
    // The picture and the colour stay for a later scan; only the view goes.
    ui.Image1->hide();
    ui.ToolButton3->setEnabled(false);
    ui.ToolButton4->setEnabled(false);
    DigitizeFileName.clear();
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSwatch(Qt::white);
}

} // namespace korvant::sketch
