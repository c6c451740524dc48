// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionsTestSupport.h"

#include "analysis/About.h"
#include "analysis/Captions.h"
#include "analysis/LanguageFile.h"
#include "analysis/ResourceDir.h"
#include "platform/core/TextLineFile.h"
#include "platform/core/Windows1251.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <functional>

namespace korvant {
namespace {

using test::OptionsTest;
using test::withValues;

// Every text a language line lands on, its copies included, as the three windows'
// caption tables name them and as the window shows it.
struct Target
{
    // Counted from 0, as an index into the lines of a language file.
    int line;
    // Used only to tell in a failure message which caption is wrong.
    QString name;
    bool designedOtherwise; // a hint or title designed without "&", two "Animate" boxes
    bool plain;             // shown without the "&" of a shortcut letter
    // Read when targets() ran; after a switch of language the list has to be built again.
    QString text;
};

QString shown(QWidget& window, TForm1& form, const CaptionTarget& target)
{
    // An empty object name stands for the window itself; other names are looked up among its
    // children at any depth.
    QObject* object =
        *target.object ? window.findChild<QObject*>(QLatin1String(target.object)) : &window;
    switch (target.property) {
    case CaptionProperty::Text:
    // The pause caption is read like any other text; only the program treats the two kinds
    // differently.
    case CaptionProperty::PauseCaption:
        if (auto* button = qobject_cast<QAbstractButton*>(object))
            return button->text();
        if (auto* label = qobject_cast<QLabel*>(object))
            return label->text();
        if (auto* action = qobject_cast<QAction*>(object))
            return action->text();
        break;
    case CaptionProperty::Title:
        if (auto* group = qobject_cast<QGroupBox*>(object))
            return group->title();
        if (auto* menu = qobject_cast<QMenu*>(object))
            return menu->title();
        break;
    case CaptionProperty::Hint:
        if (auto* action = qobject_cast<QAction*>(object)) {
            // The status tip and the tool tip must agree, so that returning one of them checks
            // both.
            EXPECT_EQ(action->statusTip(), action->toolTip()) << target.object;
            return action->toolTip();
        }
        break;
    case CaptionProperty::TabText: {
        // A tab's text belongs to the tab widget and not to the page, so the page is found first
        // and its index gives the text.
        auto* page = qobject_cast<QWidget*>(object);
        return form.ui.PageControl1->tabText(form.ui.PageControl1->indexOf(page));
    }
    case CaptionProperty::WindowTitle:
        return window.windowTitle();
    case CaptionProperty::DialogTitle: {
        // The file dialogs are members of the form and are matched by name from this list instead
        // of being searched for as children.
        const std::pair<const char*, const FileDialog*> dialogs[] = {
            {"OpenDialog1", &form.OpenDialog1},
            {"OpenDialog2", &form.OpenDialog2},
            {"SaveDialog1", &form.SaveDialog1},
            {"SaveDialog2", &form.SaveDialog2}};
        for (const auto& [name, dialog] : dialogs)
            if (QByteArray(name) == target.object)
                return dialog->Title;
        break;
    }
    }
    // Reached when the object is missing or of a kind that has no such caption. The failure does
    // not stop the test, and the empty text lets the remaining captions be checked.
    ADD_FAILURE() << "no caption for " << target.object;
    return {};
}

std::vector<Target> targets(TForm1& f)
{
    const std::tuple<const char*, QWidget*, const std::vector<Caption>*> windows[] = {
        {"", &f, &mainWindowCaptions()},
        {"About ", f.AboutBox.get(), &aboutBoxCaptions()},
        {"Form4.", f.Form4, &optionsCaptions()}};
    std::vector<Target> all;
    for (const auto& [prefix, window, table] : windows)
        for (const Caption& caption : *table) {
            // A caption's copies show the same line of the file, so each of them becomes a target
            // with that line number.
            std::vector<CaptionTarget> each{caption.target};
            each.insert(each.end(), caption.copies.begin(), caption.copies.end());
            for (const CaptionTarget& target : each) {
                const QString object = QString::fromLatin1(target.object);
                const bool hint = target.property == CaptionProperty::Hint;
                const bool title = target.property == CaptionProperty::WindowTitle;
                // An empty object name is reported as "window", so a target on the About box
                // itself reads "About window". Hints and window titles are plain; of the titles,
                // only the About box's also counts as designed otherwise.
                all.push_back(
                    {caption.line,
                     QString::fromLatin1(prefix) +
                         (object.isEmpty() ? QStringLiteral("window") : object) +
                         (hint ? QStringLiteral(" hint") : QString()),
                     hint || (title && window == f.AboutBox.get()) ||
                         (window == &f && (object == u"CheckBox3" || object == u"Label18")),
                     hint || title, shown(*window, f, target)});
            }
        }
    return all;
}

QStringList shippedLines(const QString& lan)
{
    return loadLines(
        QDir(resourceDir(QStringLiteral("Languages"))).filePath(QStringLiteral("%1.ln").arg(lan)));
}

// Tooltips, status hints and window titles show a menu line without the
// "&" of its shortcut letter (a title read "&About").
QString shownAs(const Target& target, const QString& line)
{
    if (!target.plain)
        return line;
    QString plain = line;
    // A doubled "&" stands for a real one and is parked as a control character while the single
    // ones go: "Save && E&xit" becomes "Save & Exit". Removing first would lose both.
    plain.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    plain.remove(u'&');
    plain.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return plain;
}

// With everyTarget false, the captions whose designed wording differs from the English file are
// left out. That is needed when the window still shows its designed texts.
void expectLines(TForm1& form, const QStringList& lines, bool everyTarget = true)
{
    for (const Target& target : targets(form))
        if (everyTarget || !target.designedOtherwise) {
            // value() gives an empty string for a line beyond the list, so a short list shows up
            // as failed comparisons and not as a crash.
            EXPECT_EQ(target.text, shownAs(target, lines.value(target.line)))
                << target.name.toStdString() << " (line " << target.line << ")";
        }
}

QString qtCancelText()
{
    // The box is built anew at each call, so its button takes the text of the translation in force
    // at that moment.
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

class Languages : public OptionsTest
{
protected:
    // A language folder of the test's own with these files.
    QString folder(const QStringList& eng, const QStringList& rus)
    {
        // The folder must exist before the files are saved; mkpath also succeeds when it is there
        // already.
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
        const QByteArray bytes = readFile(QDir(resourceDir(QStringLiteral("Languages")))
                                              .filePath(QStringLiteral("%1.ln").arg(lan)));
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << lan;
        // As many line ends as lines means that the last line is ended too.
        EXPECT_EQ(bytes.count("\r\n"), LanguageLines::Count) << lan;
    }
    // The English file is the designed wording of every caption, and every line has its
    // place.
    start();
    // This start shows the designed texts, so the targets known to differ from the file are
    // skipped.
    expectLines(*form, eng, false);
    std::vector<bool> used(LanguageLines::Count);
    // at() throws for a line number outside the file's range, so a wrong number in a caption table
    // cannot pass unseen.
    for (const Target& target : targets(*form))
        used.at(static_cast<std::size_t>(target.line)) = true;
    for (int line = 0; line < LanguageLines::Count; ++line)
        EXPECT_TRUE(used[static_cast<std::size_t>(line)]) << "line " << line;
}

// Russian, then English: every target holds Eng.ln's line, even where it
// differs from the designed text; Qt's own dialogs follow the language.
TEST_F(Languages, SwitchingToRussianAndBackAppliesBothFilesWhole)
{
    QStringList eng = shippedLines(QStringLiteral("Eng"));
    // The mark makes the English lines differ from the designed wording, so after the switch back
    // only text that really came from the file can match.
    for (QString& line : eng)
        line.prepend(u'~');
    eng[7] = QStringLiteral("Stop");
    const QStringList rus = shippedLines(QStringLiteral("Rus"));
    // The settings have to be in place before start(), which reads them.
    store(withValues({{"Languages", "\"Eng\""}}));
    TForm1& window = start(folder(eng, rus));
    ASSERT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
    // Kept from before the first switch, to show at the end that Qt's own text came back.
    const QString englishCancel = qtCancelText();

    // RadioButton4 chooses Russian and RadioButton3 English. One click must change the state, the
    // stored setting, all captions and Qt's own texts.
    options().ui.RadioButton4->click();
    EXPECT_EQ(window.state.CurrentLanguage, QStringLiteral("Rus"));
    EXPECT_EQ(storedLanguage(), QStringLiteral("Rus"));
    expectLines(window, rus);
    EXPECT_EQ(qtCancelText(), QStringLiteral("Отмена"));

    options().ui.RadioButton3->click();
    EXPECT_EQ(window.state.CurrentLanguage, QStringLiteral("Eng"));
    EXPECT_EQ(storedLanguage(), QStringLiteral("Eng"));
    expectLines(window, eng);
    EXPECT_EQ(qtCancelText(), englishCancel);
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
}

// Russian captions too wide for their buttons ("Английский", "Скрыть
// панель") were fitted with shrunken indicators; they fit now with the
// style's own indicator, as large as their neighbours'.
TEST_F(Languages, CrowdedRussianCaptionsFitWithTheStylesOwnIndicators)
{
    store(withValues({{"Languages", "\"Rus\""}}));
    start(folder(shippedLines(QStringLiteral("Eng")), shippedLines(QStringLiteral("Rus"))));
    // Gives the size the style itself lays out for the button's indicator; radio buttons and check
    // boxes have separate style elements, so the cast selects the right one.
    const auto indicator = [](QAbstractButton* button) {
        QStyleOptionButton option;
        option.initFrom(button);
        return button->style()
            ->subElementRect(qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonIndicator
                                                                 : QStyle::SE_CheckBoxIndicator,
                             &option, button)
            .size();
    };
    // Each crowded button is paired with a neighbour of the same kind, as the sizes of a radio
    // button and a check box need not agree.
    const std::pair<QAbstractButton*, QAbstractButton*> crowded[] = {
        {options().ui.RadioButton3, options().ui.RadioButton1},
        {options().ui.CheckBox3, options().ui.CheckBox2}};
    for (const auto& [button, neighbour] : crowded) {
        SCOPED_TRACE(button->objectName().toStdString());
        // The size hint covers the indicator and the whole caption, so a hint no wider than the
        // button means that nothing is cut off.
        EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
        EXPECT_EQ(indicator(button), indicator(neighbour));
    }
}

TEST_F(Languages, AStoredRussianShowsTheWindowInRussianFromTheStart)
{
    store(withValues({{"Languages", "\"Rus\""}}));
    TForm1& window = start();
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
    EXPECT_TRUE(options().ui.RadioButton4->isChecked());
    expectLines(window, shippedLines(QStringLiteral("Rus")));
    EXPECT_EQ(window.AboutBox->windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(qtCancelText(), QStringLiteral("Отмена"));

    // No Russian caption is cut off by its designed box.
    QList<QWidget*> captioned;
    // Push buttons and other kinds are left out; only radio buttons and check boxes are measured.
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button))
            captioned.append(button);
    for (QLabel* label : window.AboutBox->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            captioned.append(label);
    // Without this a search that found nothing would let the loop below pass with no widget
    // checked.
    ASSERT_GT(captioned.size(), 20);
    for (QWidget* widget : captioned)
        EXPECT_LE(widget->sizeHint().width(), widget->width())
            << widget->objectName().toStdString();
}

// English while English (and any start in English) reads no file and
// writes nothing: a folder without language files shows no error.
TEST_F(Languages, EnglishWhileEnglishLoadsAndWritesNothing)
{
    store(withValues({{"Languages", "\"Eng\""}}));
    // The folder is made but stays empty, so any attempt to read a language file would show as an
    // error.
    QDir().mkpath(languages());
    TForm1& window = start(languages());
    // Taken after the start, so the comparison below covers what the clicks do.
    const QByteArray stored = readFile(settingsPath());
    options().ui.RadioButton3->click();
    // The handler is also called directly, so the check does not hang on what a click on a button
    // already chosen sends.
    options().RadioButton3Click();
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
    EXPECT_EQ(readFile(settingsPath()), stored);
    EXPECT_EQ(window.ui.consGraph->text(), QStringLiteral("Construct"));
}

TEST_F(Languages, AnUnknownStoredLanguageLeavesBothButtonsWithoutEffect)
{
    store(withValues({{"Languages", "\"Fra\""}}));
    // Both files are present and whole, so a failed reading cannot be the reason that nothing
    // changes.
    TForm1& window =
        start(folder(shippedLines(QStringLiteral("Eng")), shippedLines(QStringLiteral("Rus"))));
    const QByteArray stored = readFile(settingsPath());
    options().ui.RadioButton4->click();
    options().ui.RadioButton3->click();
    EXPECT_EQ(window.state.CurrentLanguage, QStringLiteral("Fra"));
    EXPECT_EQ(readFile(settingsPath()), stored);
    EXPECT_EQ(window.ui.consGraph->text(), QStringLiteral("Construct"));
}

// A language file is read whole before a caption changes: a short one, one
// of binary bytes or none at all leaves the window, the button and the
// settings as they were, and the message names the file.
TEST_F(Languages, AFileThatCannotBeUsedWholeChangesNothing)
{
    const QStringList rus = shippedLines(QStringLiteral("Rus"));
    QByteArray binary(4096, '\0');
    // As 151 is odd, every 256 steps in a row give each byte value once: 7, 158, 53 and so on. The
    // 4096 bytes thus hold zeros and control bytes spread throughout.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 151 + 7) % 256);
    const std::tuple<const char*, QByteArray, QString> cases[] = {
        {"short", rus.mid(0, 20).join(QStringLiteral("\r\n")).toUtf8(),
         QStringLiteral("holds 20 of the 51 lines")},
        {"binary", binary, QStringLiteral("is not a text file")},
        {"missing", {}, QStringLiteral("Cannot open file")},
    };
    for (const auto& [name, bytes, what] : cases) {
        SCOPED_TRACE(name);
        // The runner is shared by the cases, and messages of the one before would spoil the count
        // of one error below.
        runner.messages.clear();
        store(withValues({{"Languages", "\"Eng\""}}));
        const QString where = folder(shippedLines(QStringLiteral("Eng")), rus);
        const QString file = QDir(where).filePath(QStringLiteral("Rus.ln"));
        // Empty bytes mark the case without a file: the Russian file that folder() has just
        // written is removed again.
        if (bytes.isEmpty())
            QFile::remove(file);
        else
            writeFile(file, bytes);
        TForm1& window = start(where);
        options().ui.RadioButton4->click();
        // The lines below take the first error, so the test must stop here when there is none.
        ASSERT_EQ(errors().size(), 1);
        EXPECT_TRUE(errors()[0].contains(what)) << errors()[0].toStdString();
        EXPECT_TRUE(errors()[0].contains(QDir::toNativeSeparators(file)))
            << errors()[0].toStdString();
        EXPECT_EQ(window.ui.consGraph->text(), QStringLiteral("Construct"));
        EXPECT_EQ(window.ui.ExitAction->text(), QStringLiteral("E&xit"));
        // The click moved the mark to the Russian button, so the failed switch has to move it
        // back.
        EXPECT_TRUE(options().ui.RadioButton3->isChecked());
        EXPECT_EQ(window.state.CurrentLanguage, QStringLiteral("Eng"));
        // The window is closed before the setting is read, so a wrong language stored on closing
        // would be caught too.
        closeWindow();
        EXPECT_EQ(storedLanguage(), QStringLiteral("Eng"));
    }
}

TEST_F(Languages, OtherEncodingsAndLineEndsReadAsTheShippedFile)
{
    const QStringList rus = shippedLines(QStringLiteral("Rus"));
    const QString lf = rus.join(u'\n') + u'\n';
    QByteArray cp1251;
    for (const QString& line : rus) {
        // Stops at a line that Windows-1251 cannot hold, since the bytes would then not be the
        // same text.
        ASSERT_TRUE(appendWindows1251(line, cp1251));
        cp1251.append("\r\n");
    }
    QByteArray utf16("\xFF\xFE");
    // Two bytes for each UTF-16 unit, in the machine's own order; this agrees with the mark FF FE
    // on a little-endian machine.
    utf16.append(reinterpret_cast<const char*>(lf.utf16()), lf.size() * 2);
    // The UTF-8 case without a mark also lacks the last line end. The longest case mixes LF with
    // CR LF, and its two extra lines must be dropped.
    const std::pair<const char*, QByteArray> cases[] = {
        {"Windows-1251", cp1251},
        {"UTF-8 without BOM", rus.join(QStringLiteral("\r\n")).toUtf8()},
        {"LF line ends", "\xEF\xBB\xBF" + lf.toUtf8()},
        {"UTF-16 LE", utf16},
        {"more than 51 lines", lf.toUtf8() + "extra\r\nlines\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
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
        window.table.setCell(0, 0, QStringLiteral("v"));
        for (int r = 1; r <= 5; ++r)
            window.table.setCell(0, r, QString::number(r));
        // The boxes are filled from the table, so the cells have to be set first.
        window.ZapolnenieComboboxov();
        window.state.LogActive = true;
        window.ui.consGraph->setEnabled(true);
        window.ui.CheckBox1->setChecked(true);
        window.ui.consGraph->click();
        // Unless the timer runs, the trigger below would not pause anything and the case would
        // prove nothing.
        ASSERT_TRUE(window.Timer1->isActive());
        // While the animation runs, the group with the language choice is locked.
        EXPECT_FALSE(options().ui.GroupBox3->isEnabled());
        // The dialog says why, in its own language.
        EXPECT_TRUE(options().ui.LanguageNote->text().contains(QStringLiteral("анимация")))
            << options().ui.LanguageNote->text().toStdString();
        window.ui.SSAction->trigger();
        // The pause itself works with either word; only the caption tells the two cases apart.
        EXPECT_FALSE(window.Timer1->isActive());
        EXPECT_EQ(window.ui.SSAction->text(), paused);
    }
}

} // namespace
} // namespace korvant
