// SPDX-License-Identifier: GPL-3.0-or-later
// Peak heap of importing the real workbooks whose used range is largest
// for their size: memory must follow the cells, not rows x columns.
#include "HeapCounter.h"
#include "table/DataTable.h"
#include "table/Workbook.h"

#include <QFileInfo>
#include <QString>
#include <benchmark/benchmark.h>

namespace korvant {
namespace {

void BM_ImportPeakHeap(benchmark::State& state, const char* name)
{
    const QString path =
        QStringLiteral(KORVANT_SOURCE_DIR "/tests/workbook/data/real/") + QString::fromUtf8(name);
    std::int64_t peak = 0;
    for (auto _ : state) {
        bench::startCounting();
        {
            DataTable table;
            benchmark::DoNotOptimize(ImportWorkbook(table, path));
        }
        peak = std::max(peak, bench::stopCounting());
    }
    state.counters["file_KB"] = double(QFileInfo(path).size()) / 1024;
    state.counters["peak_heap_MB"] = double(peak) / (1024 * 1024);
}

// 4 texts in the corners of 256 x 65,536 cells.
BENCHMARK_CAPTURE(BM_ImportPeakHeap, corner_cells_xls, "poi_51535_corner_cells.xls")
    ->Unit(benchmark::kMillisecond);
// 64 numbers spread over 130 x 32,770 cells.
BENCHMARK_CAPTURE(BM_ImportPeakHeap, shared_formulas_xls, "poi_SharedFormulaTest_32772rows.xls")
    ->Unit(benchmark::kMillisecond);
// Formatted cells down to row 1,048,576.
BENCHMARK_CAPTURE(BM_ImportPeakHeap, formatted_rows_xlsx, "tl_formatted_to_last_row.xlsx")
    ->Unit(benchmark::kMillisecond);
// The largest real .xls here: 1,548 x 45 cells of formula results.
BENCHMARK_CAPTURE(BM_ImportPeakHeap, formula_results_xls, "poi_FormulaEvalTestData.xls")
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvant
