// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Main.h"

namespace korvant {

// Holds the window's choice controls and the language choice disabled while a construction
// runs within one event, with the busy cursor when it is a long one, and sets every control
// from the program's state again when it ends: drawn, stopped by a column without numbers,
// or by an error. A message shown meanwhile gets the normal cursor back.
class ControlLock
{
public:
    ControlLock(TForm1& form, bool busyCursor) : form_(form) { form_.lockControls(busyCursor); }
    ~ControlLock() { form_.unlockControls(); }
    ControlLock(const ControlLock&) = delete;
    ControlLock& operator=(const ControlLock&) = delete;

private:
    TForm1& form_;
};

} // namespace korvant
