// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ControlLock.h"
#include "analysis/LabelColour.h"
#include "analysis/Main.h"
#include "analysis/views/FiveGraphsView.h"

#include <QTimer>

// The five graphs' handlers: they read the tab's controls into a request for the view.

namespace korvant {

// Runs the five-graphs tab: Button9Click turns five column selectors, the smoothing choice and the
// slider into one request, and the view constructs from it. After that the two timers drive the
// view, while the pause and abort buttons act on the same view object. The handlers keep no
// animation state of their own and ask the view for it.
std::array<Chart*, 5> TForm1::fiveGraphCharts() const
{
    return {ui.Chart4, ui.Chart5, ui.Chart6, ui.Chart7, ui.Chart8};
}

ChartSeries& TForm1::fiveGraphSeries(int k)
{
    return fiveGraphsView_->series(k);
}

void TForm1::Button9Click()
{
    FiveGraphsView& view = *fiveGraphsView_;
    if (view.animation().active())
        return;
    Smoothing smoothing = Smoothing::None;
    if (ui.RadioButton9->isChecked())
        smoothing = Smoothing::Lsm;
    else if (ui.RadioButton10->isChecked())
        smoothing = Smoothing::Spline;
    // One entry for each selector, in this order. A selector without a chosen item gives -1 and is
    // not left out, so the later columns keep their places.
    std::vector<int> columns;
    for (const QComboBox* box :
         {ui.ComboBox5, ui.ComboBox6, ui.ComboBox7, ui.ComboBox8, ui.ComboBox9})
        columns.push_back(box->currentIndex());
    ViewRequest request{std::move(columns), smoothing, ui.UpDown4->value()};
    request.animate = true; // always
    request.interval = ui.TrackBar4->value();
    // Always animated, but five splines take a moment to set up.
    const ControlLock lock(*this, smoothing == Smoothing::Spline);
    constructed(view.construct(request));
}

void TForm1::Timer4Timer()
{
    // The slider is read again at each tick, so the view gets its present position, not the one at
    // construction.
    fiveGraphsView_->tickSamples(ui.TrackBar4->value());
}

void TForm1::Timer5Timer()
{
    fiveGraphsView_->tickIntervals(ui.TrackBar4->value());
}

void TForm1::t45e(QTimer*)
{
    fiveGraphsView_->finish();
}

void TForm1::Button10Click()
{
    if (fiveGraphsView_->togglePause())
        setFiveGraphControls();
}

void TForm1::Button11Click()
{
    fiveGraphsView_->abort();
}

void TForm1::RadioButton8Click()
{
    setLabelColour(ui.Label17, DisabledLabelGrey);
    setLabelColour(ui.Label19, DisabledLabelGrey);
    setFiveGraphControls();
}

void TForm1::RadioButton9Click()
{
    setLabelColour(ui.Label17, Qt::black);
    setLabelColour(ui.Label19, Qt::black);
    setFiveGraphControls();
}

void TForm1::RadioButton10Click()
{
    // A spline takes no degree, so the labels turn grey as they do without smoothing.
    RadioButton8Click();
}

} // namespace korvant
