// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/SheetStreamScan.h"

#include "platform/core/Errors.h"
#include "table/SheetCells.h"
#include "table/SheetXmlReader.h"
#include "table/WorkbookError.h"
#include "table/XmlPartReader.h"
#include "table/ZipArchive.h"

namespace korvant {

LoadedCounts readInOnePass(DataTable& table, const QString& path, ZipArchive& zip,
                           const QString& part, const SheetContext& context)
{
    XmlPartReader reader(path, zip.open(part));
    reader.xml().setNamespaceProcessing(false); // element names are local names all the same
    SheetCells cells(table);
    cells.limitCharacters(context.characterBudget, path);
    SegmentPlacer placer(cells, context);
    SheetSegment segment;
    SegmentBuilder builder(context, PlacementStart{}, segment);
    // Written as they come, a run at a time.
    builder.flushEvery(std::size_t(1) << 16, [&] { placer.apply(segment); });
    try {
        scanCells(
            reader.xml(), [&] { return reader.next(); }, builder, 0);
    } catch (const SheetProblem& problem) {
        builder.finish();
        placer.apply(segment);
        throwWorkbookError(path, problem.reason);
    } catch (const Error&) {
        builder.finish();
        placer.apply(segment); // the cells before malformed XML
        throw;
    }
    builder.finish();
    placer.apply(segment);
    return cells.finish();
}

} // namespace korvant
