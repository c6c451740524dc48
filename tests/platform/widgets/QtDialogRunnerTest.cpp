// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/QtDialogRunner.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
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
    // The zero timer only queues the action, and the event loop that runs it is the one the
    // blocking call opens, so whenModal must come before that call. The lambda holds its own copy
    // of the action, but whatever the action captured by reference must still be alive when it
    // runs.
    QTimer::singleShot(0, [action] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        // A failed assertion returns from this lambda only, so the action is never handed a null
        // window, whether no modal window is up or one of another type.
        ASSERT_NE(window, nullptr);
        action(window);
    });
}

// The request's "name|patterns" pairs must become Qt's "name (patterns)" filters, and the chosen
// filter must come back as a number counted from 1.
TEST(QtDialogRunner, FileDialogTranslatesTheFilterBothWays)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("data.ksdb"));
    // An empty file is enough, since the dialog only has to find it. The temporary QFile closes at
    // the end of the statement.
    QFile(existing).open(QIODevice::WriteOnly);

    QStringList filters;
    QString selectedFilter;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    // The dialog is driven while runFileDialog blocks, so its state is copied into locals and
    // checked after the call has returned.
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        mode = dialog->fileMode();
        // Choosing the first filter although the request asks for the second shows that the answer
        // is read back from the dialog and is not an echo of the request.
        dialog->selectNameFilter(filters.value(0));
        dialog->selectFile(existing);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own is protected
    });
    FileDialogRequest request;
    request.title = QStringLiteral("Open data base");
    // A name that shows its patterns already shows them once.
    request.filter =
        QStringLiteral("Data base|*.ksdb|Text|*.txt;*.dat|CSV files (*.csv;*.tsv)|*.csv;*.tsv");
    // Counted from 1, so 2 preselects the "Text" pair, which is entry 1 of the Qt list.
    request.filterIndex = 2;
    const FileDialogAnswer answer = QtDialogRunner().runFileDialog(request);

    EXPECT_EQ(filters, (QStringList{QStringLiteral("Data base (*.ksdb)"),
                                    QStringLiteral("Text (*.txt *.dat)"),
                                    QStringLiteral("CSV files (*.csv *.tsv)")}));
    EXPECT_EQ(selectedFilter, QStringLiteral("Text (*.txt *.dat)"));
    // The request leaves its kind at the default, which has to mean opening. The local started as
    // AnyFile, so an action that never ran would fail here.
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_TRUE(answer.accepted);
    EXPECT_EQ(answer.path, existing);
    EXPECT_EQ(answer.filterIndex, 1);
}

// The dialog opened in the folder the program was started from; it opens
// where the program asks, a bare name included.
TEST(QtDialogRunner, FileDialogOpensInTheFolderAsked)
{
    QTemporaryDir dir;
    // The temporary folder may be reached through a symbolic link, so both sides of the comparison
    // are taken in canonical form.
    const QString folder = QDir(dir.path()).canonicalPath();
    const std::pair<const char*, QString> cases[] = {{"no name", {}},
                                                     {"a bare name", QStringLiteral("data.ksdb")}};
    for (const auto& [name, fileName] : cases) {
        SCOPED_TRACE(name);
        QString opened;
        whenModal<QFileDialog>([&](QFileDialog* dialog) {
            opened = QDir(dialog->directory()).canonicalPath();
            // The folder has been read by now, so the dialog is just dismissed and its answer
            // ignored.
            static_cast<QDialog*>(dialog)->reject();
        });
        FileDialogRequest request;
        request.kind = FileDialogKind::Save;
        request.fileName = fileName;
        request.directory = folder;
        QtDialogRunner().runFileDialog(request);
        EXPECT_EQ(opened, folder);
    }
}

// A name typed without extension was asked about as typed, then written with the extension
// added: the question guarded another file than the one replaced.
TEST(QtDialogRunner, SaveDialogAsksAboutTheNameItCompletes)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("oscillator.ksdb"));
    // This is the one file in the folder, so a question about overwriting is due only when the
    // completed name is exactly "oscillator.ksdb".
    QFile(existing).open(QIODevice::WriteOnly);
    struct Case
    {
        int filter;
        const char* typed;
        const char* written;
        bool asked;
    };
    // Under filter 1 "oscillator" gains ".ksdb" and meets the existing file. "oscillator.KSDB"
    // already has the extension in another case and is kept as typed. Under filter 2 "second.ksdb"
    // has an extension foreign to the filter, so ".xlsx" is appended, not put in its place.
    for (const Case c : {Case{1, "oscillator", "oscillator.ksdb", true},
                         Case{1, "oscillator.KSDB", "oscillator.KSDB", false},
                         Case{2, "oscillator", "oscillator.xlsx", false},
                         Case{2, "second.ksdb", "second.ksdb.xlsx", false}}) {
        QString question;
        whenModal<QFileDialog>([&](QFileDialog* dialog) {
            dialog->selectNameFilter(dialog->nameFilters().value(c.filter - 1));
            dialog->selectFile(dir.filePath(QLatin1String(c.typed)));
            // The question opens inside accept() and blocks there, so its answer has to be queued
            // first. When no question comes up the cast gives null and the text stays empty, which
            // counts as not asked.
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    question = box->text();
                    box->button(QMessageBox::Yes)->click();
                }
            });
            static_cast<QDialog*>(dialog)->accept();
        });
        FileDialogRequest request;
        request.kind = FileDialogKind::Save;
        request.filter = QStringLiteral("KORVANT system data base|*.ksdb|Excel files|*.xls;*.xlsx");
        // One extension for each filter, in the filters' order. The Excel filter has two patterns
        // but completes names with "xlsx" alone.
        request.filterDefaultExt = {QStringLiteral("ksdb"), QStringLiteral("xlsx")};
        const FileDialogAnswer answer = QtDialogRunner().runFileDialog(request);
        EXPECT_TRUE(answer.accepted) << c.typed;
        EXPECT_EQ(answer.path, dir.filePath(QLatin1String(c.written))) << c.typed;
        EXPECT_EQ(answer.filterIndex, c.filter) << c.typed;
        EXPECT_EQ(question.contains(QStringLiteral("oscillator.ksdb")), c.asked) << c.typed;
    }
}

TEST(QtDialogRunner, CancelledFileDialogIsNotAccepted)
{
    // Nothing is captured, as the test needs only the answer and not the state of the dialog.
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
        // The click ends the box's event loop, without which showError would not return.
        box->button(QMessageBox::Ok)->click();
    });
    QtDialogRunner().showError(nullptr, QStringLiteral("List index out of bounds (51)"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(caption, QApplication::applicationName());
    EXPECT_EQ(text, QStringLiteral("List index out of bounds (51)"));
}

// A plain QWidget has no exec() of its own, so the waiting has to come from runModal.
TEST(QtDialogRunner, RunModalWaitsForAPlainWindowToClose)
{
    QWidget window;
    bool visibleWhileRunning = false;
    QTimer::singleShot(0, [&] {
        // Visibility is sampled before close(), since closing hides the window and ends the wait.
        visibleWhileRunning = window.isVisible();
        window.close();
    });
    QtDialogRunner().runModal(&window);
    EXPECT_TRUE(visibleWhileRunning);
    EXPECT_FALSE(window.isVisible());
}

TEST(QtDialogRunner, RunModalExecutesADialog)
{
    QDialog dialog;
    // accept() both closes the dialog and sets the result checked below, so the result must
    // survive the return of runModal.
    whenModal<QDialog>([](QDialog* shown) { shown->accept(); });
    QtDialogRunner().runModal(&dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
