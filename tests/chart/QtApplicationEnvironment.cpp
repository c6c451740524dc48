/*
 * Creates one QApplication before the first test runs and destroys it after the last, so tests can
 * build widgets freely.
 */
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Widgets need an application object; the offscreen platform needs no display.
class QtApplicationEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // QApplication refers to argc and argv for its whole life, so they are static.
        static int argc = 1;
        static char name[] = "chart_tests";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationName(QStringLiteral("KORVANT test"));
    }
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<QApplication> application_;
};

// Registered before main; googletest takes ownership and deletes it.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
