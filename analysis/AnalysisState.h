// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace korvant {

// What the analysis program's window keeps between commands: the loaded table's size,
// the construction record and the language; the views keep their own. It lives in the
// main window, so every test builds a fresh program state with a fresh window.
// Counts are full-width: no table size wraps.
struct AnalysisState
{
    // Shell: the loaded table and the construction record.
    bool LogActive = false;
    QStringList ConstructionLog;
    QString ProjectFileName;
    std::int64_t ColumnCount = 1;
    std::int64_t RowCount = 1;
    QString CurrentLanguage; // "Eng", "Rus" or empty
};

} // namespace korvant
