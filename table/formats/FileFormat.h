// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataBaseFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace korvant {

class DataTable;

// A file's name and its first bytes: what a content test looks at. A test
// that needs more (a zip's directory) may open the file by its path.
struct FileHead
{
    static constexpr qsizetype Size = 4096;

    QString path;
    QByteArray bytes;

    // Reads the first Size bytes of a regular file (none of a pipe or a
    // device, which can be read only once); throws FileError when the file
    // cannot be opened.
    static FileHead of(const QString& path);
};

// How sure a content test is that the file is of its format. Text formats can
// only say that the bytes are text; a container kind (a zip, a compound file)
// is likely a workbook; a format's own mark leaves no doubt.
enum class ContentMatch
{
    No,
    Possible,
    Likely,
    Certain
};

// What a table is for once read: a data base to draw from, or a project that
// holds one together with constructions to replay.
enum class FormatRole
{
    Table,
    Project
};

// One kind of file the suite reads or writes.
struct FileFormat
{
    // Short and lower case, as the converter's --to takes it: "ksdb", "xlsx".
    QString key;
    // For messages: "KORVANT system data base".
    QString name;
    // Lower case, without the point; a save offers the first.
    QStringList extensions;
    // The caption of the open dialogs' filter that lists it; formats of one
    // caption share one filter.
    QString filter;
    FormatRole role = FormatRole::Table;
    ContentMatch (*recognise)(const FileHead& head) = nullptr;
    // Fills a table fresh from default construction; throws what the reader
    // throws, naming the file.
    LoadedCounts (*read)(DataTable& table, const QString& path) = nullptr;
    // For a text format, the same reader on a text the user's encoding decoded
    // already (without its byte-order mark).
    LoadedCounts (*readText)(DataTable& table, const QString& text, const QString& path) = nullptr;
    // Saves the table atomically; returns how many cells held line breaks
    // that the format writes as blanks. None for a format only read.
    std::int64_t (*write)(const DataTable& table, const QString& path) = nullptr;

    // Whether the path's extension is one of this format's: in any case, or
    // only all lower or all capital letters ("data.KSDB", not "data.Ksdb").
    bool namedBy(const QString& path, bool anyCase = true) const;
};

// Whether the bytes are text that our text files read: a byte-order mark, no
// zero byte, or zero bytes laid out as UTF-16 or UTF-32 without a mark. An
// empty file says nothing.
bool looksLikeText(const QByteArray& head);

} // namespace korvant
