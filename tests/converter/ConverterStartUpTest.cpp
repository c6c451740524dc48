// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/StartUp.h"
#include "converter/TForm1.h"
#include "converter/TForm2.h"

#include "tests/support/ScriptedDialogRunner.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace korvant::converter {
namespace {

// The splash shows first; the window only when the splash timer fires.
TEST(ConverterStartUp, SplashThenMainWindowByTimer)
{
    // Declared before startUp, which is given the runner and must not outlive it.
    ScriptedDialogRunner runner;
    StartUp startUp(runner);

    TForm2* splash = startUp.splash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(837, 269));
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    auto* picture = splash->findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(picture, nullptr);
    // The picture is 3 pixels wider and 1 pixel taller than the splash window of 837 by 269, so
    // the two sizes must not be treated as one.
    EXPECT_EQ(picture->pixmap().size(), QSize(840, 270));

    EXPECT_FALSE(startUp.mainWindow().isVisible());
    EXPECT_TRUE(startUp.pauseTimer().isActive());
    EXPECT_TRUE(startUp.pauseTimer().isSingleShot());
    EXPECT_EQ(startUp.pauseTimer().interval(), 3000);

    // The timer firing, without waiting for it.
    ASSERT_TRUE(QMetaObject::invokeMethod(&startUp.pauseTimer(), "timeout", Qt::DirectConnection));
    EXPECT_EQ(startUp.splash(), nullptr);
    EXPECT_TRUE(startUp.mainWindow().isVisible());
    // Invoking the signal by hand does not stop a QTimer, not even a single-shot one. An inactive
    // timer here means that the handler stopped it, so the real timeout cannot follow later.
    EXPECT_FALSE(startUp.pauseTimer().isActive());
}

} // namespace
} // namespace korvant::converter
