// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionsTestSupport.h"

#include "analysis/About.h"
#include "analysis/LanguageFile.h"
#include "analysis/ResourceDir.h"
#include "platform/core/TextLineFile.h"
#include "platform/core/Windows1251.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace korvant {
namespace {

using test::OptionsTest;
using test::withValues;

// Every text a language line lands on, its copies included.
struct Target
{
    int line;
    // Printed when a check fails, but also read by shownAs(), which picks the texts without "&" by
    // this name. Renaming a row can therefore change what is expected of it.
    const char* name;
    // Rows marked true are skipped by expectLines() when it compares a window that has read no
    // file, since their designed text is not the English line.
    bool designedOtherwise; // a hint or title designed without "&", two "Animate" boxes
    // Reads the text from the form when called, not when the table is built, so the same row
    // serves before and after a language switch.
    std::function<QString(TForm1&)> text;
};

// A tab's caption belongs to the tab widget and not to the page, so the page's index has to be
// found first. A page that is not in PageControl1 gives index -1 and so an empty text, which shows
// up as a mismatch.
QString tab(TForm1& f, QWidget* page)
{
    return f.ui.PageControl1->tabText(f.ui.PageControl1->indexOf(page));
}

// The table that the caption checks walk through, sorted by line, with at least one row for each
// line from 0 to 50. A caption that is newly translated needs a row here, or no test will notice
// when it stays in the old language.
std::vector<Target> targets()
{
    using F = TForm1&;
    // The return types are written out because a lambda would otherwise return the ui structure by
    // value instead of a reference to the live one. The rows capture these helpers by value, so
    // they stay valid after targets() has returned.
    const auto o = [](F f) -> Ui::TForm4& { return f.Form4->ui; };
    const auto a = [](F f) -> Ui::TAboutBox& { return f.AboutBox->ui; };
    return {
        {0, "GroupBox3", false, [](F f) { return f.ui.GroupBox3->title(); }},
        {1, "SaveProjectasAction hint", true,
         [](F f) { return f.ui.SaveProjectasAction->toolTip(); }},
        {1, "SaveProjectasAction", false, [](F f) { return f.ui.SaveProjectasAction->text(); }},
        {1, "SaveDialog2", false, [](F f) { return f.SaveDialog2.Title; }},
        {2, "SaveProjectAction hint", true, [](F f) { return f.ui.SaveProjectAction->toolTip(); }},
        {2, "SaveProjectAction", false, [](F f) { return f.ui.SaveProjectAction->text(); }},
        {3, "CheckBox2", false, [](F f) { return f.ui.CheckBox2->text(); }},
        {3, "CheckBox1", false, [](F f) { return f.ui.CheckBox1->text(); }},
        {3, "CheckBox3", true, [](F f) { return f.ui.CheckBox3->text(); }},
        {3, "Label18", true, [](F f) { return f.ui.Label18->text(); }},
        {4, "consGraph", false, [](F f) { return f.ui.consGraph->text(); }},
        {4, "Button9", false, [](F f) { return f.ui.Button9->text(); }},
        {4, "Button5", false, [](F f) { return f.ui.Button5->text(); }},
        {4, "Button6", false, [](F f) { return f.ui.Button6->text(); }},
        {5, "GroupBox5", false, [](F f) { return f.ui.GroupBox5->title(); }},
        {5, "GroupBox6", false, [](F f) { return f.ui.GroupBox6->title(); }},
        {5, "GroupBox7", false, [](F f) { return f.ui.GroupBox7->title(); }},
        {5, "GroupBox8", false, [](F f) { return f.ui.GroupBox8->title(); }},
        {6, "Button4", false, [](F f) { return f.ui.Button4->text(); }},
        {6, "Button11", false, [](F f) { return f.ui.Button11->text(); }},
        {6, "Button7", false, [](F f) { return f.ui.Button7->text(); }},
        {6, "AbortAction", false, [](F f) { return f.ui.AbortAction->text(); }},
        {7, "Button3", false, [](F f) { return f.ui.Button3->text(); }},
        {7, "Button10", false, [](F f) { return f.ui.Button10->text(); }},
        {7, "Button8", false, [](F f) { return f.ui.Button8->text(); }},
        {7, "SSAction", false, [](F f) { return f.ui.SSAction->text(); }},
        {8, "File1", false, [](F f) { return f.ui.File1->title(); }},
        {9, "Servise1", false, [](F f) { return f.ui.Servise1->title(); }},
        {10, "Help2", false, [](F f) { return f.ui.Help2->title(); }},
        {10, "HelpAction hint", true, [](F f) { return f.ui.HelpAction->toolTip(); }},
        {11, "Open1", false, [](F f) { return f.ui.OpenAction->text(); }},
        {11, "OpenAction hint", true, [](F f) { return f.ui.OpenAction->toolTip(); }},
        {12, "Save1", false, [](F f) { return f.ui.Save1->text(); }},
        {12, "SaveToBitmapAction hint", true,
         [](F f) { return f.ui.SaveToBitmapAction->toolTip(); }},
        {13, "RadioButton1", false, [](F f) { return f.ui.RadioButton1->text(); }},
        {13, "RadioButton9", false, [](F f) { return f.ui.RadioButton9->text(); }},
        {13, "RadioButton4", false, [](F f) { return f.ui.RadioButton4->text(); }},
        {13, "RadioButton6", false, [](F f) { return f.ui.RadioButton6->text(); }},
        {14, "TabSheet5", false, [](F f) { return tab(f, f.ui.TabSheet5); }},
        {15, "RadioButton2", false, [](F f) { return f.ui.RadioButton2->text(); }},
        {15, "RadioButton10", false, [](F f) { return f.ui.RadioButton10->text(); }},
        {15, "RadioButton5", false, [](F f) { return f.ui.RadioButton5->text(); }},
        {15, "RadioButton7", false, [](F f) { return f.ui.RadioButton7->text(); }},
        {16, "RadioButton3", false, [](F f) { return f.ui.RadioButton3->text(); }},
        {16, "RadioButton8", false, [](F f) { return f.ui.RadioButton8->text(); }},
        {17, "Label3", false, [](F f) { return f.ui.Label3->text(); }},
        {17, "Label17", false, [](F f) { return f.ui.Label17->text(); }},
        {17, "Label8", false, [](F f) { return f.ui.Label8->text(); }},
        {18, "Print1", false, [](F f) { return f.ui.PrintAction->text(); }},
        {18, "PrintAction hint", true, [](F f) { return f.ui.PrintAction->toolTip(); }},
        {19, "Exit1", false, [](F f) { return f.ui.ExitAction->text(); }},
        {19, "ExitAction hint", true, [](F f) { return f.ui.ExitAction->toolTip(); }},
        {20, "Options1", false, [](F f) { return f.ui.OptionsAction->text(); }},
        {20, "Form4", false, [](F f) { return f.Form4->windowTitle(); }},
        {20, "OptionsAction hint", true, [](F f) { return f.ui.OptionsAction->toolTip(); }},
        {21, "Help1", false, [](F f) { return f.ui.AboutAction->text(); }},
        {21, "AboutAction hint", true, [](F f) { return f.ui.AboutAction->toolTip(); }},
        {21, "AboutBox", true, [](F f) { return f.AboutBox->windowTitle(); }},
        {22, "TabSheet1", false, [](F f) { return tab(f, f.ui.TabSheet1); }},
        {23, "TabSheet2", false, [](F f) { return tab(f, f.ui.TabSheet2); }},
        {23, "Form4.GroupBox4", false, [o](F f) { return o(f).GroupBox4->title(); }},
        {24, "TabSheet3", false, [](F f) { return tab(f, f.ui.TabSheet3); }},
        {24, "Form4.GroupBox5", false, [o](F f) { return o(f).GroupBox5->title(); }},
        {25, "ClearAction", false, [](F f) { return f.ui.ClearAction->text(); }},
        {26, "CheckBox5", false, [](F f) { return f.ui.CheckBox5->text(); }},
        {27, "OpenDialog1", false, [](F f) { return f.OpenDialog1.Title; }},
        {28, "SaveDialog1", false, [](F f) { return f.SaveDialog1.Title; }},
        {29, "OpenDialog2", false, [](F f) { return f.OpenDialog2.Title; }},
        {29, "OpenProjectAction", false, [](F f) { return f.ui.OpenProjectAction->text(); }},
        {29, "OpenProjectAction hint", true, [](F f) { return f.ui.OpenProjectAction->toolTip(); }},
        {30, "TabSheet4", false, [](F f) { return tab(f, f.ui.TabSheet4); }},
        {30, "Form4.GroupBox10", false, [o](F f) { return o(f).GroupBox10->title(); }},
        {31, "Edit7", false, [](F f) { return f.ui.Edit7->title(); }},
        {32, "UndoAction", false, [](F f) { return f.ui.UndoAction->text(); }},
        {33, "RedoAction", false, [](F f) { return f.ui.RedoAction->text(); }},
        {34, "About Label5", false, [a](F f) { return a(f).Label5->text(); }},
        {35, "About Lab10", false, [a](F f) { return a(f).Lab10->text(); }},
        {36, "About Label2", false, [a](F f) { return a(f).Label2->text(); }},
        {37, "About Label1", false, [a](F f) { return a(f).Label1->text(); }},
        {38, "About Label3", false, [a](F f) { return a(f).Label3->text(); }},
        {39, "About Label4", false, [a](F f) { return a(f).Label4->text(); }},
        {40, "Form4.GroupBox8", false, [o](F f) { return o(f).GroupBox8->title(); }},
        {41, "Form4.GroupBox7", false, [o](F f) { return o(f).GroupBox7->title(); }},
        {42, "Form4.CheckBox3", false, [o](F f) { return o(f).CheckBox3->text(); }},
        {43, "Form4.GroupBox6", false, [o](F f) { return o(f).GroupBox6->title(); }},
        {43, "Form4.GroupBox2", false, [o](F f) { return o(f).GroupBox2->title(); }},
        {43, "Form4.GroupBox11", false, [o](F f) { return o(f).GroupBox11->title(); }},
        {44, "Form4.RadioButton5", false, [o](F f) { return o(f).RadioButton5->text(); }},
        {44, "Form4.RadioButton1", false, [o](F f) { return o(f).RadioButton1->text(); }},
        {44, "Form4.RadioButton7", false, [o](F f) { return o(f).RadioButton7->text(); }},
        {45, "Form4.RadioButton6", false, [o](F f) { return o(f).RadioButton6->text(); }},
        {45, "Form4.RadioButton2", false, [o](F f) { return o(f).RadioButton2->text(); }},
        {45, "Form4.RadioButton8", false, [o](F f) { return o(f).RadioButton8->text(); }},
        {46, "Form4.GroupBox1", false, [o](F f) { return o(f).GroupBox1->title(); }},
        {46, "Form4.GroupBox9", false, [o](F f) { return o(f).GroupBox9->title(); }},
        {46, "Form4.GroupBox12", false, [o](F f) { return o(f).GroupBox12->title(); }},
        {47, "Form4.CheckBox2", false, [o](F f) { return o(f).CheckBox2->text(); }},
        {47, "Form4.CheckBox4", false, [o](F f) { return o(f).CheckBox4->text(); }},
        {47, "Form4.CheckBox5", false, [o](F f) { return o(f).CheckBox5->text(); }},
        {48, "Form4.GroupBox3", false, [o](F f) { return o(f).GroupBox3->title(); }},
        {49, "Form4.RadioButton3", false, [o](F f) { return o(f).RadioButton3->text(); }},
        {50, "Form4.RadioButton4", false, [o](F f) { return o(f).RadioButton4->text(); }},
    };
}

// Reads from the program's resource folder, not from the folder a test makes for itself. The
// result serves both as the expected texts and as the raw material for altered files; lan is the
// bare file name, so "Rus" reads Rus.ln.
QStringList shippedLines(const QString& lan)
{
    return loadLines(
        QDir(resourceDir(QStringLiteral("Languages"))).filePath(QStringLiteral("%1.ln").arg(lan)));
}

// Tooltips, status hints and window titles show a menu line without the
// "&" of its shortcut letter (a title read "&About").
QString shownAs(const Target& target, const QString& line)
{
    // The names are compared whole: "Form4" is the title of the options window and loses its "&",
    // while "Form4.GroupBox4" is a caption inside it and keeps the line as it stands.
    const QString name = QString::fromLatin1(target.name);
    if (!name.endsWith(QLatin1String(" hint")) && name != u"Form4" && name != u"AboutBox")
        return line;
    QString plain = line;
    // A doubled "&&" stands for one visible "&" and has to survive the removal of the single ones,
    // so it is parked as the character 1 first. "&Save && exit" becomes "&Save \x01 exit", then
    // "Save \x01 exit" and at last "Save & exit". Removing "&" first would lose both characters of
    // the pair.
    plain.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    plain.remove(u'&');
    plain.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return plain;
}

// Compares the form's present texts with the given lines. Pass false for everyTarget when the form
// still shows its designed captions, and leave it true once a language file has been applied.
void expectLines(TForm1& form, const QStringList& lines, bool everyTarget = true)
{
    // A line missing from the list reads as an empty string through value(), so a list that is too
    // short gives failed comparisons and not an access out of range. The checks do not stop at the
    // first mismatch, so one run lists every wrong caption.
    for (const Target& target : targets())
        if (everyTarget || !target.designedOtherwise) {
            EXPECT_EQ(target.text(form), shownAs(target, lines.value(target.line)))
                << target.name << " (line " << target.line << ")";
        }
}

// Makes a new button box for each call, so the text comes from the translation in force at that
// moment. This shows whether Qt's own texts have followed the language, without opening a dialog.
QString qtCancelText()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

// The tests share one order: store() writes the settings, start() makes the window that reads
// them, and clicks in the options window then switch the language. RadioButton4 chooses Russian
// and RadioButton3 English. Settings stored after start() would come too late for the window's
// first language.
class Languages : public OptionsTest
{
protected:
    // A language folder of the test's own with these files.
    QString folder(const QStringList& eng, const QStringList& rus)
    {
        // Succeeds as well when the folder is already there, which matters where one test calls
        // folder() several times in a loop.
        QDir().mkpath(languages());
        saveLines(QDir(languages()).filePath(QStringLiteral("Eng.ln")), eng);
        saveLines(QDir(languages()).filePath(QStringLiteral("Rus.ln")), rus);
        return languages();
    }
};

TEST_F(Languages, TheShippedFilesHoldFiftyOneLinesAndTheWordsOthersCompare)
{
    const QStringList eng = shippedLines(QStringLiteral("Eng"));
    const QStringList rus = shippedLines(QStringLiteral("Rus"));
    EXPECT_EQ(eng.size(), LanguageLines::Count);
    EXPECT_EQ(rus.size(), LanguageLines::Count);
    EXPECT_EQ(rus[4], QStringLiteral("Построить"));
    EXPECT_EQ(rus[7], QStringLiteral("Пауза"));
    // Shipped as UTF-8 with a BOM, lines ended by CR LF.
    for (const char* lan : {"Eng", "Rus"}) {
        // The raw bytes are checked because lines that have already been read no longer tell how
        // they were encoded or ended. As many CR LF pairs as lines means that the last line is
        // ended too.
        const QByteArray bytes = readFile(QDir(resourceDir(QStringLiteral("Languages")))
                                              .filePath(QStringLiteral("%1.ln").arg(lan)));
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << lan;
        EXPECT_EQ(bytes.count("\r\n"), LanguageLines::Count) << lan;
    }
    // The English file is the designed wording of every caption.
    start();
    // Only the rows not marked as designed otherwise can match here, since no language file has
    // been applied to this window.
    expectLines(*form, eng, false);
}

// Russian, then English: every target holds Eng.ln's line, even where it
// differs from the designed text; Qt's own dialogs follow the language.
TEST_F(Languages, SwitchingToRussianAndBackAppliesBothFilesWhole)
{
    QStringList eng = shippedLines(QStringLiteral("Eng"));
    // The mark makes each English line differ from the designed caption: "Construct" turns into
    // "~Construct". A target that was skipped on the way back, or merely reset to its designed
    // text, then fails the comparison.
    for (QString& line : eng)
        line.prepend(u'~');
    eng[7] = QStringLiteral("Stop");
    const QStringList rus = shippedLines(QStringLiteral("Rus"));
    store(withValues({{"Languages", "\"Eng\""}}));
    TForm1& window = start(folder(eng, rus));
    ASSERT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
    // Taken before the first switch and compared after the second, so the test does not depend on
    // Qt's exact English wording.
    const QString englishCancel = qtCancelText();

    options().ui.RadioButton4->click();
    EXPECT_EQ(window.state.CurrentLanguage, QStringLiteral("Rus"));
    EXPECT_EQ(storedLanguage(), QStringLiteral("Rus"));
    expectLines(window, rus);
    EXPECT_EQ(qtCancelText(), QStringLiteral("Отмена"));

    // Going back has to read Eng.ln. All rows are compared this time, hints and titles included,
    // because after a switch they too come from the file.
    options().ui.RadioButton3->click();
    EXPECT_EQ(window.state.CurrentLanguage, QStringLiteral("Eng"));
    EXPECT_EQ(storedLanguage(), QStringLiteral("Eng"));
    expectLines(window, eng);
    EXPECT_EQ(qtCancelText(), englishCancel);
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
}

TEST_F(Languages, AStoredRussianShowsTheWindowInRussianFromTheStart)
{
    store(withValues({{"Languages", "\"Rus\""}}));
    TForm1& window = start();
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
    // The options window must agree with the stored language from the start, without a click.
    EXPECT_TRUE(options().ui.RadioButton4->isChecked());
    expectLines(window, shippedLines(QStringLiteral("Rus")));
    EXPECT_EQ(window.AboutBox->windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(qtCancelText(), QStringLiteral("Отмена"));

    // No Russian caption is cut off by its designed box.
    QList<QWidget*> captioned;
    // Push buttons are left out here; only radio buttons and check boxes are gathered. The search
    // goes through all levels of children, so controls inside group boxes are found as well.
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button))
            captioned.append(button);
    for (QLabel* label : window.AboutBox->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            captioned.append(label);
    // Guards the loop below against passing for want of anything to check, should the search find
    // next to no controls.
    ASSERT_GT(captioned.size(), 20);
    // The size hint is the width that the control asks for with its present text and font, so a
    // control narrower than that would cut its Russian caption.
    for (QWidget* widget : captioned)
        EXPECT_LE(widget->sizeHint().width(), widget->width())
            << widget->objectName().toStdString();
}

// English while English (and any start in English) reads no file and
// writes nothing: a folder without language files shows no error.
TEST_F(Languages, EnglishWhileEnglishLoadsAndWritesNothing)
{
    store(withValues({{"Languages", "\"Eng\""}}));
    // The folder exists but is empty, so an attempt to read Eng.ln would show up as an error.
    QDir().mkpath(languages());
    TForm1& window = start(languages());
    const QByteArray stored = readFile(settingsPath());
    options().ui.RadioButton3->click();
    // The handler is called directly as well, so the result does not depend on what a click on a
    // button that is already ticked sets off.
    options().RadioButton3Click();
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
    EXPECT_EQ(readFile(settingsPath()), stored);
    EXPECT_EQ(window.ui.consGraph->text(), QStringLiteral("Construct"));
}

TEST_F(Languages, AnUnknownStoredLanguageLeavesBothButtonsWithoutEffect)
{
    // Both language files are in place and complete, so if nothing changes the cause is the
    // unknown language and not a file that could not be read. The window keeps its designed
    // English captions, and the settings file stays the same byte for byte.
    store(withValues({{"Languages", "\"Fra\""}}));
    TForm1& window =
        start(folder(shippedLines(QStringLiteral("Eng")), shippedLines(QStringLiteral("Rus"))));
    const QByteArray stored = readFile(settingsPath());
    options().ui.RadioButton4->click();
    options().ui.RadioButton3->click();
    EXPECT_EQ(window.state.CurrentLanguage, QStringLiteral("Fra"));
    EXPECT_EQ(readFile(settingsPath()), stored);
    EXPECT_EQ(window.ui.consGraph->text(), QStringLiteral("Construct"));
}

// A short file stops at its first missing line; what came before stays.
TEST_F(Languages, AShortFileStopsAtTheFirstMissingLine)
{
    const QStringList rus = shippedLines(QStringLiteral("Rus"));
    store(withValues({{"Languages", "\"Eng\""}}));
    TForm1& window = start(folder(shippedLines(QStringLiteral("Eng")), rus.mid(0, 20)));
    options().ui.RadioButton4->click();
    EXPECT_EQ(errors(), QStringList{QStringLiteral("List index out of bounds (20)")});
    EXPECT_EQ(window.ui.consGraph->text(), rus[4]);
    EXPECT_EQ(window.ui.ExitAction->text(), rus[19]);
    EXPECT_EQ(window.ui.OptionsAction->text(), QStringLiteral("Options"));
    EXPECT_EQ(window.ui.Button9->text(), QStringLiteral("Construct")); // copies come later
    // The choice is stored although the file could not be applied whole.
    EXPECT_EQ(storedLanguage(), QStringLiteral("Rus"));
}

TEST_F(Languages, AMissingFileChangesNoCaptionButTheLanguageIsKept)
{
    store(withValues({{"Languages", "\"Eng\""}}));
    QDir().mkpath(languages());
    TForm1& window = start(languages());
    options().ui.RadioButton4->click();
    ASSERT_EQ(errors().size(), 1);
    // Only the start of the message is compared, up to the folder in the platform's own notation.
    // The quote is left open in the pattern because the file name follows it.
    EXPECT_TRUE(errors()[0].startsWith(
        QStringLiteral("Cannot open file \"%1").arg(QDir::toNativeSeparators(languages()))))
        << errors()[0].toStdString();
    EXPECT_EQ(window.ui.consGraph->text(), QStringLiteral("Construct"));
    // The switch counts even though no caption changed: both the state and the settings name
    // Russian afterwards.
    EXPECT_EQ(window.state.CurrentLanguage, QStringLiteral("Rus"));
    EXPECT_EQ(storedLanguage(), QStringLiteral("Rus"));
}

TEST_F(Languages, OtherEncodingsAndLineEndsReadAsTheShippedFile)
{
    const QStringList rus = shippedLines(QStringLiteral("Rus"));
    // join() puts breaks only between lines, so the last one gets its own. The case without a BOM
    // below leaves that final break out, which also covers a file whose last line is not ended.
    const QString lf = rus.join(u'\n') + u'\n';
    QByteArray cp1251;
    for (const QString& line : rus) {
        ASSERT_TRUE(appendWindows1251(line, cp1251));
        cp1251.append("\r\n");
    }
    // The text is appended with an explicit length, as UTF-16 holds zero bytes that would end a
    // plain C string. size() counts units of 16 bits, hence the factor of two.
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(lf.utf16()), lf.size() * 2);
    const std::pair<const char*, QByteArray> cases[] = {
        {"Windows-1251", cp1251},
        {"UTF-8 without BOM", rus.join(QStringLiteral("\r\n")).toUtf8()},
        {"LF line ends", "\xEF\xBB\xBF" + lf.toUtf8()},
        {"UTF-16 LE", utf16},
        {"more than 51 lines", lf.toUtf8() + "extra\r\nlines\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
        // Each case must give exactly the shipped lines. With surplus lines the result still has
        // 51, so "extra" and "lines" are dropped.
        const LanguageLines lines = parseLanguageFile(bytes);
        ASSERT_EQ(lines.size(), LanguageLines::Count) << name;
        for (int i = 0; i < LanguageLines::Count; ++i)
            EXPECT_EQ(lines[i], rus[i]) << name << " line " << i;
    }
}

// The pause toggles know only "Stop"/"Start" and "Пауза"/"Возобн.": another
// line 7 freezes the pause caption.
TEST_F(Languages, APauseLineOtherThanTheKnownOneFreezesThePauseCaption)
{
    const std::tuple<const char*, QString, QString> cases[] = {
        {"shipped", QStringLiteral("Пауза"), QStringLiteral("Возобн.")},
        {"other word", QStringLiteral("Стоп"), QStringLiteral("Стоп")},
    };
    for (const auto& [name, pause, paused] : cases) {
        SCOPED_TRACE(name);
        QStringList rus = shippedLines(QStringLiteral("Rus"));
        rus[7] = pause;
        store(withValues({{"Languages", "\"Rus\""}}));
        TForm1& window = start(folder(shippedLines(QStringLiteral("Eng")), rus));
        // Builds a small column by hand: the name "v" in row 0 and the values 1 to 5 below it.
        window.table.setCell(0, 0, QStringLiteral("v"));
        for (int r = 1; r <= 5; ++r)
            window.table.setCell(0, r, QString::number(r));
        window.ZapolnenieComboboxov();
        // No file is opened here, so the test itself sets the state that opening one would bring
        // about; a click on a disabled button would do nothing.
        window.state.LogActive = true;
        window.ui.consGraph->setEnabled(true);
        window.ui.CheckBox1->setChecked(true);
        window.ui.consGraph->click();
        // Everything after this concerns pausing, which means nothing unless the animation is
        // running, so the test stops here if it is not.
        ASSERT_TRUE(window.Timer1->isActive());
        EXPECT_FALSE(options().ui.GroupBox3->isEnabled());
        window.ui.SSAction->trigger();
        EXPECT_FALSE(window.Timer1->isActive());
        EXPECT_EQ(window.ui.SSAction->text(), paused);
    }
}

} // namespace
} // namespace korvant
