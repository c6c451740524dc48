// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/DataBaseFiles.h"
#include "table/formats/Entries.h"

namespace korvant::formats {

namespace {

// Whatever encoding the file had, the byte reader gets UTF-8 with a mark and so has nothing to
// guess.
LoadedCounts readText(DataTable& table, const QString& text, const QString& path)
{
    return readKsdbBytes(table, markedUtf8(text), path);
}

} // namespace

// Its content test says no more than that the bytes are text, so this format is chosen by the
// filter or the extension.
FileFormat ksdb()
{
    return {.key = QStringLiteral("ksdb"),
            .name = QStringLiteral("KORVANT system data base"),
            .extensions = {QStringLiteral("ksdb")},
            .filter = QStringLiteral("KORVANT system data base"),
            .recognise = textContent,
            .read = readKsdb,
            .readText = readText,
            .write = writeKsdb};
}

} // namespace korvant::formats
