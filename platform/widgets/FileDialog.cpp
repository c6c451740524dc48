// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/FileDialog.h"

#include <QDir>
#include <QFileInfo>

namespace korvant {

// Runs a file dialog through the replaceable runner: Execute copies the public fields into a
// request and, once accepted, writes the completed path and the chosen filter back, so the next
// call starts from them. A cancelled dialog leaves those fields as they were. The free functions
// below work out extensions from the filter string.
FileDialog::FileDialog(DialogRunner& runner, FileDialogKind kind, QWidget* parent)
    : runner_(runner), kind_(kind), parent_(parent)
{
}

bool FileDialog::Execute()
{
    FileDialogRequest request;
    request.kind = kind_;
    request.parent = parent_;
    request.title = Title;
    request.filter = Filter;
    request.filterIndex = FilterIndex;
    request.defaultExt = DefaultExt;
    request.filterDefaultExt = FilterDefaultExt;
    request.fileName = FileName;
    // The user goes on where the last file was, not in the folder the
    // program happened to be started from.
    request.directory = runner_.recentFolder.isEmpty() ? QDir::homePath() : runner_.recentFolder;

    const FileDialogAnswer answer = runner_.runFileDialog(request);
    if (!answer.accepted)
        return false;

    QString path = answer.path;
    // The per-filter list takes precedence: when it is set, DefaultExt is not used, even if the
    // chosen filter's entry is empty.
    if (!FilterDefaultExt.isEmpty()) {
        path = completedFileName(path, Filter, answer.filterIndex, FilterDefaultExt);
    } else if (!DefaultExt.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
        // With "txt", both "report" and "report." become "report.txt".
        if (!path.endsWith(u'.'))
            path += u'.';
        path += DefaultExt;
    }
    FileName = path;
    FilterIndex = answer.filterIndex;
    // Kept on the runner, so other dialogs that share it open in this folder too.
    runner_.recentFolder = QFileInfo(path).absolutePath();
    return true;
}

QStringList filterExtensions(const QString& filter, int index)
{
    const QStringList parts = filter.split(u'|');
    // Names and patterns alternate, so filter 1 has its patterns at part 1 and filter 2 at part 3.
    const qsizetype at = 2 * qsizetype(index) - 1;
    QStringList extensions;
    if (index < 1 || at >= parts.size())
        return extensions;
    for (const QString& pattern : parts[at].split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        if (trimmed.startsWith(QStringLiteral("*.")))
            extensions.append(trimmed.mid(2).toLower());
    }
    return extensions;
}

QString completedFileName(const QString& path, const QString& filter, int index,
                          const QStringList& defaultExt)
{
    // value() gives an empty string for an index outside the list, and the path is then returned
    // unchanged.
    const QString ext = defaultExt.value(index - 1);
    if (path.isEmpty() || ext.isEmpty() ||
        filterExtensions(filter, index).contains(QFileInfo(path).suffix().toLower()))
        return path;
    // For a "*.txt" filter with default "txt", "data.v2" becomes "data.v2.txt", while "data.TXT"
    // was returned above because case is ignored.
    return (path.endsWith(u'.') ? path : path + u'.') + ext;
}

} // namespace korvant
