// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalysisTestSupport.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TextLineFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace korvant {
namespace {

using test::items;
using test::MainCaption;

// Drives the main window through saving and opening .ksp projects, and checks the lines written,
// the controls and charts a replay leaves and the messages shown. A test writes a project as a
// list of lines or lets the window save one, queues a file name in the scripted dialog runner,
// triggers a menu action and reads the window's state. The windows of one test share that runner,
// so messages and file requests pile up across them until cleared. Tables are given column by
// column, title first, and the row count includes the title: t and x with three values each are 2
// columns of 4 rows.
const QStringList TwoColumns{"t", "0", "1", "2", "x", "5", "7", "9"};

// A first line of -1 marks a record as absent, and portraits that were never drawn are saved as -1
// too. The count must not be negative.
QStringList minusOnes(int n)
{
    return QStringList(n, QStringLiteral("-1"));
}

// A project's lines: counts, up to six records, the two portraits' lines and the cells.
QStringList projectLines(const QString& columns, const QString& rows, const QStringList& records,
                         const QStringList& phase, const QStringList& pseudo,
                         const QStringList& cells)
{
    // Two counts, 24 record lines, 3 phase lines and 4 pseudo-phase lines make the 33 lines before
    // the cells. A record takes four lines, so a single one is padded with 24 - 4 = 20 absent
    // lines. Records may hold at most 24 strings, and a portrait is either empty or given in full,
    // since a wrong number of strings would shift everything after it.
    return QStringList{columns, rows} + records + minusOnes(24 - int(records.size())) +
           (phase.isEmpty() ? minusOnes(3) : phase) + (pseudo.isEmpty() ? minusOnes(4) : pseudo) +
           cells;
}

class ProjectFiles : public testing::Test
{
protected:
    // With the point fixed as decimal separator, number texts mean the same under any system
    // locale. The members, the window included, are already built when this body runs.
    ProjectFiles() { setDecimalSeparator(QLatin1Char('.')); }
    // The separator is not part of the fixture and would otherwise stay changed for tests that run
    // later in the same process.
    ~ProjectFiles() override { resetDecimalSeparatorFromSystem(); }

    // Loops write the same name again for each case, so a file already there has to be replaced,
    // not extended.
    QString write(const QString& name, const QStringList& lines)
    {
        const QString path = dir.filePath(name);
        saveLines(path, lines);
        return path;
    }
    QString dataBase(const QString& name, const QStringList& lines) { return write(name, lines); }
    // The answer is queued before the action is triggered, because the action asks for its file
    // while trigger() runs.
    void openDataBase(TForm1& window, const QString& path)
    {
        runner.answerFile(path, 2);
        window.ui.OpenAction->trigger();
    }
    void openProject(TForm1& window, const QString& path)
    {
        runner.answerFile(path);
        window.ui.OpenProjectAction->trigger();
    }
    // The last line ends in CR LF like the others, so a missing or doubled line end at the end of
    // a saved file shows up in the comparison.
    static QByteArray crLf(const QStringList& lines)
    {
        return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    }
    // A file that cannot be opened gives no bytes, which makes a comparison with expected lines
    // fail instead of stopping the test run.
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Warnings are included, so an empty list means that no message of any kind was shown since
    // the last clear.
    QStringList errors() const
    {
        QStringList texts;
        for (const ShownMessage& m : runner.messages)
            texts << m.text;
        return texts;
    }
    // The new window has not seen the tables and settings of the fixture's window, so what it
    // shows after an opening came from the project. The arguments play the part of the command
    // line. It works with the fixture's runner and so has to be destroyed before the fixture is; a
    // local pointer in the test sees to that.
    std::unique_ptr<TForm1> freshWindow(const QStringList& arguments = {})
    {
        return std::make_unique<TForm1>(runner, arguments);
    }

    QTemporaryDir dir;
    // Declared before the window that is built with it: members are destroyed in reverse order, so
    // the runner is there for the window's whole life.
    ScriptedDialogRunner runner;
    TForm1 form{runner};
};

TEST_F(ProjectFiles, OneConstructionSavesTheDocumentedLinesAndOpensDrawnAtOnce)
{
    openDataBase(form, dataBase(QStringLiteral("tx.ksdb"), QStringList{"2", "4"} + TwoColumns));
    // These choices make the record 1, 2, 1, 7: column 1 (x), 2 for least squares, 1 for the
    // derivative, and the degree 7 that the test leaves as it finds it.
    form.ui.ComboBox1->setCurrentIndex(1);
    form.ui.RadioButton1->setChecked(true);
    form.ui.CheckBox5->setChecked(true);
    form.ui.consGraph->click();
    ASSERT_EQ(form.ui.Chart1->series(0).count(), 3);

    // "Save project" without a project asks for a name; the default extension is added.
    runner.answerFile(dir.filePath(QStringLiteral("example")));
    form.ui.SaveProjectAction->trigger();
    // One request came from opening the data base, the other from this save.
    ASSERT_EQ(runner.fileRequests.size(), 2);
    const FileDialogRequest& asked = runner.fileRequests.last();
    EXPECT_EQ(asked.kind, FileDialogKind::Save);
    EXPECT_EQ(asked.title, QStringLiteral("Save project as"));
    EXPECT_EQ(asked.filter, QStringLiteral("KORVANT system project(*.ksp)|*.ksp"));
    EXPECT_EQ(asked.defaultExt, QStringLiteral("ksp"));
    const QString path = dir.filePath(QStringLiteral("example.ksp"));
    // The one record uses 4 of the 24 record lines, which leaves 20 absent, and 7 more stand for
    // the two portraits that were not drawn.
    EXPECT_EQ(bytesOf(path), crLf(QStringList{"2", "4", "1", "2", "1", "7"} + minusOnes(20) +
                                  minusOnes(7) + TwoColumns));
    EXPECT_EQ(form.state.ProjectFileName, path);
    EXPECT_FALSE(form.ui.SaveProjectAction->isEnabled());
    EXPECT_TRUE(runner.messages.isEmpty()) << errors().join(u'\n').toStdString();

    const auto opened = freshWindow();
    opened->ui.CheckBox1->setChecked(true); // "Animate:" is ignored by the replay
    openProject(*opened, path);
    ASSERT_TRUE(runner.messages.isEmpty()) << errors().join(u'\n').toStdString();
    EXPECT_FALSE(opened->graphView().animation().active());
    EXPECT_FALSE(opened->ui.CheckBox1->isChecked());
    const ChartSeries& drawn = opened->ui.Chart1->series(0);
    ASSERT_EQ(drawn.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(drawn.x(i), form.ui.Chart1->series(0).x(i));
        EXPECT_DOUBLE_EQ(drawn.y(i), form.ui.Chart1->series(0).y(i));
    }
    EXPECT_EQ(drawn.Title(), QStringLiteral("x"));
    EXPECT_EQ(opened->graphView().state().SeriesIndex, 1);
    // The replay fills the log again with what it read, so a later save still contains the
    // constructions that came from the file.
    EXPECT_EQ(opened->state.ConstructionLog, (QStringList{"1", "2", "1", "7"}));
    for (QComboBox* box : {opened->ui.ComboBox2, opened->ui.ComboBox3, opened->ui.ComboBox4})
        EXPECT_EQ(box->currentIndex(), 1) << box->objectName().toStdString();
    EXPECT_EQ(opened->ui.Chart2->series(0).count(), 0);
    EXPECT_EQ(opened->ui.Chart3->series(0).count(), 0);
    EXPECT_EQ(opened->windowTitle(), MainCaption + QStringLiteral(" - example.ksp"));
    EXPECT_EQ(opened->state.ProjectFileName, path);
    // What the window holds is what the file holds, so there is nothing to save until the next
    // construction.
    EXPECT_FALSE(opened->ui.SaveProjectAction->isEnabled());
    for (QAction* a : {opened->ui.SaveProjectasAction})
        EXPECT_TRUE(a->isEnabled());
    for (QPushButton* b :
         {opened->ui.consGraph, opened->ui.Button5, opened->ui.Button6, opened->ui.Button9})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

// Records count only as an unbroken run from the first: the valid second record here is neither
// drawn nor logged, and the file still opens as the window's project without a message.
TEST_F(ProjectFiles, AbsentFirstRecordStopsTheGraphReplay)
{
    const QStringList second{"1", "1", "0", "7"};
    const QString path = write(QStringLiteral("second.ksp"),
                               projectLines("2", "4", minusOnes(4) + second, {}, {}, TwoColumns));
    openProject(form, path);

    EXPECT_TRUE(runner.messages.isEmpty()) << errors().join(u'\n').toStdString();
    EXPECT_EQ(form.graphView().state().SeriesIndex, 0);
    EXPECT_EQ(form.ui.Chart1->series(0).count(), 0);
    EXPECT_TRUE(form.state.ConstructionLog.isEmpty());
    EXPECT_EQ(form.state.ProjectFileName, path);
}

// Fault guarded: a replayed value outside its control's range crashed the opening.
TEST_F(ProjectFiles, ReplayValuesOutOfRangeTakeTheControlsPaths)
{
    struct Case
    {
        const char* name;
        QStringList record;
        int degree;        // UpDown2 afterwards
        const char* label; // Label11 afterwards: the position the fit uses
        bool spline;       // RadioButton2 still ticked from before
        bool drawn;
    };
    // The table has columns 0 and 1, so column 2 is the first one beyond it, and 99999999999 no
    // longer fits 32 bits. Degrees are pulled into the range 1 to 10: 0 becomes 1 and 200 becomes
    // 10. With the smoothing 9 the last two lines are not converted at all, which is why "x" there
    // brings no message and the degree stays 7.
    const Case cases[] = {
        {"degree 0 takes the lowest position", {"1", "2", "0", "0"}, 1, "1", false, true},
        {"degree 200 takes the highest", {"1", "2", "0", "200"}, 10, "10", false, true},
        {"an unknown smoothing leaves the buttons", {"1", "9", "x", "x"}, 7, "7", true, true},
        {"a column beyond the table finds no number", {"2", "9", "0", "7"}, 7, "7", true, false},
        {"a column beyond any index", {"99999999999", "9", "0", "7"}, 7, "7", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.messages.clear();
        const auto window = freshWindow();
        // Ticked before the opening so that a replay which sets a smoothing can be told from one
        // that leaves the buttons alone.
        window->ui.RadioButton2->setChecked(true);
        openProject(*window, write(QStringLiteral("range.ksp"),
                                   projectLines("2", "4", c.record, {}, {}, TwoColumns)));
        EXPECT_EQ(window->ui.UpDown2->value(), c.degree);
        EXPECT_EQ(window->ui.Label11->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(window->ui.RadioButton2->isChecked(), c.spline);
        EXPECT_EQ(window->ui.Chart1->series(0).count() > 0, c.drawn);
        if (c.drawn) {
            EXPECT_TRUE(runner.messages.isEmpty()) << errors().join(u'\n').toStdString();
        } else {
            EXPECT_EQ(errors(), QStringList{QStringLiteral("There is no number in column!")});
            // A column that the selector does not have leaves it without a selection.
            EXPECT_EQ(window->ui.ComboBox1->currentIndex(), -1);
        }
        // The opening itself went to its end.
        EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("range.ksp")));
    }
}

// How much of the old window survives depends on where the opening stops. A failure in the file or
// its counts comes before the table is replaced and leaves the old table and graph. A failure in a
// later line comes after it, so the selectors already show t and x.
TEST_F(ProjectFiles, AFailedOpeningStopsWhereItStandsAndKeepsTheWindowsTie)
{
    const QString missing = dir.filePath(QStringLiteral("missing.ksp"));
    struct Case
    {
        const char* name;
        QStringList lines; // empty: no file at all
        QString error;
        QStringList titles; // in the selectors afterwards
        // In the case of the good record followed by a bad one, the single graph is the new
        // project's first record. The old graph went with the old table, as the portrait case
        // shows, where none is left.
        int graphs;
    };
    const Case cases[] = {
        // A project whose table cannot be read leaves the table and its graph.
        {"a file that cannot be read",
         {},
         QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(missing),
         {"old"},
         1},
        {"a column count that is no integer",
         projectLines("two", "4", {}, {}, {}, TwoColumns),
         QStringLiteral("Cannot read project \"%1\". Line 1, the column count, 'two' is not a "
                        "valid integer value")
             .arg(QDir(dir.path()).filePath(QStringLiteral("bad.ksp"))),
         {"old"},
         1},
        {"a record line that is no integer after a good record",
         projectLines("2", "4", {"1", "1", "0", "7", "one", "1", "0", "7"}, {}, {}, TwoColumns),
         QStringLiteral("'one' is not a valid integer value"),
         {"t", "x"},
         1},
        {"a portrait line that is no integer",
         projectLines("2", "4", {}, {"1", "LSM", "7"}, {}, TwoColumns),
         QStringLiteral("'LSM' is not a valid integer value"),
         {"t", "x"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.messages.clear();
        const auto window = freshWindow();
        openDataBase(*window,
                     dataBase(QStringLiteral("old.ksdb"), QStringList{"1", "3", "old", "1", "2"}));
        window->ui.consGraph->click();
        // A case without lines opens a path where no file was written.
        openProject(*window,
                    c.lines.isEmpty() ? missing : write(QStringLiteral("bad.ksp"), c.lines));

        EXPECT_EQ(errors(), QStringList{c.error});
        // What was loaded and drawn before the bad line stays; the window is not tied to it.
        EXPECT_EQ(items(window->ui.ComboBox1), c.titles);
        EXPECT_EQ(window->graphView().state().SeriesIndex, c.graphs);
        // The caption still names the old data base, even in the cases where the new project's
        // table is already loaded, and no project name is set that a later save could write to.
        EXPECT_EQ(window->windowTitle(), MainCaption + QStringLiteral(" - old.ksdb"));
        EXPECT_TRUE(window->state.ProjectFileName.isEmpty());
    }
}

// Fault guarded: extreme or missing replay lines crashed or hung the opening.
TEST_F(ProjectFiles, ExtremeAndMissingLinesEndTheOpeningCleanly)
{
    // This is 2^63 - 1, the largest signed 64-bit integer: it still converts, so it gets as far as
    // being used as a column number, where adding to it would overflow.
    const QString big = QStringLiteral("9223372036854775807");
    struct Case
    {
        const char* name;
        QStringList lines;
        QStringList errors;
    };
    const Case cases[] = {
        {"the largest integers everywhere",
         projectLines("2", "4", {big, big, big, big}, {big, big, big}, {big, big, big, big},
                      TwoColumns),
         {"There is no number in column!", "There is no number in column!",
          "There is no number in column!"}},
        {"the smallest integers", projectLines("2", "4", {"-9223372036854775808"}, {}, {}, {}), {}},
        {"a number beyond 64 bits",
         projectLines("2", "4", {"99999999999999999999"}, {}, {}, {}),
         {"'99999999999999999999' is not a valid integer value"}},
        {"a file that ends inside the records",
         {"2", "4", "1", "2"},
         {"Cannot read project \"EXTREME\". The file ends after line 4 of the 33 lines that "
          "come before the cells; the project was cut short."}},
        {"a file that ends before the portraits",
         QStringList{"2", "4"} + minusOnes(10),
         {"Cannot read project \"EXTREME\". The file ends after line 12 of the 33 lines that "
          "come before the cells; the project was cut short."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.messages.clear();
        const auto window = freshWindow();
        const QString path = write(QStringLiteral("extreme.ksp"), c.lines);
        openProject(*window, path);
        // Joining the messages checks their number and order along with their text. EXTREME holds
        // the place of the path, which is known only once the file is written.
        EXPECT_EQ(errors().join(u'\n').toStdString(),
                  c.errors.join(u'\n').replace(QStringLiteral("EXTREME"), path).toStdString());
        EXPECT_EQ(window->graphView().state().SeriesIndex, 0);
    }
}

// A project cut within its cells opened as if whole; it opens with what it
// holds and says that it was cut.
TEST_F(ProjectFiles, AProjectCutShortSaysSoWhenItOpens)
{
    // The cells are t, 0, 1, 2, x, 5 under a row count of 9. The title x starts the second column
    // although the first has only 4 rows, so the longest column gives the "4 of its 9 rows" in the
    // message.
    const QString path =
        write(QStringLiteral("cut.ksp"), projectLines("2", "9", {}, {}, {}, TwoColumns.mid(0, 6)));
    const QString expected = QStringLiteral("The project \"%1\" ends after 4 of its 9 rows; it "
                                            "was cut short, and only the rows it holds are shown.")
                                 .arg(path);
    const auto window = freshWindow();
    openProject(*window, path);
    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(runner.messages[0].text, expected);
    EXPECT_EQ(items(window->ui.ComboBox1), QStringList({"t", "x"}));
    // A shortened project still becomes the window's project, unlike one whose opening failed.
    EXPECT_EQ(window->state.ProjectFileName, path);

    runner.messages.clear();
    // The same file given on the command line has to bring the same warning.
    const auto started = freshWindow({path});
    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages[0].text, expected);

    runner.messages.clear();
    // A complete file opened in the same window shows that the warning belongs to the file and
    // does not stick to the window.
    openProject(*window,
                write(QStringLiteral("whole.ksp"), projectLines("2", "4", {}, {}, {}, TwoColumns)));
    EXPECT_TRUE(runner.messages.isEmpty());
}

// The table is loaded before the records are replayed, so the selectors are filled although the
// first record fails. The portrait buttons and "Save project as" stay disabled because the opening
// did not reach its end.
TEST_F(ProjectFiles, AFailedCommandLineProjectLeavesThePhaseButtonsDisabled)
{
    const QString path = write(QStringLiteral("bad.ksp"),
                               projectLines("2", "4", {"x", "1", "0", "7"}, {}, {}, TwoColumns));
    const auto window = freshWindow({path});
    EXPECT_EQ(errors(), QStringList{QStringLiteral("'x' is not a valid integer value")});
    EXPECT_EQ(window->windowTitle(), MainCaption);
    EXPECT_FALSE(window->ui.Button5->isEnabled());
    EXPECT_FALSE(window->ui.Button6->isEnabled());
    EXPECT_FALSE(window->ui.SaveProjectasAction->isEnabled());
    EXPECT_EQ(items(window->ui.ComboBox1), QStringList({"t", "x"}));
}

TEST_F(ProjectFiles, FirstColumnWithoutTitleReadsBackWithItsFirstValueAsTitle)
{
    openDataBase(form, dataBase(QStringLiteral("tx.ksdb"), QStringList{"2", "4"} + TwoColumns));
    // Cell (0, 0) is column 0, row 0: the title of t.
    form.table.setCell(0, 0, QString());
    runner.answerFile(dir.filePath(QStringLiteral("untitled.ksp")));
    form.ui.SaveProjectasAction->trigger();
    // The user learns that the table will not come back as it stands.
    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_TRUE(runner.messages[0].text.startsWith(QStringLiteral("Some cells")));

    const auto opened = freshWindow();
    openProject(*opened, dir.filePath(QStringLiteral("untitled.ksp")));
    EXPECT_EQ(items(opened->ui.ComboBox1), QStringList({"0", "x"}));
    EXPECT_EQ(opened->table.cell(0, 1), QStringLiteral("1"));
}

TEST_F(ProjectFiles, PortraitsOfAnEarlierDataBaseAreCarriedIntoTheNextProject)
{
    // Three columns of 6 rows: a title and five values each.
    const QStringList threeColumns{"3", "6", "t", "0", "1", "2", "3", "4", "x",  "5",
                                   "7", "9", "4", "1", "y", "1", "4", "9", "16", "25"};
    openDataBase(form, dataBase(QStringLiteral("a.ksdb"), threeColumns));
    form.ui.ComboBox2->setCurrentIndex(2);
    form.ui.RadioButton4->setChecked(true);
    form.ui.UpDown3->setValue(4);
    // The column, the smoothing and the position are set before the click, which draws with what
    // the controls hold at that moment.
    form.ui.Button5->click();
    form.ui.ComboBox3->setCurrentIndex(0);
    form.ui.ComboBox4->setCurrentIndex(2);
    form.ui.RadioButton7->setChecked(true);
    form.ui.Button6->click();
    ASSERT_TRUE(runner.messages.isEmpty()) << errors().join(u'\n').toStdString();
    // The figures as the user drew them: every point's place.
    const auto figure = [](const ChartSeries& series) {
        QList<QPointF> points;
        for (int i = 0; i < series.count(); ++i)
            points << QPointF(series.x(i), series.y(i));
        return points;
    };
    const QList<QPointF> phase = figure(form.ui.Chart2->series(0));
    const QList<QPointF> pseudo = figure(form.ui.Chart3->series(0));
    // Two empty figures would compare equal further down and prove nothing.
    ASSERT_FALSE(phase.isEmpty());
    ASSERT_FALSE(pseudo.isEmpty());

    // Another data base empties both charts, but the settings stay for the project.
    openDataBase(form, dataBase(QStringLiteral("b.ksdb"), threeColumns));
    ASSERT_EQ(form.ui.Chart2->series(0).count(), 0);
    const QString path = dir.filePath(QStringLiteral("carried.ksp"));
    runner.answerFile(path);
    form.ui.SaveProjectasAction->trigger();
    const QStringList lines = loadLines(path);
    // Two counts and 24 record lines come first, so the portraits start at index 26. The phase
    // lines are column 2, 1 for RadioButton4 and position 4. The pseudo-phase lines start with
    // column 0 and end with 7, a value this test does not set.
    EXPECT_EQ(lines.mid(26, 7), QStringList({"2", "1", "4", "0", "2", "2", "7"}));

    const auto opened = freshWindow();
    opened->ui.CheckBox2->setChecked(true);
    opened->ui.CheckBox3->setChecked(true);
    openProject(*opened, path);
    ASSERT_TRUE(runner.messages.isEmpty()) << errors().join(u'\n').toStdString();
    EXPECT_EQ(opened->ui.ComboBox2->currentIndex(), 2);
    EXPECT_TRUE(opened->ui.RadioButton4->isChecked());
    EXPECT_EQ(opened->ui.UpDown3->value(), 4);
    EXPECT_EQ(opened->ui.Label13->text(), QStringLiteral("4"));
    EXPECT_EQ(opened->ui.ComboBox3->currentIndex(), 0);
    EXPECT_EQ(opened->ui.ComboBox4->currentIndex(), 2);
    EXPECT_TRUE(opened->ui.RadioButton7->isChecked());
    // Both drawn at once, point for point as the user drew them.
    EXPECT_EQ(figure(opened->ui.Chart2->series(0)), phase);
    EXPECT_EQ(figure(opened->ui.Chart3->series(0)), pseudo);
    EXPECT_TRUE(opened->phaseView().state().PhasePortraitBuilt);
    EXPECT_TRUE(opened->pseudoView().state().PseudoPhaseBuilt);
    // A replayed portrait enables "Save project" until the opening's end disables it.
    EXPECT_FALSE(opened->ui.SaveProjectAction->isEnabled());
}

// A construction after the opening is what makes the project worth saving again. The save then
// goes to the file it was opened from without asking.
TEST_F(ProjectFiles, SaveProjectAfterOpeningWaitsForAConstructionThenUsesTheProjectsPath)
{
    const QString path = write(QStringLiteral("own.ksp"),
                               projectLines("2", "4", {"1", "1", "0", "7"}, {}, {}, TwoColumns));
    openProject(form, path);
    EXPECT_FALSE(form.ui.SaveProjectAction->isEnabled());

    form.ui.ComboBox1->setCurrentIndex(0);
    form.ui.consGraph->click();
    ASSERT_TRUE(form.ui.SaveProjectAction->isEnabled());
    // The count is taken just before the save, so the check does not depend on how many dialogs
    // came earlier.
    const qsizetype asked = runner.fileRequests.size();
    form.ui.SaveProjectAction->trigger();
    EXPECT_EQ(runner.fileRequests.size(), asked);
    // The record from the file, column 1, comes first and the new one, column 0, follows it. If
    // the replay did not log what it draws, this save would lose the first.
    EXPECT_EQ(loadLines(path).mid(2, 8), QStringList({"1", "1", "0", "7", "0", "1", "0", "7"}));
    EXPECT_FALSE(form.ui.SaveProjectAction->isEnabled());
}

// Cancelling writes no file and sets no project name, yet the action is disabled as after a real
// save. Only the next construction enables it again.
TEST_F(ProjectFiles, CancelledSaveFromSaveProjectWaitsForTheNextConstruction)
{
    openDataBase(form, dataBase(QStringLiteral("tx.ksdb"), QStringList{"2", "4"} + TwoColumns));
    form.ui.consGraph->click();
    runner.answerCancel();
    form.ui.SaveProjectAction->trigger();

    EXPECT_EQ(runner.fileRequests.last().title, QStringLiteral("Save project as"));
    EXPECT_FALSE(form.ui.SaveProjectAction->isEnabled());
    EXPECT_TRUE(form.state.ProjectFileName.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.ksp")}).isEmpty());
    form.ui.consGraph->click();
    EXPECT_TRUE(form.ui.SaveProjectAction->isEnabled());
}

TEST_F(ProjectFiles, OpeningOverALoadedTableLeavesNothingOfIt)
{
    QStringList wide{"4", "100"};
    // Each column has a title and the values 1 to 99, which makes the 100 rows of the count.
    for (const char* title : {"a", "b", "c", "d"}) {
        wide << QString::fromLatin1(title);
        for (int r = 1; r < 100; ++r)
            wide << QString::number(r);
    }
    openDataBase(form, dataBase(QStringLiteral("wide.ksdb"), wide));
    form.ui.consGraph->click();
    openProject(form,
                write(QStringLiteral("small.ksp"), projectLines("2", "4", {}, {}, {}, TwoColumns)));

    EXPECT_EQ(form.table.columnCount(), 2);
    EXPECT_EQ(form.table.rowCount(), 4);
    // Asks for cells outside the new 2 by 4 table, where leftovers of the wide one would sit. The
    // assertion ends the test at the first, instead of reporting up to 4 x 96 = 384 of them.
    for (std::int64_t c = 0; c < 4; ++c)
        for (std::int64_t r = 4; r < 100; ++r)
            ASSERT_TRUE(form.table.cell(c, r).isEmpty()) << c << ", " << r;
    EXPECT_EQ(form.ui.StringGrid1->model()->columnCount(), 2);
    for (QComboBox* box : form.columnSelectors())
        EXPECT_EQ(items(box), QStringList({"t", "x"})) << box->objectName().toStdString();
    EXPECT_EQ(form.graphView().state().SeriesIndex, 0);
    EXPECT_EQ(form.ui.Chart1->series(0).count(), 0);
}

TEST_F(ProjectFiles, CommandLineProjectLeavesConstructEnabledWhileASlotIsFree)
{
    struct Case
    {
        const char* name;
        const char* file;
        int records;
        bool constructEnabled;
    };
    // There are six graph slots: five records leave one free and the button enabled, six fill
    // them. The second file also checks that an extension in capitals is recognised as a project.
    const Case cases[] = {
        {"five graphs", "five.ksp", 5, true},
        {"six graphs, capital extension", "six.KSP", 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList records;
        // Each record takes four lines; the column alternates between 0 and 1, and the other three
        // values stay the same.
        for (int k = 0; k < c.records; ++k)
            records << QString::number(k % 2) << "1"
                    << "0"
                    << "7";
        const QString path =
            write(QString::fromLatin1(c.file), projectLines("2", "4", records, {}, {}, TwoColumns));
        const auto window = freshWindow({path});
        EXPECT_TRUE(runner.messages.isEmpty()) << errors().join(u'\n').toStdString();
        EXPECT_EQ(window->graphView().state().SeriesIndex, c.records);
        EXPECT_EQ(window->ui.consGraph->isEnabled(), c.constructEnabled);
        EXPECT_EQ(window->state.ProjectFileName, path);
        EXPECT_FALSE(window->ui.SaveProjectAction->isEnabled());
        EXPECT_TRUE(window->ui.SaveProjectasAction->isEnabled());
        EXPECT_EQ(window->windowTitle(),
                  MainCaption + QStringLiteral(" - ") + QString::fromLatin1(c.file));
    }
}

// Fault guarded: records past the sixth silently ran over the portraits' lines.
TEST_F(ProjectFiles, MoreThanSixRecordsSaveTheFirstSixAndSaySo)
{
    openDataBase(form, dataBase(QStringLiteral("tx.ksdb"), QStringList{"2", "4"} + TwoColumns));
    for (int k = 0; k < 6; ++k)
        form.ui.consGraph->click();
    // Undo frees a slot for a seventh construction but takes nothing out of the log, hence 7 x 4 =
    // 28 entries.
    form.ui.UndoAction->trigger();
    form.ui.ComboBox1->setCurrentIndex(1);
    form.ui.consGraph->click();
    ASSERT_EQ(form.state.ConstructionLog.size(), 28);

    const QString path = dir.filePath(QStringLiteral("seven.ksp"));
    runner.answerFile(path);
    form.ui.SaveProjectasAction->trigger();
    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages[0].text,
              QStringLiteral("A project keeps six graphs of the Graph tab: the first six "
                             "constructions were saved, the later ones were left out."));
    const QStringList lines = loadLines(path);
    // Index 2 is the first record line, and 24 lines are six records. The seven lines after them
    // must still be the absent portraits; entries 25 to 28 of the log would land there if the
    // whole log were written.
    EXPECT_EQ(lines.mid(2, 24), form.state.ConstructionLog.mid(0, 24));
    EXPECT_EQ(lines.mid(26, 7), minusOnes(7));
}

// Fault guarded: a failed save reported no reason, or left a partial file.
TEST_F(ProjectFiles, AFailedSaveNamesTheReasonAndWritesNothing)
{
    openDataBase(form, dataBase(QStringLiteral("tx.ksdb"), QStringList{"2", "4"} + TwoColumns));
    // The folder "missing" is never made, so the file cannot be created.
    const QString path = dir.filePath(QStringLiteral("missing/p.ksp"));
    runner.answerFile(path);
    form.ui.SaveProjectasAction->trigger();

    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_TRUE(
        runner.messages[0].text.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)))
        << runner.messages[0].text.toStdString();
    // The text after the fixed beginning is the system's reason. Its wording may differ between
    // systems, so only its presence is checked.
    EXPECT_GT(runner.messages[0].text.size(),
              QStringLiteral("Cannot create file \"%1\". ").arg(path).size());
    EXPECT_FALSE(QFileInfo::exists(path));
    // The chosen name is kept even though nothing was written under it.
    EXPECT_EQ(form.state.ProjectFileName, path);
}

} // namespace
} // namespace korvant
