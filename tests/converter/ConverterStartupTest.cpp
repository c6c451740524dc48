/*
 * Checks the two stages of the converter's start in one test: building Startup shows the splash
 * and arms a single-shot timer of 3000 ms, and the timeout removes the splash and shows the main
 * window.
 */
#include "converter/Startup.h"
#include "converter/TForm1.h"
#include "converter/TForm2.h"

#include "tests/support/ScriptedDialogRunner.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace korvant::converter {
namespace {

// The splash shows first; the window only when the splash timer fires.
TEST(ConverterStartup, SplashThenMainWindowByTimer)
{
    // Has to outlive startup, which is built with it, so it comes first.
    ScriptedDialogRunner runner;
    Startup startup(runner);

    TForm2* splash = startup.splash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(837, 269));
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    auto* picture = splash->findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixmap().size(), QSize(840, 270));

    EXPECT_FALSE(startup.mainWindow().isVisible());
    EXPECT_TRUE(startup.SplashTimer.isActive());
    EXPECT_TRUE(startup.SplashTimer.isSingleShot());
    EXPECT_EQ(startup.SplashTimer.interval(), 3000);

    // The timer firing, without waiting for it.
    ASSERT_TRUE(QMetaObject::invokeMethod(&startup.SplashTimer, "timeout", Qt::DirectConnection));
    // The local splash pointer must not be used from here on; the accessor now returns null.
    EXPECT_EQ(startup.splash(), nullptr);
    EXPECT_TRUE(startup.mainWindow().isVisible());
    // The signal was invoked directly, which leaves a running QTimer running, so the timeout
    // handler itself must have stopped it.
    EXPECT_FALSE(startup.SplashTimer.isActive());
}

} // namespace
} // namespace korvant::converter
