// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ControlLock.h"
#include "analysis/LabelColour.h"
#include "analysis/Main.h"
#include "analysis/views/ColumnReadOut.h"
#include "analysis/views/GraphView.h"
#include "platform/core/NumberFormat.h"

#include <QTimer>

// The Graph tab's handlers: they read the tab's controls into a request for the view and
// show what it drew.

namespace korvant {

namespace {

// Points beyond which a construction drawn at once takes longer than a blink.
constexpr std::int64_t BusyPoints = 400000;
constexpr std::int64_t SplineSamplesPerValue = 50;

Smoothing graphSmoothing(const Ui::TForm1& ui)
{
    if (ui.RadioButton1->isChecked())
        return Smoothing::Lsm;
    if (ui.RadioButton2->isChecked())
        return Smoothing::Spline;
    return Smoothing::None;
}

} // namespace

void TForm1::connectGraphTab()
{
    connect(ui.consGraph, &QPushButton::clicked, this, guard(&TForm1::consGraphClick));
    onToggledOn(ui.RadioButton1, &TForm1::RadioButton1Click);
    onToggledOn(ui.RadioButton2, &TForm1::RadioButton2Click);
    onToggledOn(ui.RadioButton3, &TForm1::RadioButton3Click);
    connect(ui.CheckBox1, &QCheckBox::toggled, this, guard(&TForm1::CheckBox1Click));
    connect(ui.TrackBar1, &QSlider::valueChanged, this, guard(&TForm1::TrackBar1Change));
    // A degree label shows its up-down's position whatever moved it: mouse, wheel, keys,
    // or a replay from code.
    connect(ui.UpDown2, &QSpinBox::valueChanged, this, guard(&TForm1::UpDown2Change));
    connect(ui.UpDown3, &QSpinBox::valueChanged, this, guard(&TForm1::UpDown3Change));
    connect(ui.UpDown1, &QSpinBox::valueChanged, this, guard(&TForm1::UpDown1Change));
    connect(ui.UpDown4, &QSpinBox::valueChanged, this, guard(&TForm1::UpDown4Change));

    GraphView& view = *graphView_;
    connect(&view, &GraphView::progressed, ui.ProgressBar1, &QProgressBar::setValue);
    connect(&view, &GraphView::timeShown, ui.Label5, &QLabel::setText);
    connect(&view, &GraphView::finished, this, &TForm1::timerend);
}

bool TForm1::CM(int Combo)
{
    return readOut_->read(table, Combo);
}

bool TForm1::constructed(bool drawn)
{
    if (!drawn) {
        releaseBusyCursor();
        runner_.showMessage(this, QStringLiteral("Error"),
                            QStringLiteral("There is no number in column!"), MessageIcon::Error);
    }
    return drawn;
}

void TForm1::consGraphClick()
{
    // A slot must be free, and a new construction replaces an unfinished
    // animation rather than drawing over it.
    GraphView& view = *graphView_;
    if (!view.hasFreeSlot())
        return;
    AbortActionExecute();

    const ViewRequest request{
        {ui.ComboBox1->currentIndex()}, graphSmoothing(ui),        ui.UpDown2->value(),
        ui.CheckBox5->isChecked(),      ui.CheckBox1->isChecked(), ui.TrackBar1->value()};
    // The column holds at most the table's rows; the spline draws 50 samples per value.
    const std::int64_t expected =
        state.RowCount * (request.smoothing == Smoothing::Spline ? SplineSamplesPerValue : 1);
    const ControlLock lock(*this, !request.animate && expected > BusyPoints);
    if (!constructed(view.construct(request))) {
        ui.ClearAction->setEnabled(true);
        return;
    }
    const ColumnReadOut& column = *readOut_;
    ui.ProgressBar1->setMaximum(static_cast<int>(column.PointCount));
    ui.Label5->setText(QStringLiteral("T= ") + QString::number((column.PointCount - 1) / 2) +
                       QStringLiteral(" s."));
    ui.Label4->setText(ui.ComboBox1->itemText(request.columns[0]) + QStringLiteral(" max= ") +
                       floatToStr(column.SourceMax));
    ui.ClearAction->setEnabled(!view.animation().active());
    updateControls();
    if (state.LogActive)
        state.ConstructionLog.append(GraphView::logRecord(request));
    ui.SaveProjectAction->setEnabled(true);
}

void TForm1::RadioButton1Click()
{
    setLabelColour(ui.Label11, Qt::black);
    setGraphControls();
}

void TForm1::RadioButton2Click()
{
    setLabelColour(ui.Label11, DisabledLabelGrey);
    setGraphControls();
}

void TForm1::RadioButton3Click()
{
    ui.CheckBox5->setChecked(false);
    setLabelColour(ui.Label11, DisabledLabelGrey);
    setGraphControls();
}

void TForm1::Chart1Zoom()
{
    ui.Chart1->setAxisVisible(ChartAxis::Bottom, false);
}

void TForm1::Chart1UndoZoom()
{
    ui.Chart1->setAxisVisible(ChartAxis::Bottom, true);
}

} // namespace korvant
