// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalysisTestSupport.h"
#include "analysis/About.h"
#include "analysis/Options.h"
#include "platform/core/FileName.h"
#include "tests/support/ByteNames.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace korvant {
namespace {

using test::MainCaption;

// A row copies the fixture's contents under another name, so the same bytes can be opened with
// different extensions. Where selectorItems is not 0 it equals the column count of the fixture: 3
// for three.ksdb, 2 for book.xlsx.
struct CommandLineCase
{
    const char* fixtureName;
    const char* fileName;
    int selectorItems;   // 0: nothing was loaded
    bool graphConstruct; // consGraph enabled
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandLineCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const CommandLineCase& c, std::ostream* os)
{
    *os << c.fileName;
}

class CommandLine : public testing::TestWithParam<CommandLineCase>
{
};

TEST_P(CommandLine, OpensByTheExactExtension)
{
    // QTemporaryDir gives each case a folder of its own, so the copies of different rows cannot
    // meet even where the names differ only in case, as data.KSDB and data.ksdb do.
    const CommandLineCase c = GetParam();
    QTemporaryDir dir;
    const QString path =
        test::copyAs(dir, QLatin1String(c.fixtureName), fileNameFromBytes(c.fileName));
    ScriptedDialogRunner runner;
    // The window title checked below is built from the first argument alone, so the second one
    // must leave no trace, neither in the caption nor as a message.
    TForm1 form(runner, {path, QStringLiteral("ignored-second-argument")});

    EXPECT_TRUE(runner.messages.isEmpty());
    // Both boxes are filled from the column titles. A count of 0 with no message is the expected
    // result for an extension the window does not accept: such a file is passed over silently.
    EXPECT_EQ(form.ui.ComboBox1->count(), c.selectorItems);
    EXPECT_EQ(form.ui.ComboBox9->count(), c.selectorItems);
    // This button follows the loaded data, unlike the buttons below. For data.Ksdb it stays
    // disabled while Button5, Button6 and Button9 are enabled.
    EXPECT_EQ(form.ui.consGraph->isEnabled(), c.graphConstruct);
    // Whatever the kind, an existing file names the window and arms the
    // phase and five-graph views and "Save project as".
    EXPECT_EQ(form.windowTitle(),
              MainCaption + QStringLiteral(" - ") + readableNames(fileNameFromBytes(c.fileName)));
    EXPECT_TRUE(form.ui.Button5->isEnabled());
    EXPECT_TRUE(form.ui.Button6->isEnabled());
    EXPECT_TRUE(form.ui.Button9->isEnabled());
    EXPECT_TRUE(form.ui.SaveProjectasAction->isEnabled());
    EXPECT_FALSE(form.ui.SaveProjectAction->isEnabled());
    EXPECT_TRUE(form.state.LogActive);
    // The dialogs then open beside the file that was opened.
    EXPECT_EQ(runner.recentFolder, c.selectorItems ? QFileInfo(path).absolutePath() : QString());
    test::removeFilesIn(dir.path());
}

INSTANTIATE_TEST_SUITE_P(Extensions, CommandLine,
                         testing::Values(CommandLineCase{"three.ksdb", "data.KSDB", 3, true},
                                         CommandLineCase{"three.ksdb", "data.ksdb", 3, true},
                                         CommandLineCase{"three.ksdb", "data.Ksdb", 0, false},
                                         CommandLineCase{"book.xlsx", "book.XLSX", 2, true},
                                         CommandLineCase{"book.xlsx", "book.XLSx", 0, false},
                                         CommandLineCase{"book.xlsx", "book.xlsm", 2, true},
                                         CommandLineCase{"book.xlsx", "book.XLTX", 2, true},
                                         CommandLineCase{"column.txt", "column.TXT", 1, true},
                                         CommandLineCase{"column.txt", "column.Txt", 0, false},
                                         CommandLineCase{"semicolons.csv", "data.csv", 2, true},
                                         CommandLineCase{"semicolons.csv", "data.TSV", 2, true},
                                         CommandLineCase{"three.ksdb", "no-extension", 0, false},
                                         // Names from a Latin-1 system were not found at all.
                                         CommandLineCase{"three.ksdb", "caf\xE9.ksdb", 3, true},
                                         CommandLineCase{"book.xlsx", "b\xF6k.xlsx", 2, true},
                                         CommandLineCase{"semicolons.csv", "d\xE9.csv", 2, true}),
                         [](const testing::TestParamInfo<CommandLineCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name and requires the names to be unique. Each other byte
                             // becomes one underscore: data.KSDB turns into data_KSDB, which still
                             // differs from data_ksdb. A new row must not collapse onto an
                             // existing name.
                             std::string name = info.param.fileName;
                             // The cast below matters for the Latin-1 rows: where char is signed,
                             // 0xE9 is negative, and std::isalnum is undefined for negative values
                             // other than EOF.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(CommandLineFile, MissingFileStartsAnEmptyWindowWithoutMessage)
{
    ScriptedDialogRunner runner;
    // A path from the command line that does not exist is dropped silently, whereas the same
    // failure through the Open dialog is reported with a message.
    TForm1 form(runner, {QStringLiteral("/no/such/folder/data.ksdb")});

    EXPECT_TRUE(runner.messages.isEmpty());
    EXPECT_FALSE(form.state.LogActive);
    EXPECT_EQ(form.windowTitle(), MainCaption);
    EXPECT_FALSE(form.ui.Button5->isEnabled());
    EXPECT_FALSE(form.ui.SaveProjectasAction->isEnabled());
}

TEST(CommandLineFile, BrokenDataBaseIsReportedAndEndsTheOpening)
{
    ScriptedDialogRunner runner;
    TForm1 form(runner, {test::fixture(QStringLiteral("broken.ksdb"))});

    // The later checks index messages[0], so the test has to stop here if the list is empty.
    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(runner.messages[0].text.contains(QStringLiteral("abc")));
    // LogActive is already set although the reading failed, so it does not tell whether a table is
    // loaded. The caption and the buttons do stay as in an empty window.
    EXPECT_TRUE(form.state.LogActive);
    EXPECT_EQ(form.windowTitle(), MainCaption);
    EXPECT_FALSE(form.ui.Button5->isEnabled());
    EXPECT_FALSE(form.ui.Button9->isEnabled());
    EXPECT_FALSE(form.ui.SaveProjectasAction->isEnabled());
    // The window stays usable: the data base can still be opened.
    EXPECT_TRUE(form.ui.OpenAction->isEnabled());
}

TEST(MainWindow, StartsOnTheGraphTabWithNothingToConstruct)
{
    ScriptedDialogRunner runner;
    TForm1 form(runner);

    EXPECT_EQ(form.ui.PageControl1->currentWidget(), form.ui.TabSheet2);
    // The list type is spelled out because the elements are pointers to different widget classes,
    // from which a braced list cannot deduce a common type. The actions below share one type and
    // need no such help.
    for (QWidget* w : std::initializer_list<QWidget*>{
             form.ui.consGraph, form.ui.Button5, form.ui.Button6, form.ui.Button9, form.ui.BClear,
             form.ui.Button1, form.ui.BStartStop, form.ui.CheckBox5})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QAction* a :
         {form.ui.ClearAction, form.ui.AbortAction, form.ui.SSAction, form.ui.UndoAction,
          form.ui.RedoAction, form.ui.SaveProjectAction, form.ui.SaveProjectasAction})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();

    // All five timers must be idle at the start, with their intervals already set. An interval of
    // 0 means that a QTimer, once started, fires as soon as the event loop has handled its pending
    // events.
    const std::pair<QTimer*, int> timers[] = {{form.Timer1, 0},
                                              {form.Timer2, 1000},
                                              {form.Timer3, 1},
                                              {form.Timer4, 1},
                                              {form.Timer5, 1}};
    for (const auto& [timer, interval] : timers) {
        EXPECT_FALSE(timer->isActive());
        EXPECT_EQ(timer->interval(), interval);
    }
    // The popup menu of the graph chart is the Edit menu's actions and more.
    EXPECT_EQ(form.PopupMenu1->actions(),
              (QList<QAction*>{form.ui.UndoAction, form.ui.RedoAction, form.ui.ClearAction,
                               form.ui.AbortAction, form.ui.SSAction}));
    // The chart must hold this very menu, not one with equal contents, since the pointers are
    // compared.
    EXPECT_EQ(form.ui.Chart1->popupMenu(), form.PopupMenu1);
    EXPECT_EQ(form.ui.Chart1->seriesCount(), 6);
    // With points joined in the order they were added, a curve may run back to a smaller x.
    // Sorting by x would connect its points differently.
    EXPECT_EQ(form.ui.Chart2->series(0).xOrder(), XOrder::AsAdded);
    EXPECT_EQ(form.ui.Chart3->series(0).xOrder(), XOrder::AsAdded);
}

TEST(MainWindow, ResizeLaysTheChartsOutByThePageSize)
{
    ScriptedDialogRunner runner;
    TForm1 form(runner);
    form.show();
    // The first layout must have run before the sizes are read, otherwise the difference taken
    // below would not be that of the shown window.
    QCoreApplication::processEvents();

    // The charts are placed by the page size, but only the form can be resized. The difference
    // between the two is constant, so adding it to 800x500 yields a page of exactly that size.
    const QSize extra = form.size() - form.pageSize();
    form.resize(QSize(800, 500) + extra);
    QCoreApplication::processEvents();
    // The expected rectangles hold for this page size only, so a window that could not take it
    // ends the test here instead of failing on each chart.
    ASSERT_EQ(form.pageSize(), QSize(800, 500));

    // The page is 800 pixels wide. Chart1 ends one pixel short of that, 139 + 660 = 799, while
    // Chart2 and Chart3 reach it, 139 + 661 = 800.
    EXPECT_EQ(form.ui.Chart1->geometry(), QRect(139, 0, 660, 500));
    EXPECT_EQ(form.ui.Chart2->geometry(), QRect(139, 0, 661, 500));
    EXPECT_EQ(form.ui.Chart3->geometry(), QRect(139, 0, 661, 500));
    // The tops advance by 101 for a height of 100, a fifth of the page height. The first chart
    // covers rows -1 to 98 and the second starts at 100, which leaves one free row between
    // neighbours.
    const int tops[] = {-1, 100, 201, 302, 403};
    Chart* small[] = {form.ui.Chart4, form.ui.Chart5, form.ui.Chart6, form.ui.Chart7,
                      form.ui.Chart8};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(small[i]->geometry(), QRect(138, tops[i], 662, 100)) << i;
}

TEST(MainWindow, OneActionFromMenuToolbarAndShortcut)
{
    ScriptedDialogRunner runner;
    TForm1 form(runner);
    form.show();
    form.activateWindow();
    // Qt delivers shortcuts only to the active window, so the key clicks below would do nothing if
    // the activation had failed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    ASSERT_TRUE(form.ui.File1->actions().contains(form.ui.OpenAction));
    // The check above shows only that Open is in the menu. Its place as the first entry is proved
    // by the three equal requests below.
    form.ui.File1->actions().first()->trigger();
    qobject_cast<QToolButton*>(form.ui.ToolBar1->widgetForAction(form.ui.OpenAction))->click();
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);

    // Three routes must give three requests: fewer means that a route is dead, more that one of
    // them fires the action twice.
    ASSERT_EQ(runner.fileRequests.size(), 3);
    for (const FileDialogRequest& request : runner.fileRequests) {
        EXPECT_EQ(request.title, QStringLiteral("Open"));
        // The string holds pairs of label and patterns parted by bars. The filter index counts
        // these pairs from 1, so 1 stands for spreadsheets, 2 for *.ksdb, 3 for *.txt and 4 for
        // CSV files.
        EXPECT_EQ(request.filter,
                  QStringLiteral("Spreadsheets|*.xls;*.xlsx;*.xlsm;*.xltx;*.xlsb;*.ods;*.ots|"
                                 "KORVANT system data base|*.ksdb|TXT|*.txt|CSV files "
                                 "(*.csv;*.tsv)|*.csv;*.tsv"));
    }
    // A disabled action answers no route: Undo's shortcut does nothing.
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(runner.fileRequests.size(), 3);
}

TEST(MainWindow, AboutAndOptionsAreShownModallyAndExitCloses)
{
    ScriptedDialogRunner runner;
    TForm1 form(runner);
    form.show();

    form.ui.AboutAction->trigger();
    form.ui.OptionsAction->trigger();
    // The runner records the dialogs in the order of the calls, which is how the entries below can
    // be matched to About first and Options second.
    ASSERT_EQ(runner.modals.size(), 2);
    EXPECT_EQ(runner.modals[0], form.AboutBox.get());
    EXPECT_EQ(runner.modals[1], form.Form4);
    EXPECT_EQ(form.AboutBox->size(), QSize(348, 181));
    EXPECT_EQ(form.Form4->size(), QSize(405, 219));

    // The form lives on the stack, so closing may hide it but must not delete it; the next line
    // still reads it.
    form.ui.ExitAction->trigger();
    EXPECT_FALSE(form.isVisible());
}

// Whatever font stands in for Tahoma, no caption may be cut off.
TEST(MainWindow, EveryCaptionFitsItsControl)
{
    ScriptedDialogRunner runner;
    TForm1 form(runner);
    for (QWidget* window :
         std::initializer_list<QWidget*>{&form, form.Form4, form.AboutBox.get()}) {
        // The search is recursive, so controls inside tabs and group boxes are measured too. A
        // widget of a kind not handled below keeps a need of 0 and passes.
        for (QWidget* w : window->findChildren<QWidget*>()) {
            const QString name = w->objectName();
            int needed = 0;
            // The text is measured in the control's own font, plus 6 pixels for the frame. A
            // mnemonic "&" would be counted as well, which makes the estimate wider, not narrower.
            if (auto* push = qobject_cast<QPushButton*>(w))
                needed = push->fontMetrics().horizontalAdvance(push->text()) + 6;
            else if (auto* check = qobject_cast<QCheckBox*>(w))
                needed = check->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                         check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) +
                         check->fontMetrics().horizontalAdvance(check->text());
            else if (auto* radio = qobject_cast<QRadioButton*>(w))
                needed = radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                         radio->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) +
                         radio->fontMetrics().horizontalAdvance(radio->text());
            else if (qobject_cast<QLabel*>(w))
                needed = w->sizeHint().width();
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                needed = group->fontMetrics().horizontalAdvance(group->title()) + 8;
            EXPECT_LE(needed, w->width()) << name.toStdString();
        }
    }
}

// Renders every tab at the designed size. The pictures land beside the
// test program for a look; the test checks each one holds a drawn window.
// The visible controls of a window that are cut off by their parent or
// overlap a visible sibling, as "name: what" lines.
QStringList layoutFaults(const QWidget& window)
{
    QStringList faults;
    const auto children = window.findChildren<QWidget*>();
    for (const QWidget* child : children) {
        // Visibility is taken relative to the given window, so hidden ancestors above it do not
        // matter. Unnamed widgets and those named "qt_" are internals that Qt creates inside its
        // own controls, and they may overlap freely.
        if (!child->isVisibleTo(&window) || child->isWindow() || child->objectName().isEmpty() ||
            child->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        const QWidget* parent = child->parentWidget();
        // A control wholly outside its parent is hidden by design (the speed
        // controls below an "Animate:" box that is not ticked); one partly
        // outside is cut off. One pixel is the designed overlap of the charts.
        const QRect visible = parent->rect().intersected(child->geometry());
        if (!visible.isEmpty() &&
            !parent->rect().adjusted(-1, -1, 1, 1).contains(child->geometry()))
            faults.append(QStringLiteral("%1 (%2,%3 %4x%5): cut off by %6 (%7x%8)")
                              .arg(child->objectName())
                              .arg(child->x())
                              .arg(child->y())
                              .arg(child->width())
                              .arg(child->height())
                              .arg(parent->objectName())
                              .arg(parent->width())
                              .arg(parent->height()));
        for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Comparing the addresses keeps one of the two orders, so an overlapping pair is
            // reported once; which name comes first can vary from run to run. Controls that merely
            // touch do not intersect.
            if (sibling != child && sibling < child && sibling->isVisibleTo(&window) &&
                !sibling->objectName().isEmpty() &&
                !sibling->objectName().startsWith(QStringLiteral("qt_")) &&
                sibling->geometry().intersects(child->geometry()))
                faults.append(child->objectName() + QStringLiteral(": overlaps ") +
                              sibling->objectName());
        }
    }
    return faults;
}

// Guards against a tab whose controls are cut off or overlap, or a chart whose
// legend leaves the plot no room: what a user would see at the designed size.
TEST(MainWindow, RendersEveryTabAtTheDesignedSize)
{
    ScriptedDialogRunner runner;
    TForm1 form(runner, {test::fixture(QStringLiteral("three.ksdb"))});
    form.show();
    QCoreApplication::processEvents();

    for (int tab = 0; tab < form.ui.PageControl1->count(); ++tab) {
        // Only the current page is laid out and shown, so each tab is selected and its events
        // handled before anything on it is measured.
        form.ui.PageControl1->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        QWidget* page = form.ui.PageControl1->widget(tab);
        const QStringList faults = layoutFaults(*page);
        EXPECT_TRUE(faults.isEmpty())
            << "tab " << tab + 1 << ": " << faults.join(QStringLiteral("; ")).toStdString();
        for (Chart* chart : page->findChildren<Chart*>()) {
            if (!chart->isVisibleTo(&form))
                continue;
            // The division is by whole numbers: a chart 661 pixels wide needs a plot at least 330
            // wide. The rest is left for axes, titles and legend.
            const QRect plot = chart->plotArea();
            EXPECT_GE(plot.width(), chart->width() / 2) << chart->objectName().toStdString();
            EXPECT_GE(plot.height(), chart->height() / 2) << chart->objectName().toStdString();
        }
    }
    // Ticking "Animate:" grows the group to show the speed and progress bars whole.
    form.ui.PageControl1->setCurrentIndex(1);
    form.ui.CheckBox1->setChecked(true);
    QCoreApplication::processEvents();
    const QStringList animated = layoutFaults(*form.ui.PageControl1->widget(1));
    EXPECT_TRUE(animated.isEmpty()) << animated.join(QStringLiteral("; ")).toStdString();
    // layoutFaults passes over a control that lies wholly outside its parent, so bars still hidden
    // below the group would not be reported. These two checks close that gap.
    EXPECT_TRUE(form.ui.GroupBox2->rect().contains(form.ui.TrackBar1->geometry()));
    EXPECT_TRUE(form.ui.GroupBox2->rect().contains(form.ui.ProgressBar1->geometry()));

    for (QDialog* dialog :
         {static_cast<QDialog*>(form.Form4), static_cast<QDialog*>(form.AboutBox.get())}) {
        // The dialogs are shown without being run modally, so control returns at once and the
        // layout can be measured.
        dialog->show();
        QCoreApplication::processEvents();
        const QStringList faults = layoutFaults(*dialog);
        EXPECT_TRUE(faults.isEmpty()) << dialog->objectName().toStdString() << ": "
                                      << faults.join(QStringLiteral("; ")).toStdString();
        dialog->hide();
    }
}

} // namespace
} // namespace korvant
