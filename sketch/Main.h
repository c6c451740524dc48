// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/ErrorGuard.h"
#include "platform/widgets/FileDialog.h"
#include "sketch/CurveScan.h"
#include "sketch/Digitizer.h"
#include "sketch/PictureView.h"
#include "ui_Sketchwell.h"

#include <QImage>
#include <QMainWindow>
#include <QSpinBox>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolBar;

namespace korvant {
class DialogRunner;
class TAboutBox;
} // namespace korvant

namespace korvant::sketch {

// What a press on the picture does.
enum class PictureMode
{
    Pick,      // picks the curve's colour (Shift adds another curve)
    Calibrate, // places the next tick: x1, x2, y1, y2, then the third point
    Region,    // drags the plot rectangle
    Exclude,   // drags a rectangle to keep out
};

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
    // Every picked colour, the first one first.
    std::vector<CurveColour> curveColours() const;
    // What Digitize would scan with now; throws Error naming what is
    // missing from a calibration begun but not complete.
    DigitizeRequest digitizeRequest() const;
    const PictureMarks& marks() const { return Marks; }
    PictureView* pictureView() const;
    void setPictureMode(PictureMode mode);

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
    void ToolButton3Click();
    void ToolButton4Click();
    void ToolButton9Click();
    void PastePictureClick();
    void showPicture(QImage picture);
    void clearDigitizing();
    void limitToPicture(QSize picture);
    void setSwatch(const QColor& colour);
    void buildDigitizingBars();
    void PictureMouseDown(QPointF position, Qt::KeyboardModifiers modifiers);
    void PictureMouseMove(QPointF position);
    void PictureMouseUp(QPointF position);
    void pickAt(QPoint position, bool adding);
    void placeTick(QPointF position);
    void ToleranceChange(int tolerance);
    void FitClick();
    void ActualSizeClick();
    void ResetRegionClick();
    void ForgetCalibrationClick();
    void showMarks();
    void showMatches();
    void showModeHint();
    void showZoom(double zoom);
    std::optional<AxisCalibration> calibration() const;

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
    QToolBar* ModeBar = nullptr;
    QToolBar* CalibrationBar = nullptr;
    QLabel* ModeHint = nullptr;
    QLabel* CurvesLabel = nullptr;
    QLabel* ZoomLabel = nullptr;
    // Values of x1, x2, y1, y2 and the third point's x and y.
    std::array<QLineEdit*, 6> TickValues{};
    QCheckBox* LogX = nullptr;
    QCheckBox* LogY = nullptr;
    std::array<QAction*, 4> ModeActions{};

    bool DrawingActive = false;
    QImage SourcePicture;
    CurveColour CurveColor = qRgb(0, 0, 0);
    QString DigitizeFileName;
    std::vector<QRgb> ExtraCurveColours; // curves after the first
    PictureMode Mode = PictureMode::Pick;
    PictureMarks Marks;
    int NextTick = 0; // 0 x1, 1 x2, 2 y1, 3 y2, 4 the third point
    std::optional<QPointF> DragStart;
    // Where the colours were picked.
    std::vector<QPoint> PickedAt;
    // The window's size before a picture limited it, given back after.
    std::optional<QSize> SizeBeforeLimit;
};

} // namespace korvant::sketch
