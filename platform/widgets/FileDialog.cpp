// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/FileDialog.h"

#include <QFileInfo>

namespace korvant {

// Copies the public properties into a request, lets the runner show the dialog and writes the
// answer back. A cancelled dialog returns false before any property is touched, so earlier values
// stay. The runner is held by reference and must outlive this object.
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
    request.fileName = FileName;

    const FileDialogAnswer answer = runner_.runFileDialog(request);
    if (!answer.accepted)
        return false;

    QString path = answer.path;
    // With DefaultExt "txt", "plan" and "plan." both have an empty suffix and become "plan.txt";
    // "plan.bmp" stays.
    if (!DefaultExt.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
        if (!path.endsWith(u'.'))
            path += u'.';
        path += DefaultExt;
    }
    FileName = path;
    FilterIndex = answer.filterIndex;
    return true;
}

} // namespace korvant
