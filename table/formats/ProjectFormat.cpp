// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/TextLineFile.h"
#include "table/ProjectFile.h"
#include "table/formats/Entries.h"
#include "table/formats/FormatTable.h"

namespace korvant {

OpenedProject openProject(const QString& path)
{
    OpenedProject project;
    // One reading fills both the table and the lines before the cells. The format member stays
    // null, as no FormatTable made a choice here.
    project.table.counts = readProjectFile(project.table.table, path, project.lines);
    // This must follow the reading, since it needs the filled table and its row count.
    project.shortfall = projectShortfall(project.table.table, project.table.counts.rows, path);
    return project;
}

namespace formats {

namespace {

// The project's table alone; the analysis program replays its constructions.
LoadedCounts read(DataTable& table, const QString& path)
{
    // The reader has to put the lines before the cells somewhere; here they are dropped on return.
    QStringList head;
    return readProjectFile(table, path, head);
}

LoadedCounts readText(DataTable& table, const QString& text, const QString& path)
{
    return readProjectTable(table, decodeLines(markedUtf8(text)), path);
}

} // namespace

// No write function is given, so the member keeps its null default and a caller has to test it
// before saving.
FileFormat project()
{
    return {.key = QStringLiteral("ksp"),
            .name = QStringLiteral("KORVANT system project"),
            .extensions = {QStringLiteral("ksp")},
            .filter = QStringLiteral("KORVANT system project(*.ksp)"),
            .role = FormatRole::Project,
            .recognise = textContent,
            .read = read,
            .readText = readText};
}

} // namespace formats
} // namespace korvant
