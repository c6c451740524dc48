// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;

namespace korvant {

class DialogRunner;

// The boundary of every event handler: runs the handler and turns an
// escaping error into the standard error box, so no exception crosses Qt's
// event dispatch. What the handler did before the error stays done.
// Returns true when the handler ended without an error.
bool guarded(DialogRunner& runner, const std::function<void()>& handler);

// The same, with the window the error box belongs to.
bool guarded(DialogRunner& runner, QWidget* parent, const std::function<void()>& handler);

// The slot every form connects its signals to: runs the form's handler behind
// the guard, with the form as the error box's window. The handler may take
// the signal's arguments or fewer.
template <class Form, class... Args>
auto guardedSlot(DialogRunner& runner, Form* form, void (Form::*handler)(Args...))
{
    return [&runner, form, handler](Args... args) {
        guarded(runner, form, [&] { (form->*handler)(args...); });
    };
}

} // namespace korvant
