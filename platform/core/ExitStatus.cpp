// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/ExitStatus.h"

#include <QTextStream>

namespace korvant {

// Runs a command and turns what it throws into text on err and a status, catching the most derived
// type first, since a UsageError caught as Error would lose its usage text.
int exitStatusOf(const std::function<void()>& command, const QString& usage, QTextStream& err)
{
    try {
        command();
        return ExitSuccess;
    } catch (const UsageError& error) {
        if (!error.message().isEmpty())
            err << error.message() << Qt::endl;
        err << usage;
        if (!usage.endsWith(u'\n'))
            err << Qt::endl;
        // Needed when usage ends with its own line break, as no endl has flushed then.
        err.flush();
        return ExitWrongUsage;
    } catch (const Error& error) {
        err << error.message() << Qt::endl;
        return ExitFailure;
    } catch (const std::exception& error) {
        err << QString::fromUtf8(error.what()) << Qt::endl;
        return ExitFailure;
    }
}

} // namespace korvant
