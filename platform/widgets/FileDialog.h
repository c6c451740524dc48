// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/DialogRunner.h"

#include <QString>
#include <QStringList>

namespace korvant {

// An open or save dialog object in the classic style: set the properties,
// call Execute(); FileName and FilterIndex then hold the user's choice, and
// the next Execute() opens with the filter last chosen. A chosen name
// without extension gets DefaultExt when it is set; with FilterDefaultExt, a
// saved name gets the chosen filter's extension unless it has one of that
// filter's own, inside the dialog, so that the question about replacing a file
// is asked about the file that will be written.
class FileDialog
{
public:
    FileDialog(DialogRunner& runner, FileDialogKind kind, QWidget* parent = nullptr);

    QString Title;
    QString Filter;
    int FilterIndex = 1;
    QString DefaultExt;
    QStringList FilterDefaultExt; // one per filter, in the filters' order
    QString FileName;

    bool Execute();

private:
    DialogRunner& runner_;
    FileDialogKind kind_;
    QWidget* parent_;
};

// The extensions of the filter at index (from 1) of "Name|*.a;*.b|Name2|*.c", lower case.
QStringList filterExtensions(const QString& filter, int index);

// path completed for the filter at index: unchanged when its extension is one of the
// filter's, else with the filter's default extension (from defaultExt) added.
QString completedFileName(const QString& path, const QString& filter, int index,
                          const QStringList& defaultExt);

} // namespace korvant
