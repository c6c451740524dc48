// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"
#include "analysis/Options.h"
#include "analysis/views/GraphView.h"
#include "platform/core/FileName.h"
#include "table/DataTableModel.h"
#include "table/formats/FormatTable.h"

#include <QFileInfo>

namespace korvant {

void TForm1::takeTable(OpenedTable&& opened)
{
    {
        const DataTableModel::ReloadWhenDone reload(*model_);
        table = std::move(opened.table);
    }
    state.ColumnCount = opened.counts.columns;
    state.RowCount = opened.counts.rows;
    // Item index and column index agree only when the filling starts empty.
    for (QComboBox* selector : columnSelectors())
        selector->clear();
    ZapolnenieComboboxov();
}

void TForm1::setCaptionFor(const QString& path)
{
    setWindowTitle(QStringLiteral("\"KORVANT\" system - ") +
                   readableNames(QFileInfo(path).fileName()));
}

void TForm1::OpenActionExecute()
{
    if (!OpenDialog1.Execute())
        return;
    const QString path = OpenDialog1.FileName;
    // Read whole before anything loaded is let go of: a file that cannot be
    // read leaves the table, the graphs and the caption as they were.
    OpenedTable opened = FormatTable().open(path, OpenDialog1.FilterIndex);

    // A new data base starts the constructions afresh.
    if (state.LogActive) {
        ClearActionExecute();
        graphView_->state().RedoAvailable = false;
    }
    takeTable(std::move(opened));

    state.LogActive = true;
    setCaptionFor(path);
    state.ConstructionLog.clear();
    state.ProjectFileName.clear();
    ui.SaveProjectasAction->setEnabled(true);
    ClearC2C3();
    // The Construct buttons of every tab and the language choice.
    updateControls();
}

void TForm1::ZapolnenieComboboxov()
{
    QStringList titles;
    titles.reserve(static_cast<qsizetype>(table.columnCount()));
    for (std::int64_t column = 0; column < table.columnCount(); ++column)
        titles.append(table.title(column));
    for (QComboBox* selector : columnSelectors()) {
        selector->addItems(titles);
        // With no columns the list is empty and the index stays -1.
        selector->setCurrentIndex(0);
    }
}

} // namespace korvant
