// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConverterTestSupport.h"
#include "converter/About.h"
#include "converter/TForm1.h"

#include "tests/support/ScriptedDialogRunner.h"
#include "tests/support/Unprivileged.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace korvant::converter {
namespace {

// Drives the converter's main window through its named actions, with the answers to its dialogs
// scripted in advance, then checks the table, the messages and the files left on disk. A usual run
// is open, save as, convert: opening fills the table, an accepted save dialog sets the target and
// enables Convert, and converting writes the file and records a message. Session pairs one window
// with its dialog runner, and the ConverterForm fixture adds a scratch folder holding two sample
// data bases. Tests that loop over cases build a new Session per case, so that no table, target or
// message carries over. The last test checks the About box without a main window.
const QStringList BigKsdb = {"3",  "6",   "t", "0", "0.5", "1", "1.5", "2",  "Temperature (C)",
                             "5",  "6",   "7", "8", "9",   "y", "-1",  "-2", "-3",
                             "-4", "1E-7"};
// One column of two rows, the heading "a" and the value 1. It is smaller than BigKsdb in both
// directions, which the test for left-over cells depends on.
const QStringList SmallKsdb = {"1", "2", "a", "1"};

// One converter window with its scripted dialogs.
struct Session
{
    QAction* action(const char* name)
    {
        // The lookup goes by object name, so renaming an action in the form breaks the tests here
        // and not the build. A failed lookup is reported with EXPECT, since gtest's ASSERT macros
        // can't be used in a function that returns a value.
        auto* found = form.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QComboBox* formatBox() { return form.findChild<QComboBox*>(QStringLiteral("ComboBox1")); }
    bool enabled(const char* name) { return action(name)->isEnabled(); }

    // The filter number counts from 1 in the order of the open dialog's filter string: 1
    // spreadsheets, 2 data base, 3 text, 4 CSV. The answer must be given to the runner before the
    // action is triggered, because the dialog asks for it while the action runs.
    void open(const QString& path, int filter)
    {
        runner.answerFile(path, filter);
        action("OpenAction")->trigger();
    }
    // The save dialog has its own filter order: 1 data base, 2 spreadsheets, 3 CSV. A data base is
    // therefore opened with filter 2 but saved with filter 1.
    void saveAs(const QString& path, int filter)
    {
        runner.answerFile(path, filter);
        action("SaveAction")->trigger();
    }
    // Converts to the target of the last accepted saveAs(). Opening a table disables Convert
    // again, so the order is open, saveAs, convert.
    void convert() { action("ConvertAction")->trigger(); }

    // Compares the whole text, so a completion message with a further line, such as the one about
    // line breaks, is not counted here.
    qsizetype completions() const
    {
        return std::count_if(
            runner.messages.begin(), runner.messages.end(),
            [](const ShownMessage& m) { return m.text == u"Converting completed"; });
    }
    // Goes by the icon and not the text, so it counts an error box whatever its reason. The count
    // covers all messages since the session began or since a test cleared them.
    qsizetype errors() const
    {
        return std::count_if(runner.messages.begin(), runner.messages.end(),
                             [](const ShownMessage& m) { return m.icon == MessageIcon::Error; });
    }

    // The runner has to stay declared before the form: members are built in this order and
    // destroyed in reverse, so the reference that the form receives is valid for the form's whole
    // life.
    ScriptedDialogRunner runner;
    TForm1 form{runner};
};

class ConverterForm : public testing::Test, public Session
{
protected:
    // Must come before the two paths below, whose initializers write into this folder.
    // QTemporaryDir deletes the folder with its files when the fixture is destroyed.
    Scratch scratch;
    // A data base is a list of lines: the column count, the row count with the heading included,
    // then the cells column by column. BigKsdb begins 3, 6, so 18 cells follow: "t" and its five
    // values, "Temperature (C)" and its five, "y" and its five. That makes 20 lines in all.
    QString big = scratch.writeLines(QStringLiteral("big.ksdb"), BigKsdb);
    QString small = scratch.writeLines(QStringLiteral("small.ksdb"), SmallKsdb);
};

TEST_F(ConverterForm, StartsWithEmptyFiveByFiveGridAndOnlyOpenEnabled)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("\"KORVANT\" Converter"));
    auto* grid = form.findChild<QTableView*>(QStringLiteral("StringGrid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->columnCount(), 5);
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_TRUE(filledCells(form.table()).isEmpty());
    EXPECT_FALSE(grid->horizontalHeader()->isVisible() || grid->verticalHeader()->isVisible());
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);

    EXPECT_TRUE(enabled("OpenAction"));
    EXPECT_FALSE(enabled("SaveAction"));
    EXPECT_FALSE(enabled("ConvertAction"));
    EXPECT_FALSE(form.TableLoaded);
    EXPECT_TRUE(form.TargetFileName.isEmpty());
    EXPECT_TRUE(form.SaveDialog1.DefaultExt.isEmpty());

    // Toolbar, left to right: open, save, separator, format box, convert.
    auto* toolbar = form.findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    ASSERT_NE(toolbar, nullptr);
    const QList<QAction*> items = toolbar->actions();
    // A fatal check, because the lines below index the list up to 4.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0], action("OpenAction"));
    EXPECT_EQ(items[1], action("SaveAction"));
    EXPECT_TRUE(items[2]->isSeparator());
    // A widget placed in a toolbar is represented there by an action, so the box is found by
    // asking the toolbar which widget belongs to the fourth action.
    EXPECT_EQ(toolbar->widgetForAction(items[3]), formatBox());
    EXPECT_EQ(items[4], action("ConvertAction"));
    for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton6"}) {
        auto* button = toolbar->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
    }
    EXPECT_EQ(toolbar->iconSize(), QSize(16, 16));
    EXPECT_EQ(formatBox()->currentText(), QStringLiteral("ksdb"));
    EXPECT_EQ(formatBox()->itemText(1), QStringLiteral("xls, xlsx"));
    EXPECT_EQ(action("ConvertAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+C")));

    // The parts alternate between a label and its patterns, and the order of the pairs gives the
    // filter numbers used throughout these tests. Moving a pair here or in the save filter below
    // changes what those numbers mean.
    EXPECT_EQ(form.OpenDialog1.Filter,
              QStringLiteral("Spreadsheets|*.xls;*.xlsx;*.xlsm;*.xltx;*.xlsb;*.ods;*.ots|KORVANT "
                             "system data base|*.ksdb|Txt files|*.txt|CSV files "
                             "(*.csv;*.tsv)|*.csv;*.tsv"));
    EXPECT_EQ(form.SaveDialog1.Filter,
              QStringLiteral("KORVANT system data base|*.ksdb|Spreadsheets|*.xls;*.xlsx|CSV files "
                             "(*.csv;*.tsv)|*.csv"));
}

// The filter chosen in the open dialog picks the reader, whatever the extension.
TEST_F(ConverterForm, OpensByFilterIndex)
{
    const QString text = scratch.writeLines(QStringLiteral("column.txt"), {"h", "1", "2"});
    // The same 20-line file gives a different shape under each reader. The data base reader takes
    // the first two lines as sizes and yields 3 by 6, the text reader keeps every line as a cell
    // and yields 1 by 20, and the CSV reader adds a title row and yields 1 by 21. An unknown
    // filter leaves a single empty cell, yet counts as loaded and shows no error.
    struct Case
    {
        const char* what;
        QString path;
        int filter;
        std::int64_t columns, rows;
        QString firstCell;
        bool loaded;
    } cases[] = {
        {"ksdb reader", big, 2, 3, 6, "t", true},
        {"text reader on a .ksdb", big, 3, 1, 20, "3", true},
        {"a .txt under the Excel filter reads as the text it is", text, 1, 1, 3, "h", true},
        {"CSV reader on a .ksdb: a field a line, a title of its own", big, 4, 1, 21, "Column 1",
         true},
        {"unknown filter reads nothing", big, 5, 1, 1, "", true},
    };
    for (const Case& c : cases) {
        // The fixture's own window stays unused here; only its files are shared between the cases.
        Session fresh;
        fresh.open(c.path, c.filter);
        EXPECT_EQ(fresh.form.table().columnCount(), c.columns) << c.what;
        EXPECT_EQ(fresh.form.table().rowCount(), c.rows) << c.what;
        EXPECT_EQ(fresh.form.table().cell(0, 0), c.firstCell) << c.what;
        EXPECT_EQ(fresh.form.TableLoaded, c.loaded) << c.what;
        EXPECT_EQ(fresh.enabled("SaveAction"), c.loaded) << c.what;
        EXPECT_EQ(fresh.errors(), c.loaded ? 0 : 1) << c.what;
        ASSERT_EQ(fresh.runner.fileRequests.size(), 1);
        EXPECT_EQ(fresh.runner.fileRequests[0].title, QStringLiteral("Open data base"));
    }
}

TEST_F(ConverterForm, SmallerTableAfterLargerLeavesNoOldCell)
{
    open(big, 2);
    ASSERT_EQ(form.table().rowCount(), 6);
    open(small, 2);
    // The full list of non-empty cells is compared, so one cell left from the 3 by 6 table would
    // show up as an extra entry. The column comes first: "0,1=1" is column 0, row 1.
    EXPECT_EQ(filledCells(form.table()), (QStringList{"0,0=a", "0,1=1"}));
    auto* grid = form.findChild<QTableView*>(QStringLiteral("StringGrid1"));
    EXPECT_EQ(grid->model()->columnCount(), 1);
    EXPECT_EQ(grid->model()->rowCount(), 2);
}

TEST_F(ConverterForm, CancelledDialogsChangeNothing)
{
    open(big, 2);
    // One cancel is scripted for each dialog, first for opening and then for saving. The table
    // read before must survive both, and a cancelled save must not enable Convert.
    runner.answerCancel();
    action("OpenAction")->trigger();
    runner.answerCancel();
    action("SaveAction")->trigger();
    EXPECT_EQ(form.table().columnCount(), 3);
    EXPECT_TRUE(form.TargetFileName.isEmpty());
    EXPECT_FALSE(enabled("ConvertAction"));
}

// Convert waits for an accepted "Save as..." after every opening.
TEST_F(ConverterForm, ConvertNeedsSaveAsAfterEachOpening)
{
    open(big, 2);
    EXPECT_FALSE(enabled("ConvertAction"));
    saveAs(scratch.path(QStringLiteral("first")), 1);
    EXPECT_TRUE(enabled("ConvertAction"));
    convert();
    // Converting does not use up the target, so the same file can be written again without another
    // dialog.
    EXPECT_TRUE(enabled("ConvertAction"));

    open(small, 2);
    EXPECT_FALSE(enabled("ConvertAction"));
    // The old target name outlives the new opening, here "first" completed to "first.ksdb". A
    // stored name is thus no sign that Convert may run: that takes a newly accepted dialog, and
    // the cancelled one below does not count.
    EXPECT_EQ(form.TargetFileName, scratch.path(QStringLiteral("first.ksdb")));
    runner.answerCancel();
    action("SaveAction")->trigger();
    EXPECT_FALSE(enabled("ConvertAction"));
    saveAs(scratch.path(QStringLiteral("second")), 1);
    EXPECT_TRUE(enabled("ConvertAction"));
}

// The fault: a cell's line break split it over two lines of the data base.
// Now each is a blank, and the completion message says so once.
TEST_F(ConverterForm, LineBreaksInCellsAreNamedInTheCompletionMessage)
{
    open(QStringLiteral(KORVANT_SOURCE_DIR
                        "/tests/workbook/data/real/sj_CRLFR9_dimensions_65536.XLS"),
         1);
    saveAs(scratch.path(QStringLiteral("out")), 1);
    convert();
    ASSERT_FALSE(runner.messages.empty());
    EXPECT_EQ(runner.messages.back().text,
              QStringLiteral("Converting completed\n2 cells held line breaks, written as blanks."));
    // Both cells must come out as one line each with a blank in place of the break, which agrees
    // with the 2 in the message. A break that was kept would add a line and shift every cell after
    // it.
    EXPECT_EQ(linesOf(scratch.path(QStringLiteral("out.ksdb"))).count(QStringLiteral("abc def")),
              2);
}

// The fault: a file that could not be read emptied the grid first. Now the
// table read before, and the target chosen for it, stay.
TEST_F(ConverterForm, ReadingErrorShowsErrorAndKeepsTheTable)
{
    // Writes the bytes exactly as given, where writeLines() would end each line with CR LF. The
    // QFile is flushed and closed as the lambda returns, before the form opens the path.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(scratch.path(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // Each file fails in its own reader: a column count that is no number, a workbook cut off
    // after ten bytes, and a quoted CSV field that is never closed. The workbook's length is
    // passed explicitly because its bytes contain zeros, at which a plain C string would end.
    const struct
    {
        QString path;
        int filter;
    } cases[] = {
        {scratch.writeLines(QStringLiteral("bad.ksdb"), {"x", "2", "a"}), 2},
        {write("cut.xlsx", QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10)), 1},
        {write("open.csv", "t,x\n\"1,2\n"), 1},
    };
    open(big, 2);
    saveAs(scratch.path(QStringLiteral("out")), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The messages are cleared for each case so that the single error counted below belongs to
        // this opening.
        runner.messages.clear();
        open(c.path, c.filter);
        EXPECT_EQ(errors(), 1);
        EXPECT_EQ(form.table().columnCount(), 3);
        EXPECT_EQ(form.table().cell(1, 0), QStringLiteral("Temperature (C)"));
        EXPECT_TRUE(form.TableLoaded);
        EXPECT_TRUE(enabled("SaveAction"));
        // Convert is still enabled from the saveAs() before the loop. Only a successful opening
        // withdraws the target's approval; a failed one leaves table and target as a matching
        // pair.
        EXPECT_TRUE(enabled("ConvertAction"));
    }
}

// The file written was not the file asked about: a bare name under the data base filter
// replaced the existing data base without a question, a typed "name.ksdb" became
// "name.ksdb.ksdb", and the extension followed the last conversion instead of the filter
// chosen. Now the dialog completes the name for its filter, and the conversion writes that
// very file, whether the toolbar is shown or hidden.
TEST_F(ConverterForm, WritesTheFileTheSaveDialogNamed)
{
    // The typed name gets the filter's extension when it has none, and keeps one that the filter
    // already covers: "old.xls" stays as it is under the spreadsheet filter. The first bytes prove
    // the real format and not just the name: the sizes 3 and 6 for a data base, the zip mark for
    // xlsx, the compound file signature for xls, and a UTF-8 byte order mark before the CSV
    // headings.
    struct Case
    {
        int filter;
        const char* typed;
        const char* written;
        QByteArray magic;
        const char* item;
    } cases[] = {
        {1, "oscillator", "oscillator.ksdb", "3\r\n6\r\n", "ksdb"},
        {1, "oscillator.ksdb", "oscillator.ksdb", "3\r\n6\r\n", "ksdb"},
        {2, "win_excel", "win_excel.xlsx", "PK", "xls, xlsx"},
        {2, "old.xls", "old.xls", QByteArray::fromHex("d0cf11e0a1b11ae1"), "xls, xlsx"},
        {3, "table", "table.csv", "\xEF\xBB\xBFt,Temperature (C),y", "csv"},
    };
    for (const bool hidden : {false, true}) {
        for (const Case& c : cases) {
            Session fresh;
            Scratch folder;
            if (hidden)
                fresh.action("Hidetoolbar1")->trigger();
            fresh.open(big, 2);
            // An earlier conversion of another kind changes nothing of the next name.
            fresh.saveAs(folder.path(QStringLiteral("earlier")), c.filter == 1 ? 2 : 1);
            fresh.convert();
            fresh.saveAs(folder.path(QLatin1String(c.typed)), c.filter);
            // One default extension per save filter, in filter order, so filter 2 completes a bare
            // name with "xlsx".
            EXPECT_EQ(fresh.runner.fileRequests.last().filterDefaultExt,
                      (QStringList{"ksdb", "xlsx", "csv"}));
            EXPECT_EQ(fresh.formatBox()->currentText(), QLatin1String(c.item));
            EXPECT_EQ(fresh.form.TargetFileName, folder.path(QLatin1String(c.written)));
            // The file is removed before each round, so both conversions have to create it anew.
            // The second shows that the target name does not change after it was used.
            for (int round = 0; round < 2; ++round) {
                QFile::remove(folder.path(QLatin1String(c.written)));
                fresh.convert();
                QFile file(folder.path(QLatin1String(c.written)));
                ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.written << " hidden " << hidden;
                EXPECT_TRUE(file.read(c.magic.size()) == c.magic) << c.written;
            }
            // One completion from the earlier conversion and two from the rounds.
            EXPECT_EQ(fresh.completions(), 3) << c.written;
            // An empty name gives the folder itself. Once the earlier file is taken out, the
            // listing must hold exactly the expected name, which would expose a doubled extension
            // such as "oscillator.ksdb.ksdb".
            QStringList files = QDir(folder.path({})).entryList(QDir::Files);
            files.removeIf([](const QString& f) { return f.startsWith(QLatin1String("earlier")); });
            EXPECT_EQ(files, QStringList{QLatin1String(c.written)}) << " hidden " << hidden;
        }
    }
}

// Saving the table over the file it was read from replaced the source before a user could
// notice: the window refuses, as the command line does.
TEST_F(ConverterForm, TargetThatIsTheOpenedFileIsRefused)
{
    open(big, 2);
    // The dialog accepts the name; the refusal comes from the conversion. The last check reads the
    // source back to prove that not a line of it was touched.
    saveAs(big, 1);
    convert();
    EXPECT_EQ(errors(), 1);
    EXPECT_TRUE(runner.messages.back().text.contains(QStringLiteral("It is the file being read")));
    EXPECT_EQ(completions(), 0);
    EXPECT_EQ(linesOf(big), BigKsdb);
}

// A format chosen in the box after the dialog gives the name that format's extension.
TEST_F(ConverterForm, FormatChosenAfterTheDialogGetsItsOwnExtension)
{
    open(big, 2);
    saveAs(scratch.path(QStringLiteral("out")), 1);
    // Index 2 is CSV, while the dialog had settled on "out.ksdb". The new extension is appended
    // and not swapped in, giving "out.ksdb.csv", and the name without it must not be written.
    formatBox()->setCurrentIndex(2);
    convert();
    EXPECT_TRUE(scratch.exists(QStringLiteral("out.ksdb.csv")));
    EXPECT_FALSE(scratch.exists(QStringLiteral("out.ksdb")));
}

TEST_F(ConverterForm, CellGapsWriteFewerLines)
{
    const QString text = scratch.writeLines(QStringLiteral("gaps.txt"), {"t", "1", "", "3"});
    open(text, 3);
    saveAs(scratch.path(QStringLiteral("gaps")), 1);
    convert();
    // The row count stays 4 although only three cell lines follow, since the empty cell gets no
    // line of its own. The count therefore can't be worked out from the number of lines.
    EXPECT_EQ(linesOf(scratch.path(QStringLiteral("gaps.ksdb"))),
              (QStringList{"1", "4", "t", "1", "3"}));
}

TEST_F(ConverterForm, TypedFormatConvertsNothing)
{
    open(big, 2);
    saveAs(scratch.path(QStringLiteral("out")), 1);
    // The box is editable, so its text can differ from all of its items. Such a text ends the
    // conversion without a file and without a message, neither error nor completion.
    formatBox()->setEditText(QStringLiteral("ods"));
    convert();
    EXPECT_TRUE(runner.messages.isEmpty());
    EXPECT_FALSE(scratch.exists(QStringLiteral("out.ksdb")));
    EXPECT_TRUE(form.SaveDialog1.DefaultExt.isEmpty());
}

// A target that cannot be written: the error box with the system's reason,
// no completion, and the converter goes on working. Run without root, for
// whom no file is read-only.
TEST_F(ConverterForm, UnwritableTargetShowsErrorAndStaysUsable)
{
    // The lambda captures nothing and makes its folder, files and windows itself, under the same
    // rights as the conversions. It reports through the returned string, one line for each failed
    // case, and an empty string means that all passed.
    const std::string failure = test::inUnprivilegedChild([]() -> std::string {
        Scratch own;
        const QString source = own.writeLines(QStringLiteral("big.ksdb"), BigKsdb);
        // These folders take the very names that the targets come to: "folder" under filter 1 is
        // completed to "folder.ksdb", and "folder.xls" is typed in full.
        QDir(own.path({})).mkdir(QStringLiteral("folder.ksdb"));
        QDir(own.path({})).mkdir(QStringLiteral("folder.xls"));
        for (const char* name : {"old.ksdb", "old.xlsx", "old.xls"}) {
            const QString readOnly = own.writeLines(QString::fromLatin1(name), {"old"});
            // The permission is narrowed after the text is written, as the file could not be
            // filled otherwise. The text "old" later shows whether a failed conversion altered it.
            QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
        }
        struct Case
        {
            const char* what;
            QString target;
            int filter;
            const char* reason;
        } cases[] = {
            {"missing folder, ksdb", own.path(QStringLiteral("none/out")), 1,
             "No such file or directory"},
            {"missing folder, workbook", own.path(QStringLiteral("none/out.xlsx")), 2,
             "No such file or directory"},
            {"a folder's name, ksdb", own.path(QStringLiteral("folder")), 1, "Is a directory"},
            {"a folder's name, workbook", own.path(QStringLiteral("folder.xls")), 2,
             "Is a directory"},
            {"read-only file, ksdb", own.path(QStringLiteral("old")), 1, "Permission denied"},
            {"read-only file, xlsx", own.path(QStringLiteral("old.xlsx")), 2, "Permission denied"},
            {"read-only file, xls", own.path(QStringLiteral("old.xls")), 2, "Permission denied"},
        };
        std::string failures;
        for (const Case& c : cases) {
            Session fresh;
            fresh.open(source, 2);
            fresh.saveAs(c.target, c.filter);
            fresh.convert();
            // The reason is compared at the end of the message, so the wording before it is free.
            // The error count is tested first, which ensures that there is a last message to read.
            const bool shown = fresh.errors() == 1 &&
                               fresh.runner.messages.last().text.endsWith(QLatin1String(c.reason));
            if (!shown || fresh.completions() != 0 || !fresh.enabled("ConvertAction"))
                failures += std::string(c.what) + ": " +
                            fresh.runner.messages.last().text.toStdString() + "\n";
            // The same window then gets a writable target. Exactly one completion proves that the
            // failure left the table and the actions usable.
            fresh.saveAs(own.path(QStringLiteral("fine.xlsx")), 2);
            fresh.convert();
            if (fresh.completions() != 1)
                failures += std::string(c.what) + ": no second try\n";
        }
        for (const char* name : {"old.ksdb", "old.xlsx", "old.xls"})
            if (linesOf(own.path(QString::fromLatin1(name))) != QStringList{"old"})
                failures += std::string(name) + " changed\n";
        return failures;
    });
    EXPECT_EQ(failure, "");
}

// The format box is at least as wide as designed and shows every item whole.
TEST_F(ConverterForm, FormatBoxShowsEachItemWhole)
{
    // The window has to be shown and its events handled before the widths are read, as the layout
    // gives the box its final size only then.
    form.show();
    QCoreApplication::processEvents();
    QComboBox* box = formatBox();
    EXPECT_GE(box->width(), 67);
    QLineEdit* edit = box->lineEdit();
    ASSERT_NE(edit, nullptr);
    for (int item = 0; item < box->count(); ++item) {
        // The line edit keeps two pixels of margin on either side of its text.
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(box->itemText(item)) + 4, edit->width())
            << box->itemText(item).toStdString();
    }
}

TEST_F(ConverterForm, HideToolbarFlipsAndAboutRunsModally)
{
    QAction* hide = action("Hidetoolbar1");
    hide->trigger();
    EXPECT_TRUE(hide->isChecked());
    EXPECT_FALSE(form.toolbarVisible());
    hide->trigger();
    EXPECT_FALSE(hide->isChecked());
    EXPECT_TRUE(form.toolbarVisible());

    action("About1")->trigger();
    // A fatal check before the list is indexed. The address is compared, so the dialog that ran
    // must be the form's own About box and not another of the same type.
    ASSERT_EQ(runner.modals.size(), 1);
    EXPECT_EQ(runner.modals[0], &form.aboutBox());

    // Shown first, or the check after Exit would hold for a window that had never been visible.
    form.show();
    action("Exit1")->trigger();
    EXPECT_FALSE(form.isVisible());
}

TEST(ConverterAboutBox, LaidOutAsDesigned)
{
    TAboutBox box(aboutDesign());
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(box.size(), QSize(366, 175));
    EXPECT_EQ(box.palette().color(QPalette::Window), QColor(254, 213, 126));
    auto* product = box.findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->text(), QStringLiteral("\"KORVANT\"  Converter"));
    // Qt gives -1 here for a font sized in points, so this also requires the size to be set in
    // pixels.
    EXPECT_EQ(product->font().pixelSize(), 19);

    // The credits are listed from top to bottom, which is not the order of their numbers: Label7
    // stands between Label4 and Label5. All share the left edge at 150.
    const std::pair<const char*, int> credits[] = {{"Label2", 37},  {"Label3", 57},
                                                   {"Label4", 76},  {"Label7", 95},
                                                   {"Label5", 114}, {"Label6", 133}};
    for (const auto& [name, y] : credits) {
        auto* label = box.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->pos(), QPoint(150, y)) << name;
        EXPECT_FALSE(label->text().isEmpty()) << name;
    }
    auto* picture = box.findChild<QLabel*>(QStringLiteral("ProgramIcon"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->geometry(), QRect(8, 8, 128, 128));
    EXPECT_FALSE(picture->pixmap().isNull());

    auto* ok = box.findChild<QPushButton*>(QStringLiteral("OKButton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->geometry(), QRect(32, 142, 75, 25));
    EXPECT_TRUE(ok->isDefault());
    // The box is shown so that the click has something to close; the result and the visibility
    // together prove that OK accepts the dialog and hides it.
    box.show();
    ok->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());
}

} // namespace
} // namespace korvant::converter
