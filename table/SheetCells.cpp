// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/SheetCells.h"

#include "table/DataTable.h"
#include "table/WorkbookError.h"

#include <algorithm>

namespace korvant {

// Passes a worksheet's cells to the table while tracking the used range and a running total of
// characters held against a limit. set counts a text before appending it, so the cell that passes
// the limit is not written, though its position already counts. finish comes last and turns the
// largest positions seen into the table's size.
void SheetCells::touch(std::int64_t column, std::int64_t row)
{
    lastColumn_ = std::max(lastColumn_, column);
    lastRow_ = std::max(lastRow_, row);
}

void SheetCells::limitCharacters(std::int64_t characters, const QString& path)
{
    characterLimit_ = characters;
    path_ = path;
}

void SheetCells::set(std::int64_t column, std::int64_t row, QStringView text)
{
    touch(column, row);
    if (text.isEmpty())
        return;
    characters_ += text.size();
    if (characters_ > characterLimit_)
        refuseCharacters();
    table_.appendCell(column, row, text);
}

void SheetCells::refuseCharacters() const
{
    throwWorkbookError(path_, QStringLiteral("Its cells hold more than %1 characters, more than "
                                             "a file of its size can: it is damaged or crafted "
                                             "to harm.")
                                  .arg(characterLimit_));
}

bool SheetCells::countCharacters(std::int64_t characters)
{
    // Compares with the room left, as adding a huge count to the total first could overflow.
    if (characters > characterLimit_ - characters_)
        return false;
    characters_ += characters;
    return true;
}

std::int64_t cellCharacterBudget(std::int64_t stateBytes)
{
    // 8 Mi characters even for an empty file; 1 MiB of state gives 8 Mi + 8 Mi = 16 Mi.
    constexpr std::int64_t Floor = std::int64_t(8) << 20;
    return Floor + 8 * std::max<std::int64_t>(stateBytes, 0);
}

LoadedCounts SheetCells::finish()
{
    const LoadedCounts counts{lastColumn_ + 1, lastRow_ + 1};
    table_.setColumnCount(counts.columns);
    table_.setRowCount(std::min(counts.rows + 2, DataTable::SheetRows));
    return counts;
}

} // namespace korvant
