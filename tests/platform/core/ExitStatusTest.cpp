// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/ExitStatus.h"

#include <QTextStream>
#include <gtest/gtest.h>

#include <new>

namespace korvant {
namespace {

// What a shell sees of each way a batch command ends; a usage error is an
// Error too and must not be reported as a plain failure.
TEST(ExitStatus, EachWayACommandEndsHasItsStatusAndText)
{
    const QString usage = QStringLiteral("Usage: tool IN OUT");
    struct Case
    {
        const char* what;
        std::function<void()> command;
        int status;
        QString err;
    } cases[] = {
        {"done", [] {}, 0, ""},
        {"usage with a reason", [] { throw UsageError(QStringLiteral("Unknown option --x")); }, 2,
         "Unknown option --x\nUsage: tool IN OUT\n"},
        {"usage alone", [] { throw UsageError(QString()); }, 2, "Usage: tool IN OUT\n"},
        {"error", [] { throw FileError(QStringLiteral("Cannot open file \"a\".")); }, 1,
         "Cannot open file \"a\".\n"},
        {"out of memory", [] { throw std::bad_alloc(); }, 1, "std::bad_alloc\n"},
    };
    for (const Case& c : cases) {
        QString text;
        QTextStream err(&text);
        EXPECT_EQ(exitStatusOf(c.command, usage, err), c.status) << c.what;
        err.flush();
        EXPECT_EQ(text, c.err) << c.what;
    }
    // A usage that already ends its line gets no blank line after it.
    QString text;
    QTextStream err(&text);
    exitStatusOf([] { throw UsageError(QString()); }, usage + u'\n', err);
    EXPECT_EQ(text, usage + u'\n');
}

} // namespace
} // namespace korvant
