// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Captions.h"

#include "analysis/LanguageFile.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>

namespace korvant {

namespace {

using P = CaptionProperty;

// Climbs the parents because a QTabWidget holds its pages in an inner stack, so the page's direct
// parent is not the tab widget. The nearest tab widget wins; a null page, or one outside any tabs,
// gives null.
QTabWidget* tabsOf(QWidget* page)
{
    for (QWidget* w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            return tabs;
    return nullptr;
}

// Looks the name up through all levels below the window. An unknown name gives null, which the
// casts in setCaption() and caption() turn into no action and empty text.
QObject* find(QWidget& window, const CaptionTarget& target)
{
    if (!*target.object)
        return &window;
    return window.findChild<QObject*>(QLatin1String(target.object));
}

// Each property tries only the classes that can hold it, so a target of another class is left
// alone. PauseCaption is handled as plain text here; the partner shown while paused is not known
// at this level.
void setCaption(QWidget& window, const CaptionTarget& target, const QString& text)
{
    QObject* object = find(window, target);
    switch (target.property) {
    case P::Text:
    case P::PauseCaption:
        if (auto* button = qobject_cast<QAbstractButton*>(object))
            button->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(object))
            label->setText(text);
        else if (auto* action = qobject_cast<QAction*>(object))
            action->setText(text);
        break;
    case P::Title:
        if (auto* group = qobject_cast<QGroupBox*>(object))
            group->setTitle(text);
        else if (auto* menu = qobject_cast<QMenu*>(object))
            menu->setTitle(text);
        break;
    case P::Hint:
        if (auto* action = qobject_cast<QAction*>(object)) {
            action->setToolTip(withoutMnemonic(text));
            action->setStatusTip(withoutMnemonic(text));
        }
        break;
    case P::TabText:
        // tabsOf() runs even when the cast gave null, so it has to accept a null page.
        if (auto* page = qobject_cast<QWidget*>(object); QTabWidget* tabs = tabsOf(page))
            tabs->setTabText(tabs->indexOf(page), text);
        break;
    case P::WindowTitle:
        if (auto* widget = qobject_cast<QWidget*>(object))
            widget->setWindowTitle(withoutMnemonic(text));
        break;
    case P::DialogTitle:
        break;
    }
}

// Reads back what setCaption() stored, not the language line itself: a Hint comes back without its
// "&". DialogTitle and a target that is not found give an empty string.
QString caption(QWidget& window, const CaptionTarget& target)
{
    QObject* object = find(window, target);
    switch (target.property) {
    case P::Text:
    case P::PauseCaption:
        if (auto* button = qobject_cast<QAbstractButton*>(object))
            return button->text();
        if (auto* label = qobject_cast<QLabel*>(object))
            return label->text();
        if (auto* action = qobject_cast<QAction*>(object))
            return action->text();
        break;
    case P::Title:
        if (auto* group = qobject_cast<QGroupBox*>(object))
            return group->title();
        if (auto* menu = qobject_cast<QMenu*>(object))
            return menu->title();
        break;
    case P::Hint:
        if (auto* action = qobject_cast<QAction*>(object))
            return action->toolTip();
        break;
    case P::TabText:
        if (auto* page = qobject_cast<QWidget*>(object); QTabWidget* tabs = tabsOf(page))
            return tabs->tabText(tabs->indexOf(page));
        break;
    case P::WindowTitle:
        if (auto* widget = qobject_cast<QWidget*>(object))
            return widget->windowTitle();
        break;
    case P::DialogTitle:
        break;
    }
    return {};
}

} // namespace

const std::vector<Caption>& mainWindowCaptions()
{
    static const std::vector<Caption> table = {
        {0, {"GroupBox3", P::Title}, {}},
        {1,
         {"SaveProjectasAction", P::Hint},
         {{"SaveProjectasAction", P::Text}, {"SaveDialog2", P::DialogTitle}}},
        {2, {"SaveProjectAction", P::Hint}, {{"SaveProjectAction", P::Text}}},
        {3,
         {"CheckBox2", P::Text},
         {{"CheckBox1", P::Text}, {"CheckBox3", P::Text}, {"Label18", P::Text}}},
        {4,
         {"consGraph", P::Text},
         {{"Button9", P::Text}, {"Button5", P::Text}, {"Button6", P::Text}}},
        {5,
         {"GroupBox5", P::Title},
         {{"GroupBox6", P::Title}, {"GroupBox7", P::Title}, {"GroupBox8", P::Title}}},
        {6,
         {"Button4", P::Text},
         {{"Button11", P::Text}, {"Button7", P::Text}, {"AbortAction", P::Text}}},
        // The four pause buttons take their caption from one place, which also knows the
        // caption that goes with it while paused.
        {7,
         {"SSAction", P::PauseCaption},
         {{"Button3", P::PauseCaption},
          {"Button10", P::PauseCaption},
          {"Button8", P::PauseCaption}}},
        {8, {"File1", P::Title}, {}},
        {9, {"Servise1", P::Title}, {}},
        {10, {"Help2", P::Title}, {{"HelpAction", P::Hint}}},
        {11, {"OpenAction", P::Text}, {{"OpenAction", P::Hint}}},
        {12, {"Save1", P::Text}, {{"SaveToBitmapAction", P::Hint}}},
        {13,
         {"RadioButton1", P::Text},
         {{"RadioButton9", P::Text}, {"RadioButton4", P::Text}, {"RadioButton6", P::Text}}},
        {14, {"TabSheet5", P::TabText}, {}},
        {15,
         {"RadioButton2", P::Text},
         {{"RadioButton10", P::Text}, {"RadioButton5", P::Text}, {"RadioButton7", P::Text}}},
        {16, {"RadioButton3", P::Text}, {{"RadioButton8", P::Text}}},
        {17, {"Label3", P::Text}, {{"Label17", P::Text}, {"Label8", P::Text}}},
        {18, {"PrintAction", P::Text}, {{"PrintAction", P::Hint}}},
        {19, {"ExitAction", P::Text}, {{"ExitAction", P::Hint}}},
        {20, {"OptionsAction", P::Text}, {{"OptionsAction", P::Hint}}},
        {21, {"AboutAction", P::Text}, {{"AboutAction", P::Hint}}},
        {22, {"TabSheet1", P::TabText}, {}},
        {23, {"TabSheet2", P::TabText}, {}},
        {24, {"TabSheet3", P::TabText}, {}},
        {25, {"ClearAction", P::Text}, {}},
        {26, {"CheckBox5", P::Text}, {}},
        {27, {"OpenDialog1", P::DialogTitle}, {}},
        {28, {"SaveDialog1", P::DialogTitle}, {}},
        {29,
         {"OpenDialog2", P::DialogTitle},
         {{"OpenProjectAction", P::Text}, {"OpenProjectAction", P::Hint}}},
        {30, {"TabSheet4", P::TabText}, {}},
        {31, {"Edit7", P::Title}, {}},
        {32, {"UndoAction", P::Text}, {}},
        {33, {"RedoAction", P::Text}, {}},
    };
    return table;
}

const std::vector<Caption>& aboutBoxCaptions()
{
    static const std::vector<Caption> table = {
        {34, {"Label5", P::Text}, {}}, {21, {"", P::WindowTitle}, {}},
        {35, {"Lab10", P::Text}, {}},  {36, {"Label2", P::Text}, {}},
        {37, {"Label1", P::Text}, {}}, {38, {"Label3", P::Text}, {}},
        {39, {"Label4", P::Text}, {}},
    };
    return table;
}

const std::vector<Caption>& optionsCaptions()
{
    static const std::vector<Caption> table = {
        // The dialog is named by the command that opens it, its language group by the tab
        // of the pseudo-phase portrait.
        {20, {"", P::WindowTitle}, {}},
        {30, {"GroupBox10", P::Title}, {}},
        {40, {"GroupBox8", P::Title}, {}},
        {41, {"GroupBox7", P::Title}, {}},
        {42, {"CheckBox3", P::Text}, {}},
        {43, {"GroupBox6", P::Title}, {{"GroupBox2", P::Title}, {"GroupBox11", P::Title}}},
        {44, {"RadioButton5", P::Text}, {{"RadioButton1", P::Text}, {"RadioButton7", P::Text}}},
        {45, {"RadioButton6", P::Text}, {{"RadioButton2", P::Text}, {"RadioButton8", P::Text}}},
        {24, {"GroupBox5", P::Title}, {}},
        {46, {"GroupBox1", P::Title}, {{"GroupBox9", P::Title}, {"GroupBox12", P::Title}}},
        {47, {"CheckBox2", P::Text}, {{"CheckBox4", P::Text}, {"CheckBox5", P::Text}}},
        {48, {"GroupBox3", P::Title}, {}},
        {49, {"RadioButton3", P::Text}, {}},
        {50, {"RadioButton4", P::Text}, {}},
        {23, {"GroupBox4", P::Title}, {}},
    };
    return table;
}

// Both functions hold the window by reference, so the returned access must not outlive it. Names
// are looked up again at each call.
CaptionAccess widgetCaptions(QWidget& window)
{
    return {[&window](const CaptionTarget& target, const QString& text) {
                setCaption(window, target, text);
            },
            [&window](const CaptionTarget& target) { return caption(window, target); }};
}

void applyCaptions(const std::vector<Caption>& table, const LanguageLines& lines,
                   const CaptionAccess& access)
{
    for (const Caption& caption : table)
        access.set(caption.target, lines[caption.line]);
    for (const Caption& caption : table) {
        if (caption.copies.empty())
            continue;
        // The text is read back because the target may have changed it: "Save &as" stored as a
        // hint is copied as "Save as". If the target is not found, its copies become empty.
        const QString text = access.get(caption.target);
        for (const CaptionTarget& copy : caption.copies)
            access.set(copy, text);
    }
}

QString withoutMnemonic(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the "&" and takes the next character as it stands, so "Save && &Exit" becomes
        // "Save & Exit". An "&" at the very end has nothing to mark and stays.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

namespace {

// Smaller than this a caption is no longer read at a glance.
constexpr int MinCaptionPoints = 6;

} // namespace

// Works on the widths the buttons have now, so the captions must be set before the call. Earlier
// fitting is undone first, then the crowded groups are found, then shrunk; with
// compactWhereTooWide false only the undoing happens.
void fitCaptions(QWidget& window, bool compactWhereTooWide)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->window() == &window &&
            (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button)))
            buttons.append(button);
    QSet<QWidget*> crowded;
    for (QAbstractButton* button : buttons) {
        // A style sheet on the button is taken as the mark of an earlier fitting, so one set
        // elsewhere would be removed too. It has to go before the width is measured, or the
        // shrunken text would seem to fit.
        if (!button->styleSheet().isEmpty()) {
            button->setStyleSheet(QString());
            button->setFont(QFont()); // the window's again
        }
        // One caption that is too wide puts its whole parent in the set, so the buttons beside it
        // keep the same text size.
        if (compactWhereTooWide && button->sizeHint().width() > button->width())
            crowded.insert(button->parentWidget());
    }
    // A crowded group brings its text closer to the indicator, then takes a
    // smaller font, one point at a time, until every caption shows whole.
    // The indicator keeps the style's own look and size.
    for (QWidget* group : crowded) {
        QList<QAbstractButton*> members;
        for (QAbstractButton* button : buttons)
            if (button->parentWidget() == group)
                members.append(button);
        const QFont font = group->font();
        // A group font of 8 points is tried at 8, 7 and 6; the first try changes only the spacing.
        // If none fits, the buttons stay at 6. A font sized in pixels reports -1 points, so the
        // loop does not run and the plain look remains.
        for (int points = font.pointSize(); points >= MinCaptionPoints; --points) {
            bool fits = true;
            for (QAbstractButton* button : members) {
                button->setStyleSheet(
                    QStringLiteral("QRadioButton, QCheckBox { spacing: 2px; font: %1pt \"%2\"; }")
                        .arg(points)
                        .arg(font.family()));
                // Makes the new style sheet take effect at once, also on a button not yet shown;
                // otherwise the size hint could still be that of the former font.
                button->ensurePolished();
                // Once one caption fails the others are not measured, but their style sheet is
                // already set above, so the members never end up with different sizes.
                fits = fits && button->sizeHint().width() <= button->width();
            }
            if (fits)
                break;
        }
    }
}

} // namespace korvant
