// SPDX-License-Identifier: GPL-3.0-or-later
// The Digitizing tab's tools beyond the first toolbar: what a press on the
// picture does, the calibration's values, the zoom.
#include "sketch/Main.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace korvant::sketch {

// Needs the first toolbar, the tab's layout, Image1 and ToleranceBox to exist already. The tab's
// other methods then work through the members set here, such as ModeActions, TickValues, ModeHint
// and ZoomLabel.
void TForm1::buildDigitizingBars()
{
    const QString barStyle = QStringLiteral("QToolBar { border: none; padding: 0px; spacing: 3px; }"
                                            "QToolBar::separator { width: 8px; }");
    // The cast is not checked: the tab's layout must be a QVBoxLayout, whose insertWidget() places
    // the bars by index below.
    auto* layout = static_cast<QVBoxLayout*>(ui.TabSheet2->layout());

    // Zoom, on the first toolbar.
    ui.ToolBar1->addSeparator();
    QAction* fit = ui.ToolBar1->addAction(QStringLiteral("Fit"));
    fit->setObjectName(QStringLiteral("FitPicture"));
    fit->setToolTip(QStringLiteral("Show the whole picture (the wheel zooms around the pointer)"));
    QAction* actual = ui.ToolBar1->addAction(QStringLiteral("100 %"));
    actual->setObjectName(QStringLiteral("ActualSize"));
    actual->setToolTip(QStringLiteral("Show the picture pixel for pixel"));
    ZoomLabel = new QLabel(ui.ToolBar1);
    ZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    // Reserves room for a four-digit zoom, so the tools after the label do not shift as the number
    // changes.
    ZoomLabel->setMinimumWidth(QFontMetrics(ZoomLabel->font()).horizontalAdvance("zoom 3200 %") +
                               4);
    ui.ToolBar1->addWidget(ZoomLabel);
    connect(fit, &QAction::triggered, this, guard(&TForm1::FitClick));
    connect(actual, &QAction::triggered, this, guard(&TForm1::ActualSizeClick));

    // What a press on the picture does.
    ModeBar = new QToolBar(ui.TabSheet2);
    ModeBar->setObjectName(QStringLiteral("ModeBar"));
    ModeBar->setMovable(false);
    ModeBar->setFloatable(false);
    ModeBar->setStyleSheet(barStyle);
    ModeBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // An action group is exclusive by default, so checking one mode unchecks the one before.
    auto* modes = new QActionGroup(this);
    // The order must follow PictureMode: the index is cast to it below, and setPictureMode() uses
    // the mode as an index into ModeActions.
    const std::array<std::pair<const char*, const char*>, 4> names = {{
        {"PickMode", "Pick colour"},
        {"CalibrateMode", "Calibrate"},
        {"RegionMode", "Region"},
        {"ExcludeMode", "Exclude"},
    }};
    for (std::size_t i = 0; i < names.size(); ++i) {
        QAction* mode = ModeBar->addAction(QString::fromUtf8(names[i].second));
        mode->setObjectName(QLatin1String(names[i].first));
        mode->setCheckable(true);
        modes->addAction(mode);
        ModeActions[i] = mode;
        const auto chosen = static_cast<PictureMode>(i);
        // triggered is emitted for the user's click but not for setChecked(), so the setChecked()
        // inside setPictureMode() does not call back here.
        connect(mode, &QAction::triggered, this, [this, chosen] { setPictureMode(chosen); });
    }
    // Shows the first mode as chosen without going through setPictureMode(), so Mode itself has to
    // start there too.
    ModeActions[0]->setChecked(true);
    ModeActions[0]->setToolTip(QStringLiteral("A click picks the curve's colour; Shift+click adds "
                                              "another curve's colour"));
    ModeActions[1]->setToolTip(QStringLiteral("Clicks place two ticks on the x axis, two on the y "
                                              "axis and, for a scan laid askew, a third point; "
                                              "type each one's value below"));
    ModeActions[2]->setToolTip(QStringLiteral("Drag the rectangle of the plot: nothing outside it "
                                              "is matched"));
    ModeActions[3]->setToolTip(QStringLiteral("Drag a rectangle to keep out of the scan: a legend, "
                                              "labels"));
    QAction* reset = ModeBar->addAction(QStringLiteral("Whole picture"));
    reset->setObjectName(QStringLiteral("ResetRegion"));
    reset->setToolTip(QStringLiteral("Forget the region and the exclusions"));
    connect(reset, &QAction::triggered, this, guard(&TForm1::ResetRegionClick));
    QAction* forget = ModeBar->addAction(QStringLiteral("Forget ticks"));
    forget->setObjectName(QStringLiteral("ForgetCalibration"));
    forget->setToolTip(QStringLiteral("Forget the calibration: values in pixels again"));
    connect(forget, &QAction::triggered, this, guard(&TForm1::ForgetCalibrationClick));
    // Positions 1, 2 and 3 put this bar, the hint and the calibration bar in that order after the
    // layout's first item.
    layout->insertWidget(1, ModeBar);
    // What the next press on the picture does, on a line of its own.
    ModeHint = new QLabel(ui.TabSheet2);
    ModeHint->setObjectName(QStringLiteral("ModeHint"));
    ModeHint->setContentsMargins(4, 0, 4, 2);
    layout->insertWidget(2, ModeHint);

    // The calibration's values.
    CalibrationBar = new QToolBar(ui.TabSheet2);
    CalibrationBar->setObjectName(QStringLiteral("CalibrationBar"));
    CalibrationBar->setMovable(false);
    CalibrationBar->setFloatable(false);
    CalibrationBar->setStyleSheet(barStyle);
    // Both arrays and TickValues share one index. calibration() reads 0 to 3 as x1, x2, y1 and y2,
    // and 4 and 5 as the third point's x and y. placeTick() moves the focus to the box with the
    // tick's index, so the fifth tick leads to the third point's x.
    const std::array<const char*, 6> labels = {"x1", "x2", "y1", "y2", "3rd: x", "y"};
    const std::array<const char*, 6> objects = {"X1Value", "X2Value",     "Y1Value",
                                                "Y2Value", "ThirdXValue", "ThirdYValue"};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i == 2 || i == 4)
            CalibrationBar->addSeparator();
        auto* label = new QLabel(QLatin1String(labels[i]), CalibrationBar);
        auto* edit = new QLineEdit(CalibrationBar);
        edit->setObjectName(QLatin1String(objects[i]));
        edit->setFixedWidth(QFontMetrics(edit->font()).horizontalAdvance("-0.0001") + 8);
        edit->setToolTip(i < 4 ? QStringLiteral("The value at the tick %1 placed on the picture")
                                     .arg(QLatin1String(labels[i]))
                               : QStringLiteral("A third point (optional) with both values "
                                                "known, for a scan laid askew"));
        label->setBuddy(edit);
        CalibrationBar->addWidget(label);
        CalibrationBar->addWidget(edit);
        TickValues[i] = edit;
        // textChanged is also emitted when code clears a filled box, as ForgetCalibrationClick()
        // does, so ModeHint has to be made before this.
        connect(edit, &QLineEdit::textChanged, this, [this] { showModeHint(); });
    }
    CalibrationBar->addSeparator();
    LogX = new QCheckBox(QStringLiteral("log x"), CalibrationBar);
    LogX->setObjectName(QStringLiteral("LogX"));
    LogY = new QCheckBox(QStringLiteral("log y"), CalibrationBar);
    LogY->setObjectName(QStringLiteral("LogY"));
    CalibrationBar->addWidget(LogX);
    CalibrationBar->addWidget(LogY);
    layout->insertWidget(3, CalibrationBar);

    // Several curves: the colours after the first, beside the swatch.
    CurvesLabel = new QLabel(ui.ToolBar1);
    CurvesLabel->setObjectName(QStringLiteral("CurvesLabel"));
    // insertWidget() puts a widget before the given action, so the label goes before whatever
    // follows the swatch: with Panel1 at index 4, before index 5. The list is a copy, which the
    // insertion does not change. The zoom tools added above ensure that something follows a Panel1
    // already on the bar.
    const QList<QAction*> tools = ui.ToolBar1->actions();
    for (qsizetype i = 0; i + 1 < tools.size(); ++i)
        if (ui.ToolBar1->widgetForAction(tools[i]) == ui.Panel1)
            ui.ToolBar1->insertWidget(tools[i + 1], CurvesLabel);

    ui.PictureArea->setBackgroundRole(QPalette::Window);
    ui.PictureArea->setWidget(ui.Image1);
    ui.Image1->hide(); // until a picture is opened
    // The three work together: a press in the Region or Exclude mode sets DragStart, and move and
    // release do nothing without it.
    connect(ui.Image1, &PictureView::pictureMouseDown, this, guard(&TForm1::PictureMouseDown));
    connect(ui.Image1, &PictureView::pictureMouseMove, this, guard(&TForm1::PictureMouseMove));
    connect(ui.Image1, &PictureView::pictureMouseUp, this, guard(&TForm1::PictureMouseUp));
    // FitClick() and ActualSizeClick() only set the zoom; the label follows through this signal.
    connect(ui.Image1, &PictureView::zoomChanged, this, guard(&TForm1::showZoom));
    connect(ToleranceBox, &QSpinBox::valueChanged, this, guard(&TForm1::ToleranceChange));
    // Both calls write to labels made above, so they come last. A zoom of 1 only sets the text,
    // since showZoom() touches the window's size limits just for zooms above 1.
    showModeHint();
    showZoom(1);
}

} // namespace korvant::sketch
