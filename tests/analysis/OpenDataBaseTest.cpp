// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalysisTestSupport.h"
#include "analysis/Options.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace korvant {
namespace {

using test::fixture;
using test::items;
using test::MainCaption;

// GoogleTest builds a new object for each test, so every test starts with a fresh window and an
// empty script. State carries over only between openings within one test.
class OpenDataBase : public testing::Test
{
protected:
    void open(const QString& fixtureName, int filterIndex)
    {
        // The answer has to be queued before the action is triggered, because the dialog is asked
        // for while trigger() runs. The filter index counts from 1.
        runner.answerFile(fixture(fixtureName), filterIndex);
        form.ui.OpenAction->trigger();
    }

    void expectSelectors(const QStringList& titles)
    {
        // All selectors must show the same titles with the first one chosen. A combo box without
        // items has the index -1.
        for (QComboBox* box : form.columnSelectors()) {
            EXPECT_EQ(items(box), titles) << box->objectName().toStdString();
            EXPECT_EQ(box->currentIndex(), titles.isEmpty() ? -1 : 0);
        }
    }

    // Something on the charts that an opening must clear.
    void drawSomething()
    {
        // The traces are set by hand, without constructing a graph. They leave one point in each
        // of the two series, so a later count of 1 means untouched and 0 means cleared.
        form.ui.Chart1->series(0).AddXY(0, 1);
        form.ui.Chart1->series(0).setTitle(QStringLiteral("old graph"));
        form.graphView().state().SeriesIndex = 1;
        form.state.ConstructionLog = {QStringLiteral("a record")};
        form.ui.Chart2->series(0).AddXY(0.5, 0.5);
        form.ui.Chart2->setAxisNames(QStringLiteral("x"), QStringLiteral("d(x)"));
        form.ui.RedoAction->setEnabled(true);
    }

    // The form takes the runner in its initializer, so the runner must be declared first; it is
    // then also destroyed last.
    ScriptedDialogRunner runner;
    TForm1 form{runner};
};

TEST_F(OpenDataBase, DataBaseFillsTheTableSelectorsAndWindowState)
{
    // Both values are set to the opposite of what an opening should leave, so the checks below
    // cannot pass by default.
    form.Form4->ui.GroupBox3->setEnabled(false);
    form.state.ProjectFileName = QStringLiteral("/old/project.ksp");
    open(QStringLiteral("three.ksdb"), 2);

    ASSERT_TRUE(runner.messages.isEmpty());
    EXPECT_EQ(form.state.ColumnCount, 3);
    EXPECT_EQ(form.state.RowCount, 4);
    // Cells are addressed by column, then row, both from 0. This is the last of the 4 rows in
    // column "x".
    EXPECT_EQ(form.table.cell(1, 3), QStringLiteral("9"));
    EXPECT_EQ(form.ui.StringGrid1->model()->columnCount(), 3);
    expectSelectors({QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("y")});
    for (QPushButton* b : {form.ui.consGraph, form.ui.Button5, form.ui.Button6, form.ui.Button9})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(form.state.LogActive);
    EXPECT_EQ(form.windowTitle(), MainCaption + QStringLiteral(" - three.ksdb"));
    EXPECT_TRUE(form.Form4->ui.GroupBox3->isEnabled());
    EXPECT_TRUE(form.state.ProjectFileName.isEmpty());
    EXPECT_TRUE(form.ui.SaveProjectasAction->isEnabled());
    EXPECT_FALSE(form.ui.SaveProjectAction->isEnabled());

    // Text typed into a selector never becomes an item of its own.
    QTest::keyClicks(form.ui.ComboBox1, QStringLiteral("zz"));
    // Return is the key on which an editable combo box would by default insert the typed text as a
    // new item.
    QTest::keyClick(form.ui.ComboBox1, Qt::Key_Return);
    EXPECT_EQ(form.ui.ComboBox1->count(), 3);
}

TEST_F(OpenDataBase, TxtFilterReadsADataBaseAsOneColumn)
{
    open(QStringLiteral("three.ksdb"), 3);

    // Every line is a cell of column 0; the first count is the title.
    expectSelectors({QStringLiteral("3")});
    EXPECT_EQ(form.state.ColumnCount, 1);
    // The file has two counts followed by 3 x 4 cells, titles included, one to a line: 2 + 12 =
    // 14. Row 2 is therefore the first title, "t".
    EXPECT_EQ(form.state.RowCount, 14);
    EXPECT_EQ(form.table.cell(0, 2), QStringLiteral("t"));
}

TEST_F(OpenDataBase, WorkbookAfterADataBaseLeavesOnlyItsTitles)
{
    open(QStringLiteral("three.ksdb"), 2);
    drawSomething();
    // The second file has fewer columns than the first, which is what would reveal cells or titles
    // left over from it.
    open(QStringLiteral("book.xlsx"), 1);

    ASSERT_TRUE(runner.messages.isEmpty());
    expectSelectors({QStringLiteral("alpha"), QStringLiteral("beta")});
    EXPECT_EQ(form.table.cell(2, 1), QString()); // nothing of the old third column
    EXPECT_EQ(form.windowTitle(), MainCaption + QStringLiteral(" - book.xlsx"));
    // The old constructions are gone: graphs, record, phase charts, Redo.
    EXPECT_EQ(form.graphView().state().SeriesIndex, 0);
    EXPECT_EQ(form.ui.Chart1->series(0).count(), 0);
    // A cleared series carries a single space as its title, not an empty string.
    EXPECT_EQ(form.ui.Chart1->series(0).Title(), QStringLiteral(" "));
    EXPECT_TRUE(form.state.ConstructionLog.isEmpty());
    EXPECT_EQ(form.ui.Chart2->series(0).count(), 0);
    // The axis name is read as shown, so the chart is redrawn at once and not left to a later
    // repaint.
    form.ui.Chart2->replotNow();
    EXPECT_TRUE(form.ui.Chart2->shownAxisName(ChartAxis::Left).isEmpty());
    EXPECT_FALSE(form.ui.RedoAction->isEnabled());
}

TEST_F(OpenDataBase, CancellingChangesNothing)
{
    open(QStringLiteral("three.ksdb"), 2);
    drawSomething();
    runner.answerCancel();
    form.ui.OpenAction->trigger();

    expectSelectors({QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("y")});
    EXPECT_EQ(form.table.columnCount(), 3);
    EXPECT_EQ(form.ui.Chart1->series(0).count(), 1);
    EXPECT_EQ(form.state.ConstructionLog, QStringList{QStringLiteral("a record")});
    EXPECT_EQ(form.ui.Chart2->series(0).count(), 1);
    EXPECT_TRUE(runner.messages.isEmpty());
}

TEST_F(OpenDataBase, TheDialogOpensWithTheFilterLastChosen)
{
    // Filter 3 is not the one that belongs to *.ksdb, so the second request can show 3 only if the
    // choice itself was remembered and not worked out from the file name.
    open(QStringLiteral("three.ksdb"), 3);
    runner.answerCancel();
    form.ui.OpenAction->trigger();
    ASSERT_EQ(runner.fileRequests.size(), 2);
    EXPECT_EQ(runner.fileRequests[1].filterIndex, 3);
}

// The fault: every reader but CSV's emptied the loaded table first, so a file
// that could not be read left an empty grid under the old file's caption, and
// Construct answered that the column held no number. Now nothing changes.
TEST_F(OpenDataBase, FailureLeavesTheWindowAsItWas)
{
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so its bytes are on disk before the window opens
    // it. An ASSERT could not stand here, since it returns no value.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    QFile book(fixture(QStringLiteral("book.xlsx")));
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    const struct
    {
        const char* what;
        QString path;
        int filter;
    } cases[] = {
        {"a data base whose counts are no integers", fixture(QStringLiteral("broken.ksdb")), 2},
        {"a workbook cut short", write("cut.xlsx", book.read(book.size() / 2)), 1},
        {"a compound file of nothing", write("empty.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"), 1},
        {"a CSV file under the Excel filter with a quote never closed",
         write("open.csv", "t,x\n\"1,2\n"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runner.messages.clear();
        // A successful opening clears what the previous case drew. Without it the points would add
        // up, and the second case would find 2 where 1 is expected.
        open(QStringLiteral("three.ksdb"), 2);
        drawSomething();
        // This must follow the opening, which empties the project name.
        form.state.ProjectFileName = QStringLiteral("/some/project.ksp");
        runner.answerFile(c.path, c.filter);
        form.ui.OpenAction->trigger();

        // The list was cleared at the start of the case, so exactly one message must come from the
        // failed opening.
        ASSERT_EQ(runner.messages.size(), 1);
        EXPECT_EQ(runner.messages[0].icon, MessageIcon::Error);
        EXPECT_TRUE(runner.messages[0].text.contains(QFileInfo(c.path).fileName()))
            << runner.messages[0].text.toStdString();
        EXPECT_EQ(form.table.columnCount(), 3);
        EXPECT_EQ(form.table.cell(1, 3), QStringLiteral("9"));
        EXPECT_EQ(form.ui.StringGrid1->model()->columnCount(), 3);
        expectSelectors({QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("y")});
        EXPECT_EQ(form.windowTitle(), MainCaption + QStringLiteral(" - three.ksdb"));
        EXPECT_EQ(form.ui.Chart1->series(0).count(), 1);
        EXPECT_EQ(form.state.ConstructionLog, QStringList{QStringLiteral("a record")});
        EXPECT_EQ(form.ui.Chart2->series(0).count(), 1);
        EXPECT_TRUE(form.ui.RedoAction->isEnabled());
        EXPECT_EQ(form.state.ProjectFileName, QStringLiteral("/some/project.ksp"));
        EXPECT_TRUE(form.ui.consGraph->isEnabled());
    }
}

// Where the content tells the kind, the content decides; the filter or the
// extension only where it cannot.
TEST_F(OpenDataBase, TheContentChoosesTheReader)
{
    QTemporaryDir dir;
    // Empty titles stand for those of semicolons.csv. The filter and the name are chosen to
    // contradict the content: the workbook is offered as book.csv under the CSV filter and must
    // still give alpha and beta.
    const struct
    {
        const char* fixtureName;
        const char* name;
        int filter;
        QStringList titles;
    } cases[] = {
        {"semicolons.csv", "data.csv", 1, {}},
        {"book.xlsx", "book.csv", 4, {"alpha", "beta"}},
        {"book.xlsx", "book.ksdb", 2, {"alpha", "beta"}},
        {"semicolons.csv", "logger.xls", 1, {}},
    };
    // The reference is taken by opening the CSV file under its own filter, so the cases compare
    // two readings of the same content and no titles need to be written here.
    const QStringList csvTitles = [&] {
        open(QStringLiteral("semicolons.csv"), 4);
        return items(form.ui.ComboBox1);
    }();
    // With an empty reference the CSV cases would accept a window that had loaded nothing.
    ASSERT_FALSE(csvTitles.isEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runner.answerFile(test::copyAs(dir, QLatin1String(c.fixtureName), QLatin1String(c.name)),
                          c.filter);
        form.ui.OpenAction->trigger();
        EXPECT_TRUE(runner.messages.isEmpty()) << runner.messages.value(0).text.toStdString();
        expectSelectors(c.titles.isEmpty() ? csvTitles : c.titles);
        EXPECT_EQ(form.windowTitle(), MainCaption + QStringLiteral(" - ") + QLatin1String(c.name));
    }
}

TEST_F(OpenDataBase, MissingFileIsReportedWithItsName)
{
    // Unlike a missing file on the command line, one chosen in the dialog has to be reported, with
    // its full path. Nothing was opened before, so the window must stay in its starting state.
    runner.answerFile(QStringLiteral("/no/such/folder/gone.ksdb"), 2);
    form.ui.OpenAction->trigger();

    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_TRUE(runner.messages[0].text.contains(QStringLiteral("/no/such/folder/gone.ksdb")));
    EXPECT_FALSE(form.state.LogActive);
    EXPECT_EQ(form.windowTitle(), MainCaption);
}

} // namespace
} // namespace korvant
