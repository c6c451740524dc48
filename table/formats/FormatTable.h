// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataTable.h"
#include "table/formats/FileFormat.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>
#include <vector>

namespace korvant {

// A table read whole from a file, not yet shown anywhere: it takes the place
// of the loaded table only once it is complete.
struct OpenedTable
{
    DataTable table;
    LoadedCounts counts;
    // The format that read it; none when the dialog's filter names no format.
    const FileFormat* format = nullptr;
};

// A project's lines before its cells, for the replay of its constructions,
// and the table it holds, read whole.
struct OpenedProject
{
    QStringList lines;
    OpenedTable table;
    // For a project cut short within its cells: what the user is told.
    QString shortfall;
};
// Throws what the text file and the project table throw, naming the file.
OpenedProject openProject(const QString& path);

// Every format the suite knows, in the order the open dialogs list them. The
// dialogs' filters, both command lines and every opening ask it. The formats
// it gives stay valid after the table object is gone.
class FormatTable
{
public:
    FormatTable();

    const std::vector<FileFormat>& formats() const { return formats_; }
    // The format of that key ("ksdb", "xlsx"), or none.
    const FileFormat* withKey(QStringView key) const;
    // The format the path's extension names (see FileFormat::namedBy), or none.
    const FileFormat* namedBy(const QString& path, bool anyCase = true) const;

    // The open data base dialogs' filter: one entry a caption, in the order
    // of the formats, each listing its formats' extensions
    // ("Spreadsheets|*.xls;*.xlsx;...|KORVANT system data base|*.ksdb|...").
    // A program may show a filter under a caption of its own: {from, to}.
    using Caption = std::pair<QStringView, QStringView>;
    QString openFilter(std::initializer_list<Caption> renamed = {}) const;
    // The formats the open filter's entry `index` (from 1) lists; none for an
    // index beyond the filter.
    std::vector<const FileFormat*> filterFormats(int index) const;
    // A filter of the given formats in that order, each offering its first
    // extension (for save dialogs and the project dialogs).
    QString filterOf(std::initializer_list<QStringView> keys) const;

    // The format a file's own mark or container shows (a workbook, whatever
    // its name), or none: text and unknown bytes do not tell.
    const FileFormat* byContent(const FileHead& head) const;

    // The reader for a file. The content decides where it can (the highest
    // ContentMatch); among the formats it leaves open, the one the open
    // filter `filterIndex` lists (0: none), then the one the extension names.
    // Text that the filter or the name places among workbooks is CSV. Where
    // no format takes the content, the format the filter or the extension
    // names (its reader then says what is wrong). None where nothing tells.
    const FileFormat* choose(const FileHead& head, int filterIndex = 0) const;

    // Reads the file into a fresh table by the format choose() gives; a
    // filter index beyond the open filter reads nothing (an empty table).
    // A text format reads the text in the encoding named, when one is
    // (decodeNamed), in place of the one its bytes suggest. Throws what the
    // reader throws, or FormatError naming the file and the kinds read when
    // nothing tells its kind, or the encoding when no converter knows it.
    OpenedTable open(const QString& path, int filterIndex = 0,
                     const QByteArray& encoding = {}) const;

private:
    // The formats that take the content best, in the table's order.
    struct Matches
    {
        ContentMatch level = ContentMatch::No;
        std::vector<const FileFormat*> formats;
    };
    Matches matches(const FileHead& head) const;
    const FileFormat* pick(const std::vector<const FileFormat*>& among,
                           const std::vector<const FileFormat*>& filtered,
                           const QString& path) const;
    QStringList captions() const;

    const std::vector<FileFormat>& formats_;
};

} // namespace korvant
