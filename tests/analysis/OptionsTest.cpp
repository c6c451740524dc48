// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionsTestSupport.h"

#include "analysis/ResourceDir.h"

#include <QDir>
#include <QLabel>

#include <functional>

namespace korvant {
namespace {

using test::OptionsTest;
using test::StoredValues;
using test::withValues;

// Checks how stored settings, the options dialog and the main window follow one another, through
// real windows and a settings file in a temporary folder. A typical test writes the file with
// store, builds and shows a window with start, looks at the charts, toolbar and dialog, then
// closes the window and reads the file back through a new SettingsStore or a second start. Each
// start replaces form, so references into the previous window are dead afterwards. The runner
// outlives the windows and its messages pile up, so a test clears them before a further start
// whose errors it checks.
int graphWidth(TForm1& form)
{
    // All six series share one width, or the test fails on the first that differs.
    const int width = form.ui.Chart1->series(0).lineWidth();
    for (int slot = 1; slot < 6; ++slot)
        EXPECT_EQ(form.ui.Chart1->series(slot).lineWidth(), width) << slot;
    // EXPECT_EQ does not leave the function, so after a mismatch the caller still gets the width
    // of series 0.
    return width;
}

// Without the key (no shipped defaults, or a file that lost it) the language
// waits for the first close, which writes the key whole, and the dialog says so.
TEST_F(OptionsTest, WithoutTheKeyTheLanguageWaitsAndTheFirstCloseWritesTheKey)
{
    // The second case lacks the closing bracket of the key line, so its HT value belongs to no
    // key. The third holds zero bytes, so its length of 16 is passed explicitly; otherwise the
    // array would end at the first zero.
    const std::pair<const char*, QByteArray> cases[] = {
        {"no file", {}},
        {"a key header lost", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SoftWare\\Korvant System\r\n"
                              "\"HT\"=dword:00000001\r\n"},
        {"not a settings file", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // The close at the end of the previous round wrote a file here, which would give this
        // round a key.
        QFile::remove(settingsPath());
        if (!bytes.isEmpty())
            writeFile(settingsPath(), bytes);
        runner.messages.clear();
        TForm1& window = start();
        // An error is expected exactly when there was a file: a missing one is passed over
        // silently, an unreadable one is reported.
        EXPECT_EQ(errors().isEmpty(), bytes.isEmpty()) << errors().join(u'\n').toStdString();
        EXPECT_FALSE(options().ui.RadioButton3->isEnabled());
        EXPECT_FALSE(options().ui.RadioButton4->isEnabled());
        EXPECT_FALSE(options().ui.LanguageNote->isHidden());
        EXPECT_TRUE(options().ui.LanguageNote->text().contains(QStringLiteral("after a restart")));
        // Whole, inside the dialog.
        const QLabel* note = options().ui.LanguageNote;
        // The label must be at least as tall as its wrapped text needs at its present width, and
        // the next check keeps its lower edge within the dialog.
        EXPECT_GE(note->height(), note->heightForWidth(note->width()));
        EXPECT_LE(note->geometry().bottom(), options().height());
        EXPECT_EQ(window.state.CurrentLanguage, QString());
        // Graph3D is off by default, so one click makes the file differ from the defaults and
        // shows that the close stores the dialog's state, not a fixed set.
        options().ui.CheckBox1->click();
        closeWindow();

        const SettingsStore written(settingsPath());
        EXPECT_EQ(written.problem(), QString());
        EXPECT_TRUE(written.readBool(TForm4::SettingsKey, u"Graph3D"));
        EXPECT_EQ(storedLanguage(), QStringLiteral("Eng"));

        // The second start reads what the close has just written, so the language buttons are
        // enabled, the note is gone and the 3-D view comes back.
        runner.messages.clear();
        start();
        EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
        EXPECT_TRUE(options().ui.RadioButton4->isEnabled());
        EXPECT_TRUE(options().ui.LanguageNote->isHidden());
        EXPECT_TRUE(form->ui.Chart1->isView3D());
        closeWindow();
    }
}

// The key line is there but holds no values, which is a different state from having no key: it is
// reported as an error.
TEST_F(OptionsTest, AnEmptyKeyReportsTheMissingToolbarValueOnceAndTheCloseRepairsIt)
{
    store({});
    start();
    // All eleven display values are missing, yet comparing the whole list allows only one message,
    // the one for HT.
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Failed to get data for 'HT'")});
    EXPECT_FALSE(options().ui.RadioButton3->isEnabled());
    closeWindow();

    const SettingsStore repaired(settingsPath());
    // The expected flag comes from the last digit of the stored text: "dword:00000001" gives true,
    // "dword:00000000" false.
    for (const auto& [name, value] : test::defaultValues())
        EXPECT_EQ(repaired.readBool(TForm4::SettingsKey, QString::fromLatin1(name)),
                  QByteArray(value).endsWith('1'))
            << name;
    // A key without a language gets the one the window shows.
    EXPECT_EQ(storedLanguage(), QStringLiteral("Eng"));

    runner.messages.clear();
    start();
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
    EXPECT_TRUE(options().ui.RadioButton3->isEnabled());
}

// Each case changes a few values from the defaults and checks both the main window and, where it
// matters, the dialog's controls.
TEST_F(OptionsTest, StoredValuesTakeEffectAtStart)
{
    struct Case
    {
        const char* name;
        StoredValues values;
        // Takes the window and dialog as arguments because each case gets a new pair from start.
        std::function<void(TForm1&, TForm4&)> check;
    };
    const Case cases[] = {
        {"3-D view",
         {{"Graph3D", "dword:00000001"}},
         [](TForm1& f, TForm4& o) {
             // The chart and the check box are checked separately, as the dialog has to show the
             // stored state as well as apply it.
             EXPECT_TRUE(f.ui.Chart1->isView3D());
             EXPECT_TRUE(o.ui.CheckBox1->isChecked());
             const Chart3DOptions view = f.ui.Chart1->view3DOptions();
             EXPECT_FALSE(view.orthogonal);
             EXPECT_EQ(view.perspective, 0);
             EXPECT_EQ(view.verticalOffset, 14);
             EXPECT_FALSE(view.walls);
         }},
        {"legends",
         {{"GraphLegend", "dword:00000000"},
          {"PPLegend", "dword:00000001"},
          {"PPPLegend", "dword:00000001"}},
         [](TForm1& f, TForm4&) {
             // All three values are the opposite of their defaults, so none of these checks can
             // pass on an unread value.
             EXPECT_FALSE(f.ui.Chart1->isLegendVisible());
             EXPECT_TRUE(f.ui.Chart2->isLegendVisible());
             EXPECT_TRUE(f.ui.Chart3->isLegendVisible());
         }},
        {"toolbar hidden",
         {{"HT", "dword:00000001"}},
         [](TForm1& f, TForm4&) { EXPECT_FALSE(f.ui.ToolBar1->isVisible()); }},
        {"thin and fat both off",
         {{"GraphLineTypeThin", "dword:00000000"}, {"GraphLineTypeFat", "dword:00000000"}},
         [](TForm1& f, TForm4& o) {
             // Neither button is checked, but the lines are still drawn at width 1, the same as
             // thin.
             EXPECT_FALSE(o.ui.RadioButton1->isChecked());
             EXPECT_FALSE(o.ui.RadioButton2->isChecked());
             EXPECT_EQ(graphWidth(f), 1);
         }},
        {"thin and fat both on",
         {{"GraphLineTypeThin", "dword:00000001"}, {"GraphLineTypeFat", "dword:00000001"}},
         [](TForm1& f, TForm4& o) {
             // Fat wins when both are stored as on.
             EXPECT_FALSE(o.ui.RadioButton1->isChecked());
             EXPECT_TRUE(o.ui.RadioButton2->isChecked());
             EXPECT_EQ(graphWidth(f), 2);
         }},
        {"phase charts fat",
         {{"PPLineTypeThin", "dword:00000000"},
          {"PPLineTypeFat", "dword:00000001"},
          {"PPPLineTypeThin", "dword:00000000"},
          {"PPPLineTypeFat", "dword:00000001"}},
         [](TForm1& f, TForm4& o) {
             EXPECT_EQ(f.ui.Chart2->series(0).lineWidth(), 2);
             EXPECT_EQ(f.ui.Chart3->series(0).lineWidth(), 2);
             EXPECT_TRUE(o.ui.RadioButton6->isChecked());
             EXPECT_TRUE(o.ui.RadioButton8->isChecked());
             // The graph's own pair was left at its default, so it stays thin while both phase
             // charts turn fat.
             EXPECT_EQ(graphWidth(f), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from the full defaults and overwrites the file, so nothing
        // carries over from the case before.
        store(withValues(c.values));
        runner.messages.clear();
        TForm1& window = start();
        // These files hold no Languages value, so this also shows that a missing language is not
        // reported as an error.
        EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
        c.check(window, options());
    }
}

// With both values off the first window draws thin lines, but closing it without touching a
// control stores thin as 0 and fat as 1. The next start therefore draws at width 2.
TEST_F(OptionsTest, APairStoredAsNeitherIsStoredAsFatAndReadBackSo)
{
    store(withValues(
        {{"GraphLineTypeThin", "dword:00000000"}, {"GraphLineTypeFat", "dword:00000000"}}));
    start();
    closeWindow();
    const SettingsStore stored(settingsPath());
    EXPECT_FALSE(stored.readBool(TForm4::SettingsKey, u"GraphLineTypeThin"));
    EXPECT_TRUE(stored.readBool(TForm4::SettingsKey, u"GraphLineTypeFat"));
    TForm1& window = start();
    EXPECT_TRUE(options().ui.RadioButton2->isChecked());
    EXPECT_EQ(graphWidth(window), 2);
}

// The reading stops at a value of another type: what came before is applied,
// the rest keeps its defaults, and the stored Russian is not applied.
TEST_F(OptionsTest, AWrongTypeStopsTheReadingThereAndTheCloseRepairsTheKey)
{
    // withValues replaces known names in place and appends Languages, which is not among the
    // defaults. Graph3D is written as a string instead of a dword, with HT and GraphLegend before
    // it and PPLegend after it.
    store(withValues({{"Languages", "\"Rus\""},
                      {"HT", "dword:00000001"},
                      {"GraphLegend", "dword:00000000"},
                      {"Graph3D", "\"1\""},
                      {"PPLegend", "dword:00000001"}}));
    TForm1& window = start();
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Invalid data type for 'Graph3D'")});
    EXPECT_FALSE(window.ui.ToolBar1->isVisible());
    EXPECT_FALSE(window.ui.Chart1->isLegendVisible());
    EXPECT_FALSE(window.ui.Chart1->isView3D());
    // PPLegend is stored as on, but it comes after the bad value and so keeps its default, hidden.
    EXPECT_FALSE(window.ui.Chart2->isLegendVisible());
    // The stored language is remembered even though the button caption stays English. The close
    // then writes Rus back, so the user's choice is not lost.
    EXPECT_EQ(window.state.CurrentLanguage, QStringLiteral("Rus"));
    EXPECT_EQ(window.ui.consGraph->text(), QStringLiteral("Construct"));

    closeWindow();
    const SettingsStore repaired(settingsPath());
    // The string is replaced by the off state that the window was showing.
    EXPECT_FALSE(repaired.readBool(TForm4::SettingsKey, u"Graph3D"));
    EXPECT_TRUE(repaired.readBool(TForm4::SettingsKey, u"HT"));
    EXPECT_EQ(storedLanguage(), QStringLiteral("Rus"));
}

// The file mixes good lines with damaged ones, and the good ones still count.
TEST_F(OptionsTest, ADamagedFileIsReportedUsedAsFarAsValidAndWrittenAnew)
{
    // The empty text makes store leave out the good PPLegend line. The extra text then adds one
    // whose dword has no digits, followed by a line of garbage.
    store(withValues({{"Languages", "\"Eng\""}, {"PPLegend", ""}}),
          "\"PPLegend\"=dword:\r\n garbage \x01\xfe\r\n");
    // The damaged PPLegend line is dropped: its value is missing.
    TForm1& window = start();
    // Stops the test here on a wrong count, because the next lines index into the list.
    ASSERT_EQ(errors().size(), 2);
    EXPECT_TRUE(errors()[0].contains(QStringLiteral("is damaged"))) << errors()[0].toStdString();
    // The message spells the name with a small l, unlike the stored PPLegend, and the comparison
    // is exact.
    EXPECT_EQ(errors()[1], QStringLiteral("Failed to get data for 'PPlegend'"));
    EXPECT_EQ(window.state.CurrentLanguage, QStringLiteral("Eng"));
    closeWindow();
    const SettingsStore rewritten(settingsPath());
    EXPECT_EQ(rewritten.problem(), QString());
    EXPECT_FALSE(rewritten.readBool(TForm4::SettingsKey, u"PPLegend"));
    EXPECT_EQ(storedLanguage(), QStringLiteral("Eng"));
}

TEST_F(OptionsTest, AFirstStartCopiesTheShippedDefaultsAndReadsThemSilently)
{
    // Built by hand because start would set a default file that does not exist and show the window
    // at once. The paths must be in place before show, which is when the settings are read.
    form = std::make_unique<TForm1>(runner);
    const QString shipped = QDir(resourceDir(QStringLiteral("Settings")))
                                .filePath(QStringLiteral("default-settings.reg"));
    ASSERT_TRUE(QFile::exists(shipped)) << shipped.toStdString();
    // The user's file lies in folders that do not exist yet, so the copy has to create them too.
    options().settingsFiles = {dir.filePath(QStringLiteral("config/korvant/settings.reg")),
                               shipped};
    form->show();
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
    // The copy must match byte for byte, not just hold the same values.
    EXPECT_EQ(readFile(options().settingsFiles.user), readFile(shipped));
    EXPECT_EQ(form->state.CurrentLanguage, QStringLiteral("Eng"));
    EXPECT_TRUE(options().ui.RadioButton4->isEnabled());
    EXPECT_TRUE(form->ui.ToolBar1->isVisible());
    EXPECT_TRUE(form->ui.Chart1->isLegendVisible());
}

// Clicks the controls one after another in a single window and checks each effect right after its
// click, without a close or restart between.
TEST_F(OptionsTest, EveryControlActsOnTheMainWindowAtOnce)
{
    store(withValues({{"Languages", "\"Eng\""}}));
    TForm1& w = start();
    Ui::TForm4& o = options().ui;
    // The order matters. Every pair starts thin, so fat is clicked first and thin second; the
    // other way round, the thin click would change nothing and its check would prove nothing.
    const std::tuple<const char*, QAbstractButton*, std::function<bool()>> cases[] = {
        {"3D", o.CheckBox1, [&] { return w.ui.Chart1->isView3D(); }},
        {"legend hidden", o.CheckBox2, [&] { return !w.ui.Chart1->isLegendVisible(); }},
        {"phase legend", o.CheckBox4, [&] { return w.ui.Chart2->isLegendVisible(); }},
        {"pseudo-phase legend", o.CheckBox5, [&] { return w.ui.Chart3->isLegendVisible(); }},
        {"graph fat", o.RadioButton2, [&] { return graphWidth(w) == 2; }},
        {"graph thin", o.RadioButton1, [&] { return graphWidth(w) == 1; }},
        {"phase fat", o.RadioButton6, [&] { return w.ui.Chart2->series(0).lineWidth() == 2; }},
        {"phase thin", o.RadioButton5, [&] { return w.ui.Chart2->series(0).lineWidth() == 1; }},
        {"pseudo fat", o.RadioButton8, [&] { return w.ui.Chart3->series(0).lineWidth() == 2; }},
        {"pseudo thin", o.RadioButton7, [&] { return w.ui.Chart3->series(0).lineWidth() == 1; }},
    };
    for (const auto& [name, control, effect] : cases) {
        control->click();
        EXPECT_TRUE(effect()) << name;
    }
    // Changed and changed back within one run: the close stores the defaults.
    for (QAbstractButton* box : {o.CheckBox1, o.CheckBox2, o.CheckBox4, o.CheckBox5})
        box->click();
    closeWindow();
    const SettingsStore stored(settingsPath());
    // Only the three legend values and Graph3D are compared, as these belong to the four boxes
    // clicked twice.
    for (const auto& [name, value] : test::defaultValues())
        if (QByteArray(name).contains("Legend") || QByteArray(name) == "Graph3D") {
            EXPECT_EQ(stored.readBool(TForm4::SettingsKey, QString::fromLatin1(name)),
                      QByteArray(value).endsWith('1'))
                << name;
        }
}

// The layout has to be up to date as soon as the click returns, since no events are processed
// before the heights are read.
TEST_F(OptionsTest, HidingTheToolbarGivesTheChartsItsRoomAtOnce)
{
    store(withValues({{"Languages", "\"Eng\""}}));
    TForm1& window = start();
    const int shown = window.ui.Chart1->height();
    options().ui.CheckBox3->click();
    EXPECT_FALSE(window.ui.ToolBar1->isVisible());
    EXPECT_GE(window.ui.Chart1->height(), shown + 30);
    // Only the height of Chart1 was measured beforehand, so Chart2 is held to that same figure.
    EXPECT_GE(window.ui.Chart2->height(), shown + 30);
    options().ui.CheckBox3->click();
    EXPECT_TRUE(window.ui.ToolBar1->isVisible());
    // Showing the toolbar again must restore the exact height, so that repeated toggling does not
    // make the charts drift.
    EXPECT_EQ(window.ui.Chart1->height(), shown);
}

} // namespace
} // namespace korvant
