// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace korvant {

class LanguageLines;

// What a language line lands on.
enum class CaptionProperty
{
    Text,         // a button's, label's or action's text
    Title,        // a group box's or menu's title
    Hint,         // an action's tooltip and status tip, without the "&" of its shortcut
    TabText,      // the text of the tab that shows the page
    WindowTitle,  // the window's own title (no object), without the "&"
    DialogTitle,  // the title of one of the window's file dialogs
    PauseCaption, // the pause buttons' caption while running, with its paused partner
};

struct CaptionTarget
{
    const char* object; // the object's name; empty for the window itself
    CaptionProperty property;
};

// One line of a language file and where it goes; its copies then take the text the
// target holds, after every line of the table is set.
struct Caption
{
    int line;
    CaptionTarget target;
    std::vector<CaptionTarget> copies;
};

// The language lines of each window, in the order they are set: a file too short stops
// at its first missing line, and what came before stays.
const std::vector<Caption>& mainWindowCaptions();
const std::vector<Caption>& aboutBoxCaptions();
const std::vector<Caption>& optionsCaptions();

// How a window sets and reads the targets of its table.
struct CaptionAccess
{
    std::function<void(const CaptionTarget&, const QString&)> set;
    std::function<QString(const CaptionTarget&)> get;
};

// The access to the targets that are widgets, menus and actions of the window, found by
// their names (DialogTitle and PauseCaption are the window's own business).
CaptionAccess widgetCaptions(QWidget& window);

// Sets the table's lines, then their copies.
void applyCaptions(const std::vector<Caption>& table, const LanguageLines& lines,
                   const CaptionAccess& access);

// A menu caption's "&" marks its shortcut letter; a tooltip or a window title would show
// it as it stands ("&About"). "&&" is a plain "&".
QString withoutMnemonic(const QString& text);

// A translated caption wider than its designed box (Russian in the smoothing rows) gets,
// with the buttons beside it, the text closer to the indicator and smaller, so the whole word
// shows without moving the control; English gets the designed look back. Only the
// window's own buttons, not those of the dialogs it holds.
void fitCaptions(QWidget& window, bool compactWhereTooWide);

} // namespace korvant
