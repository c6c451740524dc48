// SPDX-License-Identifier: GPL-3.0-or-later
// The Drawing tab: a curve drawn with the mouse, saved as one height per
// pixel column.
#include "sketch/Main.h"

#include "platform/core/TextLineFile.h"
#include "sketch/PaintBox.h"

#include <QFileInfo>

namespace korvant::sketch {

void TForm1::PaintBox1MouseDown(QPoint position)
{
    ui.save1->setEnabled(false);
    DrawingActive = true;
    ui.PaintBox1->moveTo(position);
}

void TForm1::PaintBox1MouseMove(QPoint position)
{
    // Moves outside the area still arrive while the button is held; the
    // box clips what falls outside.
    if (DrawingActive)
        ui.PaintBox1->lineTo(position);
}

void TForm1::PaintBox1MouseUp()
{
    DrawingActive = false;
    ui.save1->setEnabled(true);
    ui.ToolButton8->setEnabled(true);
}

void TForm1::ToolButton8Click()
{
    clearDrawing();
}

void TForm1::clearDrawing()
{
    ui.PaintBox1->clear();
    ui.save1->setEnabled(false);
    ui.ToolButton8->setEnabled(false);
}

void TForm1::save1Click()
{
    if (!SaveDialog1.Execute())
        return;
    const QString path = SaveDialog1.FileName;
    const std::vector<int> heights =
        topmostHeights(ui.PaintBox1->visibleImage(), PaintBox::PenColour);
    // Throws on failure: the drawing and the buttons stay, no "Ready".
    saveLines(path, curveLines(QFileInfo(path).fileName(), heights));
    ui.save1->setEnabled(false);
    showInformation(QStringLiteral("Ready"));
    clearDrawing();
}

} // namespace korvant::sketch
