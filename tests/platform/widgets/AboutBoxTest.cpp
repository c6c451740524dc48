// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/AboutBox.h"

#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace korvant {
namespace {

AboutDesign design()
{
    AboutDesign d;
    d.size = {300, 170};
    d.background = QColor(1, 2, 3);
    d.product = {"Name", "Product", {142, 8, 150, 26}};
    d.productPixels = 20;
    for (int i = 0; i < 6; ++i)
        d.credits[std::size_t(i)] = {
            QStringLiteral("Credit%1").arg(i), "<b>credit</b>", {150, 40 + 19 * i, 140, 18}};
    d.okButton = {30, 140};
    return d;
}

// The box opens in the middle of the screen, not over its window in a
// corner, shows a language file's line as it is written, and Enter closes
// it with OK.
TEST(AboutBox, CentredOnTheScreenPlainTextAndClosedByEnter)
{
    QWidget window;
    window.setGeometry(0, 0, 200, 100);
    window.show();
    TAboutBox box(design(), &window);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QPoint middle = box.screen()->availableGeometry().center();
    EXPECT_LE((box.frameGeometry().center() - middle).manhattanLength(), 2);
    EXPECT_EQ(box.size(), QSize(300, 170));

    auto* credit = box.findChild<QLabel*>(QStringLiteral("Credit3"));
    ASSERT_NE(credit, nullptr);
    EXPECT_EQ(credit->geometry(), QRect(150, 97, 140, 18));
    EXPECT_EQ(credit->textFormat(), Qt::PlainText);

    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());
}

} // namespace
} // namespace korvant
