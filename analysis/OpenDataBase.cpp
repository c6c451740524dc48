// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"
#include "analysis/Options.h"
#include "analysis/views/GraphView.h"
#include "table/DataTableModel.h"
#include "table/ReadByFilter.h"

#include <QFileInfo>

namespace korvant {

LoadedCounts TForm1::readByFilter(int filterIndex, const QString& path,
                                  std::optional<DataTable> readAhead)
{
    const DataTableModel::ReloadWhenDone reload(*model_);
    return korvant::readByFilter(table, path, filterIndex, std::move(readAhead));
}

void TForm1::setCaptionFor(const QString& path)
{
    setWindowTitle(QStringLiteral("\"KORVANT\" system - ") + QFileInfo(path).fileName());
}

void TForm1::OpenActionExecute()
{
    if (!OpenDialog1.Execute())
        return;
    const QString path = OpenDialog1.FileName;
    std::optional<DataTable> readAhead = readAheadByFilter(path, OpenDialog1.FilterIndex);

    // A new data base starts the constructions afresh.
    if (state.LogActive) {
        ClearActionExecute();
        table.clear();
        model_->reload();
        for (QComboBox* selector : columnSelectors())
            selector->clear();
        graphView_->state().RedoAvailable = false;
    }

    const LoadedCounts counts = readByFilter(OpenDialog1.FilterIndex, path, std::move(readAhead));
    state.ColumnCount = counts.columns;
    state.RowCount = counts.rows;

    ZapolnenieComboboxov();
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
        selector->setCurrentIndex(0);
    }
}

} // namespace korvant
