// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/QtDialogRunner.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace korvant;

namespace {

// Runs the action on the modal window once its event loop has started, so
// the real dialogs are driven without ever waiting for a user.
template <typename Window> void whenModal(std::function<void(Window*)> action)
{
    // A zero timer fires only when an event loop runs, so this has to be called before the call
    // that blocks. The action is copied into the timer's lambda and outlives this function, but
    // the locals it captures by reference must live until the dialog closes.
    QTimer::singleShot(0, [action] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        action(window);
    });
}

TEST(QtDialogRunner, FileDialogTranslatesTheFilterBothWays)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("data.ksdb"));
    // The dialog is expected in ExistingFile mode, so the file it selects has to be there. An
    // empty one will do.
    QFile(existing).open(QIODevice::WriteOnly);

    QStringList filters;
    QString selectedFilter;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        mode = dialog->fileMode();
        // Choosing the first filter moves away from the requested second one, so an answer of 1
        // proves that the index comes from the dialog and not from the request.
        dialog->selectNameFilter(filters.value(0));
        dialog->selectFile(existing);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own is protected
    });
    FileDialogRequest request;
    request.title = QStringLiteral("Open data base");
    // A name that shows its patterns already shows them once.
    request.filter =
        QStringLiteral("Data base|*.ksdb|Text|*.txt;*.dat|CSV files (*.csv;*.tsv)|*.csv;*.tsv");
    // Counts from 1, so the Text filter should be preselected.
    request.filterIndex = 2;
    const FileDialogAnswer answer = QtDialogRunner().runFileDialog(request);

    // Qt separates patterns by spaces inside brackets, where the request uses semicolons after a
    // bar.
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Data base (*.ksdb)"),
                                    QStringLiteral("Text (*.txt *.dat)"),
                                    QStringLiteral("CSV files (*.csv *.tsv)")}));
    EXPECT_EQ(selectedFilter, QStringLiteral("Text (*.txt *.dat)"));
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_TRUE(answer.accepted);
    EXPECT_EQ(answer.path, existing);
    EXPECT_EQ(answer.filterIndex, 1);
}

TEST(QtDialogRunner, CancelledFileDialogIsNotAccepted)
{
    // The request asks for the Save kind, and rejecting the dialog must come back as not accepted.
    whenModal<QFileDialog>([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    EXPECT_FALSE(QtDialogRunner().runFileDialog(request).accepted);
}

TEST(QtDialogRunner, ErrorBoxIsCriticalWithTheApplicationName)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        icon = box->icon();
        caption = box->windowTitle();
        text = box->text();
        // Clicking OK closes the box, which lets showError return. The texts are read first, while
        // the box still exists.
        box->button(QMessageBox::Ok)->click();
    });
    QtDialogRunner().showError(nullptr, QStringLiteral("List index out of bounds (51)"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(caption, QApplication::applicationName());
    EXPECT_EQ(text, QStringLiteral("List index out of bounds (51)"));
}

TEST(QtDialogRunner, RunModalWaitsForAPlainWindowToClose)
{
    QWidget window;
    // Stays false if runModal returns without running an event loop, because the timer would not
    // have fired by then.
    bool visibleWhileRunning = false;
    QTimer::singleShot(0, [&] {
        visibleWhileRunning = window.isVisible();
        // A plain QWidget has no accept or reject, so closing it is what has to end the wait.
        window.close();
    });
    QtDialogRunner().runModal(&window);
    EXPECT_TRUE(visibleWhileRunning);
    EXPECT_FALSE(window.isVisible());
}

TEST(QtDialogRunner, RunModalExecutesADialog)
{
    QDialog dialog;
    whenModal<QDialog>([](QDialog* shown) { shown->accept(); });
    QtDialogRunner().runModal(&dialog);
    // Accepting both closes the dialog and sets this result, so it also shows that the action ran.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
