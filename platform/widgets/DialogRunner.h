// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace korvant {

enum class MessageIcon
{
    None,
    Information,
    Warning,
    Error,
    Question
};

enum class FileDialogKind
{
    Open,
    Save
};

// What a file dialog asks for. Filter uses the "Name|*.a;*.b|Name2|*.c"
// syntax; filter indexes count from 1.
struct FileDialogRequest
{
    FileDialogKind kind = FileDialogKind::Open;
    QWidget* parent = nullptr;
    QString title;
    QString filter;
    int filterIndex = 1;
    QString defaultExt;
    // Per filter, the extension a saved name gets unless it has one of the filter's own;
    // a save dialog completes the name before it asks about replacing a file.
    QStringList filterDefaultExt;
    QString fileName;
    // Where the dialog opens when fileName names no folder of its own.
    QString directory;
};

struct FileDialogAnswer
{
    bool accepted = false;
    QString path;        // as chosen or typed, before the default extension
    int filterIndex = 1; // the filter chosen, from 1
};

// One message as shown, kept by the scripted runner for tests.
struct ShownMessage
{
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
};

// Everything modal goes through one replaceable runner: the programs show
// real Qt dialogs, tests answer from a script and never block.
class DialogRunner
{
public:
    virtual ~DialogRunner() = default;
    virtual FileDialogAnswer runFileDialog(const FileDialogRequest& request) = 0;
    // A message with an OK button.
    virtual void showMessage(QWidget* parent, const QString& caption, const QString& text,
                             MessageIcon icon) = 0;
    // The standard error box for an error that ended a command.
    virtual void showError(QWidget* parent, const QString& text) = 0;
    // A modal window (Options, About): shown and waited for.
    virtual void runModal(QWidget* dialog) = 0;

    // The folder of the file last opened or saved through any of the
    // program's dialogs: where the next one opens.
    QString recentFolder;
};

} // namespace korvant
