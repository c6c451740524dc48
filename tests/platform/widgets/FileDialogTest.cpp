// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/FileDialog.h"
#include "tests/support/ScriptedDialogRunner.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace korvant;

namespace {

// Runs FileDialog against a scripted runner in place of a real window: a test queues answers,
// calls Execute, then looks at the dialog's fields or at the requests the runner recorded. Answers
// are used up in the order they were queued, and with none left Execute returns false, as for a
// cancel. The tests pin the extension a saved name gets, the folder a dialog starts in, and the
// filter and name kept between runs.
TEST(FileDialog, AppendsTheDefaultExtensionOnlyToANameWithout)
{
    // A final dot counts as no extension and is not doubled: "/d/data." gives "/d/data.txt". A dot
    // in a folder name does not count either, and an empty DefaultExt leaves the name alone.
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

// The extension followed whatever was set last, not the filter chosen now.
TEST(FileDialog, SavedNameTakesTheExtensionOfTheFilterChosen)
{
    // Filters count from 1. A name keeps an extension its filter lists, in either case: "old.XLS"
    // fits "*.xls" though that filter's default is xlsx. One the filter does not list stays as
    // part of the name, so "second.xlsx" under CSV becomes "second.xlsx.csv".
    const std::tuple<int, const char*, const char*> cases[] = {
        {1, "/d/oscillator", "/d/oscillator.ksdb"},
        {1, "/d/oscillator.ksdb", "/d/oscillator.ksdb"},
        {2, "/d/win_excel", "/d/win_excel.xlsx"},
        {2, "/d/old.XLS", "/d/old.XLS"},
        {3, "/d/second.xlsx", "/d/second.xlsx.csv"},
        {3, "/d.v2/table.", "/d.v2/table.csv"},
    };
    for (const auto& [filter, chosen, stored] : cases) {
        SCOPED_TRACE(chosen);
        ScriptedDialogRunner runner;
        FileDialog dialog(runner, FileDialogKind::Save);
        dialog.Filter = QStringLiteral("Data base|*.ksdb|Excel files|*.xls;*.xlsx|CSV|*.csv");
        dialog.FilterDefaultExt = {QStringLiteral("ksdb"), QStringLiteral("xlsx"),
                                   QStringLiteral("csv")};
        runner.answerFile(QString::fromUtf8(chosen), filter);
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.FileName, QString::fromUtf8(stored));
        EXPECT_EQ(runner.fileRequests.last().filterDefaultExt, dialog.FilterDefaultExt);
    }
}

// Every dialog of a program opens in the folder of the file last opened or
// saved through any of them; before the first, in the user's home.
TEST(FileDialog, OpensInTheFolderOfTheLastFile)
{
    ScriptedDialogRunner runner;
    FileDialog open(runner, FileDialogKind::Open);
    FileDialog save(runner, FileDialogKind::Save);
    runner.answerFile(QStringLiteral("/data/runs/oscillator.ksdb"));
    runner.answerCancel();
    runner.answerFile(QStringLiteral("/out/picture.png"));
    ASSERT_TRUE(open.Execute());
    EXPECT_FALSE(save.Execute());
    ASSERT_TRUE(save.Execute());
    // No answer is left, so this run is cancelled; it is made only to record a fourth request,
    // which shows that the open dialog starts in the folder of the file just saved.
    open.Execute();
    ASSERT_EQ(runner.fileRequests.size(), 4);
    EXPECT_EQ(runner.fileRequests[0].directory, QDir::homePath());
    EXPECT_EQ(runner.fileRequests[1].directory, QStringLiteral("/data/runs"));
    EXPECT_EQ(runner.fileRequests[2].directory, QStringLiteral("/data/runs"));
    EXPECT_EQ(runner.fileRequests[3].directory, QStringLiteral("/out"));
}

TEST(FileDialog, OpensAgainWithTheFilterLastChosen)
{
    ScriptedDialogRunner runner;
    FileDialog dialog(runner, FileDialogKind::Open);
    dialog.Title = QStringLiteral("Open data base");
    dialog.Filter = QStringLiteral("Data base|*.ksdb|Text|*.txt;*.dat");
    dialog.FileName = QStringLiteral("/d/start.ksdb");
    runner.answerFile(QStringLiteral("/d/values.txt"), 2);
    runner.answerCancel();

    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, QStringLiteral("/d/values.txt"));
    EXPECT_EQ(dialog.FilterIndex, 2);
    // A cancel must leave the name and filter of the last accepted run, as the next request starts
    // from them.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, QStringLiteral("/d/values.txt"));
    EXPECT_EQ(dialog.FilterIndex, 2);
    EXPECT_FALSE(dialog.Execute()); // no answers left: cancel

    ASSERT_EQ(runner.fileRequests.size(), 3);
    // The dialog now holds values.txt and filter 2, yet this request still shows start.ksdb and
    // filter 1: it keeps the values from the time of its own Execute.
    const FileDialogRequest& first = runner.fileRequests[0];
    EXPECT_EQ(first.kind, FileDialogKind::Open);
    EXPECT_EQ(first.title, QStringLiteral("Open data base"));
    EXPECT_EQ(first.filter, dialog.Filter);
    EXPECT_EQ(first.filterIndex, 1);
    EXPECT_EQ(first.fileName, QStringLiteral("/d/start.ksdb"));
    EXPECT_EQ(runner.fileRequests[1].filterIndex, 2);
    EXPECT_EQ(runner.fileRequests[1].fileName, QStringLiteral("/d/values.txt"));
}

} // namespace
