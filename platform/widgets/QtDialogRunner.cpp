// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/QtDialogRunner.h"

#include "platform/core/FileName.h"
#include "platform/widgets/FileDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

namespace korvant {

namespace {

// "Name|*.a;*.b|Name2|*.c" as Qt's name filters "Name (*.a *.b)", "Name2 (*.c)".
QStringList qtNameFilters(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split(u'|');
    // Parts are taken in pairs of name and patterns. A part left over at the end is dropped, and
    // an empty filter, which splits into one empty part, gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        // A name that shows its patterns already, "bitmap file(*.bmp)", would
        // show them twice: Qt's list in parentheses takes their place.
        QString name = parts[i].trimmed();
        // Cutting at the last "(" keeps earlier ones: "Plan (old) (*.pln)" becomes "Plan (old)".
        if (name.endsWith(u')') && name.contains(u'('))
            name = name.left(name.lastIndexOf(u'(')).trimmed();
        filters.append(QStringLiteral("%1 (%2)").arg(name, patterns.join(u' ')));
    }
    return filters;
}

// The switch has no default, so a compiler can warn when a new MessageIcon is not handled; the
// final return covers values outside the enum.
QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Ends a local event loop when the watched window is hidden or closed.
class HideWatcher : public QObject
{
public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Closing a visible window hides it too, so this one event covers both. It is passed on,
        // not consumed.
        if (event->type() == QEvent::Hide)
            loop_.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& loop_;
};

// A save dialog that completes the typed name for the chosen filter before it checks for a
// file to replace, so the question is about the file that will be written.
class CompletingFileDialog : public QFileDialog
{
public:
    CompletingFileDialog(QWidget* parent, const QString& title, const FileDialogRequest& request)
        : QFileDialog(parent, title), request_(request)
    {
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (acceptMode() == AcceptSave && !request_.filterDefaultExt.isEmpty() &&
            !chosen.isEmpty()) {
            const int index = int(nameFilters().indexOf(selectedNameFilter())) + 1;
            const QString completed = completedFileName(chosen.first(), request_.filter, index,
                                                        request_.filterDefaultExt);
            if (completed != chosen.first())
                selectFile(completed);
        }
        QFileDialog::accept();
    }

private:
    const FileDialogRequest& request_;
};

} // namespace

FileDialogAnswer QtDialogRunner::runFileDialog(const FileDialogRequest& request)
{
    CompletingFileDialog dialog(request.parent, request.title, request);
    // A desktop's own dialog would ask about replacing the name as typed, before it is
    // completed.
    if (request.kind == FileDialogKind::Save && !request.filterDefaultExt.isEmpty())
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    const bool open = request.kind == FileDialogKind::Open;
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Opening needs an existing file; saving asks before overwriting (Qt's default).
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = qtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(request.filterIndex - 1, filters.first()));
    }
    if (!request.defaultExt.isEmpty())
        dialog.setDefaultSuffix(request.defaultExt);
    if (!request.directory.isEmpty())
        dialog.setDirectory(request.directory);
    // A name with a folder of its own opens there; a bare name in the directory.
    if (!request.fileName.isEmpty())
        dialog.selectFile(QFileInfo(request.fileName).isAbsolute()
                              ? request.fileName
                              : QDir(dialog.directory()).filePath(request.fileName));

    FileDialogAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.accepted = true;
    answer.path = dialog.selectedFiles().first();
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    answer.filterIndex = chosen >= 0 ? int(chosen + 1) : request.filterIndex;
    return answer;
}

// A name from the command line may hold kept bytes, shown as \xE9 as errors show them.
void QtDialogRunner::showMessage(QWidget* parent, const QString& caption, const QString& text,
                                 MessageIcon icon)
{
    QMessageBox box(qtIcon(icon), caption.isEmpty() ? QCoreApplication::applicationName() : caption,
                    readableNames(text), QMessageBox::Ok, parent);
    box.exec();
}

void QtDialogRunner::showError(QWidget* parent, const QString& text)
{
    showMessage(parent, QString(), text, MessageIcon::Error);
}

// A QDialog brings its own modal loop. Another kind of widget gets the same effect from a local
// loop, which the watcher or the destroyed signal ends.
void QtDialogRunner::runModal(QWidget* dialog)
{
    if (!dialog)
        return;
    if (auto* modal = qobject_cast<QDialog*>(dialog)) {
        modal->exec();
        return;
    }
    // The widget may be deleted while the loop runs, for example through WA_DeleteOnClose. The
    // QPointer then turns null and the clean-up below is skipped.
    QPointer<QWidget> window(dialog);
    QEventLoop loop;
    HideWatcher watcher(loop);
    dialog->installEventFilter(&watcher);
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    const Qt::WindowModality modality = dialog->windowModality();
    // Set before show(), because a change of modality has no effect on a window already visible.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    loop.exec(QEventLoop::DialogExec);
    if (window) {
        // The watcher is a local object, so it is taken off before it goes; the old modality
        // returns for later, non-modal use.
        window->removeEventFilter(&watcher);
        window->setWindowModality(modality);
    }
}

} // namespace korvant
