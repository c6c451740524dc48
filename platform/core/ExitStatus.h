// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/Errors.h"

#include <QString>
#include <functional>

class QTextStream;

namespace korvant {

// A command line the program does not take: the reason (which may be empty),
// then the program's usage.
class UsageError : public Error
{
public:
    using Error::Error;
};

// What every batch command line returns to its shell.
enum ExitStatus : int
{
    ExitSuccess = 0,
    ExitFailure = 1,
    ExitWrongUsage = 2,
};

// Runs one batch command and turns the way it ends into the exit status:
// ExitSuccess when it returns; after a UsageError its reason and `usage` on
// `err`, ExitWrongUsage; after any other error its reason, ExitFailure.
int exitStatusOf(const std::function<void()>& command, const QString& usage, QTextStream& err);

} // namespace korvant
