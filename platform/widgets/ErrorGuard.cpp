// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ErrorGuard.h"

#include "platform/core/Errors.h"
#include "platform/widgets/DialogRunner.h"

#include <new>

namespace korvant {

bool guarded(DialogRunner& runner, const std::function<void()>& handler)
{
    return guarded(runner, nullptr, handler);
}

bool guarded(DialogRunner& runner, QWidget* parent, const std::function<void()>& handler)
{
    QString text;
    try {
        handler();
        return true;
    } catch (const Error& error) {
        text = error.message();
    } catch (const std::bad_alloc&) {
        text = QStringLiteral("Out of memory");
    } catch (const std::exception& error) {
        text = QString::fromUtf8(error.what());
    } catch (...) {
        // Nothing may cross Qt's event dispatch, whatever was thrown.
        text = QStringLiteral("Unknown error");
    }
    // Shown outside the catch block, so the box's own event loop runs with
    // no exception in flight.
    runner.showError(parent, text);
    return false;
}

} // namespace korvant
