// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Main.h"
#include "analysis/Options.h"
#include "analysis/views/ColumnReadOut.h"
#include "analysis/views/FiveGraphsView.h"
#include "analysis/views/GraphView.h"
#include "analysis/views/PhasePortraitView.h"
#include "analysis/views/PseudoPhaseView.h"
#include "platform/core/NumberFormat.h"
#include "tests/support/ScriptedDialogRunner.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace korvant::test {

// A main window with a table put straight into its grid, as an opened data
// base leaves it: titles in the selectors, Construct enabled, log active.
class GraphTabTest : public testing::Test
{
protected:
    GraphTabTest() { setDecimalSeparator(QLatin1Char('.')); }

    // Each column: its title, then its cells from row 1 down.
    void load(const std::vector<QStringList>& columns)
    {
        for (std::size_t c = 0; c < columns.size(); ++c)
            for (qsizetype r = 0; r < columns[c].size(); ++r)
                form.table.setCell(static_cast<std::int64_t>(c), r, columns[c][r]);
        form.ZapolnenieComboboxov();
        for (QPushButton* construct : {ui().consGraph, ui().Button5, ui().Button6, ui().Button9})
            construct->setEnabled(true);
        form.state.LogActive = true;
    }

    // A titled column of the numbers 1..n.
    static QStringList counting(const QString& title, int n)
    {
        QStringList column{title};
        for (int i = 1; i <= n; ++i)
            column.append(QString::number(i));
        return column;
    }

    Ui::TForm1& ui() { return form.ui; }
    ChartSeries& slot(int i) { return form.ui.Chart1->series(i); }
    void construct() { form.ui.consGraph->click(); }
    // Ticks the Graph-tab animation by hand until it ends; the tick count.
    int tickToEnd()
    {
        int ticks = 0;
        while (form.graphView().animation().active() && ticks < 1000000) {
            form.Timer1Timer();
            ++ticks;
        }
        return ticks;
    }
    QStringList log() const { return form.state.ConstructionLog; }

    ScriptedDialogRunner runner;
    TForm1 form{runner};
};

} // namespace korvant::test
