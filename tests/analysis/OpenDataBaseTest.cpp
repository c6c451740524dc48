// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalysisTestSupport.h"
#include "analysis/Options.h"

#include <QTest>
#include <gtest/gtest.h>

namespace korvant {
namespace {

using test::fixture;
using test::items;
using test::MainCaption;

class OpenDataBase : public testing::Test
{
protected:
    void open(const QString& fixtureName, int filterIndex)
    {
        runner.answerFile(fixture(fixtureName), filterIndex);
        form.ui.OpenAction->trigger();
    }

    void expectSelectors(const QStringList& titles)
    {
        for (QComboBox* box : form.columnSelectors()) {
            EXPECT_EQ(items(box), titles) << box->objectName().toStdString();
            EXPECT_EQ(box->currentIndex(), titles.isEmpty() ? -1 : 0);
        }
    }

    // Something on the charts that an opening must clear.
    void drawSomething()
    {
        form.ui.Chart1->series(0).AddXY(0, 1);
        form.ui.Chart1->series(0).setTitle(QStringLiteral("old graph"));
        form.graphView().state().SeriesIndex = 1;
        form.state.ConstructionLog = {QStringLiteral("a record")};
        form.ui.Chart2->series(0).AddXY(0.5, 0.5);
        form.ui.Label1->setText(QStringLiteral("x'"));
        form.ui.RedoAction->setEnabled(true);
    }

    ScriptedDialogRunner runner;
    TForm1 form{runner};
};

TEST_F(OpenDataBase, DataBaseFillsTheTableSelectorsAndWindowState)
{
    form.Form4->ui.GroupBox3->setEnabled(false);
    form.state.ProjectFileName = QStringLiteral("/old/project.ksp");
    open(QStringLiteral("three.ksdb"), 2);

    ASSERT_TRUE(runner.messages.isEmpty());
    EXPECT_EQ(form.state.ColumnCount, 3);
    EXPECT_EQ(form.state.RowCount, 4);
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
    QTest::keyClick(form.ui.ComboBox1, Qt::Key_Return);
    EXPECT_EQ(form.ui.ComboBox1->count(), 3);
}

TEST_F(OpenDataBase, TxtFilterReadsADataBaseAsOneColumn)
{
    open(QStringLiteral("three.ksdb"), 3);

    // Every line is a cell of column 0; the first count is the title.
    expectSelectors({QStringLiteral("3")});
    EXPECT_EQ(form.state.ColumnCount, 1);
    EXPECT_EQ(form.state.RowCount, 14);
    EXPECT_EQ(form.table.cell(0, 2), QStringLiteral("t"));
}

TEST_F(OpenDataBase, WorkbookAfterADataBaseLeavesOnlyItsTitles)
{
    open(QStringLiteral("three.ksdb"), 2);
    drawSomething();
    open(QStringLiteral("book.xlsx"), 1);

    ASSERT_TRUE(runner.messages.isEmpty());
    expectSelectors({QStringLiteral("alpha"), QStringLiteral("beta")});
    EXPECT_EQ(form.table.cell(2, 1), QString()); // nothing of the old third column
    EXPECT_EQ(form.windowTitle(), MainCaption + QStringLiteral(" - book.xlsx"));
    // The old constructions are gone: graphs, record, phase charts, Redo.
    EXPECT_EQ(form.graphView().state().SeriesIndex, 0);
    EXPECT_EQ(form.ui.Chart1->series(0).count(), 0);
    EXPECT_EQ(form.ui.Chart1->series(0).Title(), QStringLiteral(" "));
    EXPECT_TRUE(form.state.ConstructionLog.isEmpty());
    EXPECT_EQ(form.ui.Chart2->series(0).count(), 0);
    EXPECT_TRUE(form.ui.Label1->text().isEmpty());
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
    open(QStringLiteral("three.ksdb"), 3);
    runner.answerCancel();
    form.ui.OpenAction->trigger();
    ASSERT_EQ(runner.fileRequests.size(), 2);
    EXPECT_EQ(runner.fileRequests[1].filterIndex, 3);
}

TEST_F(OpenDataBase, FailureKeepsTheClearingAndSkipsTheRest)
{
    open(QStringLiteral("three.ksdb"), 2);
    drawSomething();
    form.state.ProjectFileName = QStringLiteral("/some/project.ksp");
    open(QStringLiteral("broken.ksdb"), 2);

    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages[0].icon, MessageIcon::Error);
    // Done before the reading: graphs and record cleared, table and
    // selectors emptied, Redo off.
    EXPECT_EQ(form.ui.Chart1->series(0).count(), 0);
    EXPECT_TRUE(form.state.ConstructionLog.isEmpty());
    EXPECT_EQ(form.table.columnCount(), 1);
    EXPECT_EQ(form.table.cell(0, 0), QString());
    expectSelectors({});
    EXPECT_FALSE(form.ui.RedoAction->isEnabled());
    // Not done: caption, project tie, phase charts. Nothing runs, so the language
    // choice is open.
    EXPECT_EQ(form.windowTitle(), MainCaption + QStringLiteral(" - three.ksdb"));
    EXPECT_EQ(form.state.ProjectFileName, QStringLiteral("/some/project.ksp"));
    EXPECT_TRUE(form.Form4->ui.GroupBox3->isEnabled());
    EXPECT_EQ(form.ui.Chart2->series(0).count(), 1);
    EXPECT_TRUE(form.ui.consGraph->isEnabled());
    EXPECT_TRUE(form.ui.Button5->isEnabled());
}

TEST_F(OpenDataBase, MissingFileIsReportedWithItsName)
{
    runner.answerFile(QStringLiteral("/no/such/folder/gone.ksdb"), 2);
    form.ui.OpenAction->trigger();

    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_TRUE(runner.messages[0].text.contains(QStringLiteral("/no/such/folder/gone.ksdb")));
    EXPECT_FALSE(form.state.LogActive);
    EXPECT_EQ(form.windowTitle(), MainCaption);
}

} // namespace
} // namespace korvant
