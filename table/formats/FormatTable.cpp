// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/formats/FormatTable.h"

#include "platform/core/BoundedRead.h"
#include "platform/core/Errors.h"
#include "platform/core/NamedEncoding.h"
#include "platform/core/NamedFile.h"
#include "platform/core/TextLineFile.h"
#include "table/formats/Entries.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <optional>

namespace korvant {

namespace {

// Built once and never changed, so that a format found through any table
// stays valid for the whole run.
const std::vector<FileFormat>& allFormats()
{
    // The order matters twice: the dialogs list their captions in it, and where several formats
    // match equally well the first one here is taken.
    static const std::vector<FileFormat> formats{
        formats::xls(),  formats::xlsx(),       formats::xlsb(), formats::ods(),
        formats::ksdb(), formats::textColumn(), formats::csv(),  formats::project()};
    return formats;
}

} // namespace

// The member is a reference to the one shared list, so a format's address is the same through
// every FormatTable and pointers can be compared.
FormatTable::FormatTable() : formats_(allFormats()) {}

// The comparison is exact, so "csv" finds its format and "CSV" finds none.
const FileFormat* FormatTable::withKey(QStringView key) const
{
    for (const FileFormat& format : formats_)
        if (format.key == key)
            return &format;
    return nullptr;
}

const FileFormat* FormatTable::namedBy(const QString& path, bool anyCase) const
{
    for (const FileFormat& format : formats_)
        if (format.namedBy(path, anyCase))
            return &format;
    return nullptr;
}

// Projects have dialogs of their own.
QStringList FormatTable::captions() const
{
    // A caption's place here plus one is the index that filterFormats() takes. The four
    // spreadsheet formats share one caption, which gives four entries: spreadsheets, the system
    // data base, Txt files and CSV files.
    QStringList captions;
    for (const FileFormat& format : formats_)
        if (format.role == FormatRole::Table && !captions.contains(format.filter))
            captions.append(format.filter);
    return captions;
}

QString FormatTable::openFilter(std::initializer_list<Caption> renamed) const
{
    QStringList entries;
    for (const QString& caption : captions()) {
        QStringList patterns;
        for (const FileFormat& format : formats_)
            if (format.role == FormatRole::Table && format.filter == caption)
                for (const QString& extension : format.extensions)
                    patterns.append(QStringLiteral("*.") + extension);
        // Only the text shown changes. The grouping above still goes by the format's own caption,
        // so a renamed entry keeps its index and its patterns.
        QString shown = caption;
        for (const auto& [from, to] : renamed)
            if (caption == from)
                shown = to.toString();
        entries.append(shown + u'|' + patterns.join(u';'));
    }
    return entries.join(u'|');
}

std::vector<const FileFormat*> FormatTable::filterFormats(int index) const
{
    const QStringList all = captions();
    std::vector<const FileFormat*> listed;
    // Entries count from 1: index 2 reads all[1], which is the ksdb format alone, while 0 and 5
    // give an empty list.
    if (index < 1 || index > all.size())
        return listed;
    for (const FileFormat& format : formats_)
        if (format.role == FormatRole::Table && format.filter == all[index - 1])
            listed.push_back(&format);
    return listed;
}

// Keys of one caption are gathered into one entry, placed where the caption first came up: "xlsx",
// "ksdb", "xls" give "Spreadsheets|*.xlsx;*.xls|KORVANT system data base|*.ksdb".
QString FormatTable::filterOf(std::initializer_list<QStringView> keys) const
{
    QStringList captions;
    QList<QStringList> patterns;
    for (QStringView key : keys) {
        const FileFormat* format = withKey(key);
        // A key that no format has is passed over without an error.
        if (!format)
            continue;
        qsizetype at = captions.indexOf(format->filter);
        if (at < 0) {
            // Taken before the append, the size is the index of the new entry in both lists, which
            // must grow together.
            at = captions.size();
            captions.append(format->filter);
            patterns.append(QStringList());
        }
        patterns[at].append(QStringLiteral("*.") + format->extensions.first());
    }
    QStringList entries;
    for (qsizetype i = 0; i < captions.size(); ++i)
        entries.append(captions[i] + u'|' + patterns[i].join(u';'));
    return entries.join(u'|');
}

// The filter is asked before the name, so a file named .csv opened under the Txt filter is read as
// one-column text. Null means that neither narrows the choice among the formats given.
const FileFormat* FormatTable::pick(const std::vector<const FileFormat*>& among,
                                    const std::vector<const FileFormat*>& filtered,
                                    const QString& path) const
{
    for (const FileFormat* format : among)
        if (std::find(filtered.begin(), filtered.end(), format) != filtered.end())
            return format;
    for (const FileFormat* format : among)
        if (format->namedBy(path))
            return format;
    return nullptr;
}

FormatTable::Matches FormatTable::matches(const FileHead& head) const
{
    Matches found;
    for (const FileFormat& format : formats_) {
        const ContentMatch match = format.recognise(head);
        // A better match starts the list afresh and an equal one joins it. For an OpenDocument
        // file xlsx first answers Likely, then ods answers Certain and xlsx is dropped. A No never
        // enters the list.
        if (match > found.level) {
            found.level = match;
            found.formats.clear();
        }
        if (match == found.level && match != ContentMatch::No)
            found.formats.push_back(&format);
    }
    return found;
}

const FileFormat* FormatTable::byContent(const FileHead& head) const
{
    const Matches found = matches(head);
    // A level above Possible was set by some format, which then joined the list, so front() has an
    // element to give.
    return found.level > ContentMatch::Possible ? found.formats.front() : nullptr;
}

const FileFormat* FormatTable::choose(const FileHead& head, int filterIndex) const
{
    // Empty for index 0 and for an index beyond the filter; below, empty means that no filter
    // speaks.
    const std::vector<const FileFormat*> filtered = filterFormats(filterIndex);
    // This name is looked up among all formats, while pick() looks only among those that take the
    // content. Text in "data.xlsx" is therefore named here but not picked there.
    const FileFormat* named = namedBy(head.path);

    const Matches found = matches(head);
    if (const FileFormat* format = pick(found.formats, filtered, head.path))
        return format;
    // A format's own mark or its container outweighs the order of the table.
    if (found.level > ContentMatch::Possible)
        return found.formats.front();
    // Text under a workbook's name or filter, as data loggers write them, is
    // read as the most general table; text that nothing names is not guessed at.
    if (found.level == ContentMatch::Possible)
        return filtered.empty() && !named ? nullptr : withKey(u"csv");
    // Nothing takes the content: the reader the user asked for says why.
    if (!filtered.empty())
        return filtered.front();
    // Null when the extension is unknown as well, which open() turns into its error.
    return named;
}

namespace {

// The whole file in the encoding named.
QString decodedFile(const QString& path, const QByteArray& encoding)
{
    NamedFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError::cannotOpen(path, file.errorString());
    const QByteArray bytes = readUpTo(file, TextLines::MaxCharacters, path);
    if (bytes.size() > TextLines::MaxCharacters)
        throw FileError::cannotOpen(path, QStringLiteral("The file is larger than 4 GB"));
    std::optional<QString> text = decodeNamed(bytes, encoding);
    if (!text)
        throw FormatError(QStringLiteral("Unknown encoding '%1'").arg(QString::fromUtf8(encoding)));
    // A mark that survived the decoding is one character by now, whatever the encoding. It must
    // go, because readText expects text without it and markedUtf8() puts its own in front.
    if (text->startsWith(QChar(0xFEFF)))
        text->remove(0, 1);
    return *text;
}

} // namespace

OpenedTable FormatTable::open(const QString& path, int filterIndex,
                              const QByteArray& encoding) const
{
    OpenedTable opened;
    // A filter the dialog does not have reads nothing.
    if (filterIndex != 0 && filterFormats(filterIndex).empty())
        return opened;
    // The choice rests on the raw first bytes, before the encoding the user named is applied.
    opened.format = choose(FileHead::of(path), filterIndex);
    if (!opened.format) {
        QStringList kinds;
        // The message lists every format, projects included, in the form "CSV file (.csv, .tsv)".
        for (const FileFormat& format : formats_)
            kinds.append(QStringLiteral("%1 (.%2)")
                             .arg(format.name, format.extensions.join(QStringLiteral(", ."))));
        throw FormatError(
            QStringLiteral("Cannot read file \"%1\". Neither its content nor its name "
                           "tells what kind of file it is; the kinds read are: %2.")
                .arg(QDir::toNativeSeparators(path), kinds.join(QStringLiteral(", "))));
    }
    opened.counts = namingMemory(path, QStringLiteral("reading"), [&] {
        // A format without readText, such as a workbook, ignores the encoding and goes to its
        // ordinary reader.
        if (!encoding.isEmpty() && opened.format->readText)
            return opened.format->readText(opened.table, decodedFile(path, encoding), path);
        return opened.format->read(opened.table, path);
    });
    return opened;
}

} // namespace korvant
