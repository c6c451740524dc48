// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/FileDialog.h"
#include "tests/support/ScriptedDialogRunner.h"

#include <gtest/gtest.h>

using namespace korvant;

namespace {

// Drives the file dialog with scripted answers instead of a window. Execute sends the dialog's
// current fields to the runner as a request, and an accepted answer is written back to them, so
// the next call starts from the last choice. A cancelled call leaves the fields alone.
TEST(FileDialog, AppendsTheDefaultExtensionOnlyToANameWithout)
{
    // A trailing dot is completed, not doubled, and an extension already given stays. The dot in
    // the folder /d.x does not count as one, and an empty default adds nothing.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"txt", "/d/data", "/d/data.txt"},
        {"txt", "/d/data.", "/d/data.txt"},
        {"txt", "/d/data.ksdb", "/d/data.ksdb"},
        {"txt", "/d.x/data", "/d.x/data.txt"},
        {"", "/d/data", "/d/data"},
    };
    for (const auto& [ext, chosen, stored] : cases) {
        SCOPED_TRACE(chosen);
        ScriptedDialogRunner runner;
        FileDialog dialog(runner, FileDialogKind::Save);
        dialog.DefaultExt = QString::fromUtf8(ext);
        runner.answerFile(QString::fromUtf8(chosen));
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.FileName, QString::fromUtf8(stored));
    }
}

TEST(FileDialog, OpensAgainWithTheFilterLastChosen)
{
    ScriptedDialogRunner runner;
    FileDialog dialog(runner, FileDialogKind::Open);
    dialog.Title = QStringLiteral("Open data base");
    dialog.Filter = QStringLiteral("Data base|*.ksdb|Text|*.txt;*.dat");
    dialog.FileName = QStringLiteral("/d/start.ksdb");
    // Answers are used up in the order they are queued: first a file with the second filter, then
    // a cancel.
    runner.answerFile(QStringLiteral("/d/values.txt"), 2);
    runner.answerCancel();

    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, QStringLiteral("/d/values.txt"));
    EXPECT_EQ(dialog.FilterIndex, 2);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, QStringLiteral("/d/values.txt"));
    EXPECT_EQ(dialog.FilterIndex, 2);
    EXPECT_FALSE(dialog.Execute()); // no answers left: cancel

    ASSERT_EQ(runner.fileRequests.size(), 3);
    const FileDialogRequest& first = runner.fileRequests[0];
    EXPECT_EQ(first.kind, FileDialogKind::Open);
    EXPECT_EQ(first.title, QStringLiteral("Open data base"));
    EXPECT_EQ(first.filter, dialog.Filter);
    // The test never sets the index, so this is the dialog's initial value. Filters count from 1,
    // which makes 2 the Text entry.
    EXPECT_EQ(first.filterIndex, 1);
    EXPECT_EQ(first.fileName, QStringLiteral("/d/start.ksdb"));
    EXPECT_EQ(runner.fileRequests[1].filterIndex, 2);
    EXPECT_EQ(runner.fileRequests[1].fileName, QStringLiteral("/d/values.txt"));
}

} // namespace
