// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ErrorGuard.h"
#include "platform/core/Errors.h"
#include "tests/support/ScriptedDialogRunner.h"

#include <QSpinBox>
#include <gtest/gtest.h>

using namespace korvant;

namespace {

// Runs handlers through the guard and checks what the user would see. A handler that throws makes
// guarded return false and leaves one message in the scripted runner, while one that succeeds
// returns true and leaves none. The slot form does the same behind a Qt signal, and the last test
// fixes the error texts themselves.
TEST(ErrorGuard, ShowsTheErrorTextAndKeepsWhatWasDone)
{
    ScriptedDialogRunner runner;
    int done = 0;
    EXPECT_FALSE(guarded(runner, [&] {
        ++done;
        throw IndexError(51);
    }));
    EXPECT_EQ(done, 1);
    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages[0].text, QStringLiteral("List index out of bounds (51)"));
    EXPECT_EQ(runner.messages[0].icon, MessageIcon::Error);
}

TEST(ErrorGuard, ShowsStandardLibraryErrorsToo)
{
    ScriptedDialogRunner runner;
    EXPECT_FALSE(guarded(runner, [] { throw std::runtime_error("disk on fire"); }));
    // An int carries no text, so the check below asks only that the message is not empty.
    EXPECT_FALSE(guarded(runner, [] { throw 42; }));
    ASSERT_EQ(runner.messages.size(), 2);
    EXPECT_EQ(runner.messages[0].text, QStringLiteral("disk on fire"));
    EXPECT_FALSE(runner.messages[1].text.isEmpty());
}

TEST(ErrorGuard, ShowsNothingWhenTheHandlerSucceeds)
{
    ScriptedDialogRunner runner;
    EXPECT_TRUE(guarded(runner, [] {}));
    EXPECT_TRUE(runner.messages.isEmpty());
}

struct Form : QWidget
{
    int seen = 0;
    void valueChanged(int value)
    {
        // The value is stored before the throw, so the test can tell that the argument arrived
        // even though the handler failed.
        seen = value;
        throw IndexError(value);
    }
};

// Guards against a handler connected without the guard: its error would
// cross Qt's event dispatch instead of showing the box over its own window.
TEST(ErrorGuard, GuardedSlotPassesTheSignalArgumentAndShowsTheError)
{
    ScriptedDialogRunner runner;
    Form form;
    QSpinBox box;
    QObject::connect(&box, &QSpinBox::valueChanged, &form,
                     guardedSlot(runner, &form, &Form::valueChanged));
    box.setValue(7);
    EXPECT_EQ(form.seen, 7);
    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages[0].text, QStringLiteral("List index out of bounds (7)"));
}

TEST(Errors, StandardTexts)
{
    // The path itself contains %1. It must survive as it is, where a second substitution into the
    // finished text would put the reason there.
    EXPECT_EQ(
        FileError::cannotOpen(QStringLiteral("/d/a %1.txt"), QStringLiteral("Gone")).message(),
        QStringLiteral("Cannot open file \"/d/a %1.txt\". Gone"));
    EXPECT_EQ(FileError::cannotCreate(QStringLiteral("/d/b.txt"), QStringLiteral("No")).message(),
              QStringLiteral("Cannot create file \"/d/b.txt\". No"));
    EXPECT_STREQ(IndexError(-1).what(), "List index out of bounds (-1)");
}

} // namespace
