// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/ErrorGuard.h"
#include "platform/widgets/FileDialog.h"
#include "sketch/CurveScan.h"
#include "ui_Main.h"

#include <QImage>
#include <QMainWindow>
#include <QSpinBox>
#include <QString>
#include <functional>

namespace korvant {
class DialogRunner;
class TAboutBox;
} // namespace korvant

namespace korvant::sketch {

// Sketchwell's main window: the Drawing tab (a curve drawn with the mouse)
// and the Digitizing tab (the curve of one colour picked out of a picture),
// both saved as one-column curve files.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(DialogRunner& runner, QWidget* parent = nullptr);

    // The extra outer size a window may have around its picture.
    static constexpr int PictureExtraWidth = 25;
    static constexpr int PictureExtraHeight = 109;

    TAboutBox* aboutBox() const { return AboutBox; }

    // State, readable by tests.
    bool drawingActive() const { return DrawingActive; }
    const QImage& sourcePicture() const { return SourcePicture; }
    CurveColour curveColor() const { return CurveColor; }
    QString digitizeFileName() const { return DigitizeFileName; }
    // 0 matches the picked colour exactly; more lets pixels of a scan, a
    // screenshot or a JPEG match by their colour distance.
    double tolerance() const;

private:
    // Menu.
    void Close1Click();
    void Clear1Click();
    void About1Click();

    // Drawing tab.
    void PaintBox1MouseDown(QPoint position);
    void PaintBox1MouseMove(QPoint position);
    void PaintBox1MouseUp();
    void ToolButton8Click();
    void save1Click();
    void clearDrawing();

    // Digitizing tab.
    void ToolButton1Click();
    void Image1MouseDown(QPoint position);
    void ToolButton3Click();
    void ToolButton4Click();
    void ToolButton9Click();
    void PastePictureClick();
    void showPicture(QImage picture);
    void clearDigitizing();
    void limitToPicture(QSize picture);
    void setSwatch(const QColor& colour);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // A slot that runs the handler behind the error guard.
    template <class... Args> auto guard(void (TForm1::*handler)(Args...))
    {
        return guardedSlot(runner_, this, handler);
    }
    void showInformation(const QString& text);

    Ui::TForm1 ui;
    DialogRunner& runner_;
    FileDialog SaveDialog1;
    FileDialog OpenDialog1;
    FileDialog SaveDialog2;
    TAboutBox* AboutBox = nullptr;    // child window, owned by Qt
    QSpinBox* ToleranceBox = nullptr; // on the Digitizing toolbar
    QAction* PastePictureAction = nullptr;

    bool DrawingActive = false;
    QImage SourcePicture;
    CurveColour CurveColor = qRgb(0, 0, 0);
    QString DigitizeFileName;
};

} // namespace korvant::sketch
