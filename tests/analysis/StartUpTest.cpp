// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/StartUp.h"
#include "AnalysisTestSupport.h"
#include "analysis/Splash.h"

#include <gtest/gtest.h>

namespace korvant {
namespace {

TEST(StartUp, SplashStaysUntilThePauseEndsThenTheMainWindowShows)
{
    // The runner is declared first because StartUp is given it by reference, so it is destroyed
    // only after startUp.
    ScriptedDialogRunner runner;
    StartUp startUp(runner, {test::fixture(QStringLiteral("three.ksdb"))});

    ASSERT_NE(startUp.splash(), nullptr);
    EXPECT_TRUE(startUp.splash()->isVisible());
    EXPECT_EQ(startUp.splash()->size(), QSize(831, 263));
    EXPECT_FALSE(startUp.mainWindow().isVisible());
    // The command-line file is open before the pause.
    EXPECT_EQ(startUp.mainWindow().ui.ComboBox1->count(), 3);
    // Only the timer's settings are checked; the test never waits for the 3000 ms to pass.
    EXPECT_TRUE(startUp.pauseTimer().isActive());
    EXPECT_TRUE(startUp.pauseTimer().isSingleShot());
    EXPECT_EQ(startUp.pauseTimer().interval(), 3000);

    // The end of the pause is called by hand, so the change of windows is tested at once.
    startUp.finish();
    EXPECT_EQ(startUp.splash(), nullptr);
    EXPECT_TRUE(startUp.mainWindow().isVisible());
}

} // namespace
} // namespace korvant
