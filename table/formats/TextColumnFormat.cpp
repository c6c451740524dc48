// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/DataBaseFiles.h"
#include "table/formats/Entries.h"

namespace korvant::formats {

// All text formats share this test and so tie at Possible; the filter or the extension then
// settles which one reads the file.
ContentMatch textContent(const FileHead& head)
{
    return looksLikeText(head.bytes) ? ContentMatch::Possible : ContentMatch::No;
}

// The mark is added without looking at the text, so one that still began with U+FEFF would carry
// two marks.
QByteArray markedUtf8(const QString& text)
{
    return "\xEF\xBB\xBF" + text.toUtf8();
}

namespace {

LoadedCounts readText(DataTable& table, const QString& text, const QString& path)
{
    return readTextColumnBytes(table, markedUtf8(text), path);
}

} // namespace

FileFormat textColumn()
{
    return {.key = QStringLiteral("txt"),
            .name = QStringLiteral("one-column text file"),
            .extensions = {QStringLiteral("txt")},
            .filter = QStringLiteral("Txt files"),
            .recognise = textContent,
            .read = readTextColumn,
            .readText = readText};
}

} // namespace korvant::formats
