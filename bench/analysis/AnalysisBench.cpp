// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"
#include "analysis/StartUp.h"
#include "platform/core/NumberFormat.h"
#include "table/DataBaseFiles.h"
#include "table/DataTable.h"
#include "tests/support/ScriptedDialogRunner.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>

namespace korvant {
namespace {

// A data base of 8 measured columns with `rows` rows, title row included.
QString writeDataBase(const QTemporaryDir& dir, std::int64_t rows)
{
    DataTable table(8, rows);
    for (std::int64_t c = 0; c < 8; ++c) {
        table.setCell(c, 0, QStringLiteral("Signal %1").arg(c + 1));
        for (std::int64_t r = 1; r < rows; ++r)
            table.setCell(c, r, floatToStr(std::sin(0.001 * static_cast<double>(r * (c + 1)))));
    }
    const QString path = dir.filePath(QStringLiteral("bench.ksdb"));
    writeKsdb(table, path);
    return path;
}

// From the open dialog's answer to the grid and the nine selectors filled.
void BM_OpenDataBase(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeDataBase(dir, state.range(0));
    ScriptedDialogRunner runner;
    TForm1 form(runner);
    form.ui.PageControl1->setCurrentWidget(form.ui.TabSheet1);
    form.show();
    QCoreApplication::processEvents();

    for (auto _ : state) {
        runner.answerFile(path, 2);
        form.ui.OpenAction->trigger();
        QCoreApplication::processEvents(); // the grid lays itself out and paints
    }
    if (form.ui.ComboBox9->count() != 8 || form.state.RowCount != state.range(0))
        state.SkipWithError("the data base was not opened");
}
BENCHMARK(BM_OpenDataBase)->Arg(65535)->Unit(benchmark::kMillisecond);

// Start-up to the main window shown, without the splash pause.
void BM_StartUp(benchmark::State& state)
{
    ScriptedDialogRunner runner;
    for (auto _ : state) {
        std::optional<StartUp> startUp;
        startUp.emplace(runner, QStringList{});
        startUp->finish();
        QCoreApplication::processEvents();
        state.PauseTiming();
        startUp.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvant
