// SPDX-License-Identifier: GPL-3.0-or-later
#include "SketchTestSupport.h"

#include "sketch/About.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

namespace korvant::sketch::test {
namespace {

using MainWindowTest = SketchWindowTest;

TEST_F(MainWindowTest, StartsOnTheDrawingTabWithItsClientSize)
{
    EXPECT_EQ(form->objectName(), "Form1");
    EXPECT_EQ(form->windowTitle(), "Sketchwell");
    // The central widget is measured because its size does not include the menu or the window
    // frame.
    EXPECT_EQ(form->centralWidget()->size(), QSize(671, 442));
    auto* pages = child<QTabWidget>("PageControl1");
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), "Drawing");
    EXPECT_EQ(pages->tabText(1), "Digitizing");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_FALSE(form->windowIcon().isNull());
    for (const char* name :
         {"save1", "ToolButton8", "ToolButton1", "ToolButton3", "ToolButton4", "ToolButton9"})
        EXPECT_FALSE(action(name)->icon().isNull()) << name;
}

// The drawing area and the toolbars at the designed sizes; the
// separators are 8 pixels wide.
TEST_F(MainWindowTest, TabsAreLaidOutAtTheDesignedSizes)
{
    // Measured while the Drawing page is current, because only the page shown is certain to have
    // its final layout. The events processed after the switch do the same for the other page.
    EXPECT_EQ(child<QWidget>("PaintBox1")->size(), QSize(663, 391));
    child<QTabWidget>("PageControl1")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(child<QWidget>("Panel1")->size(), QSize(22, 22));
    for (const char* name : {"ToolBar1", "ToolBar2"}) {
        auto* bar = child<QToolBar>(name);
        EXPECT_EQ(bar->height(), 23) << name;
        for (QAction* item : bar->actions()) {
            if (item->isSeparator()) {
                // A separator has no size of its own, so the width is taken from the widget the
                // toolbar made for it.
                EXPECT_EQ(bar->widgetForAction(item)->width(), 8) << name;
            }
        }
    }
}

TEST_F(MainWindowTest, CloseEndsTheWindow)
{
    action("Close1")->trigger();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainWindowTest, AboutShowsTheBoxModally)
{
    action("About1")->trigger();
    // The runner records the dialog and returns without waiting for it to be closed, so the test
    // can go on and examine the box.
    ASSERT_EQ(runner.modals.size(), 1);
    TAboutBox* box = form->aboutBox();
    EXPECT_EQ(runner.modals.front(), box);
    EXPECT_EQ(box->windowTitle(), "About");
    EXPECT_EQ(box->size(), QSize(331, 182));
    EXPECT_EQ(box->palette().color(QPalette::Window), QColor(209, 254, 197));
    EXPECT_EQ(box->findChild<QLabel*>("Label1")->text(), "Sketchwell");
    // The wording is left open, but none of the labels 2 to 7 may be blank.
    for (int i = 2; i <= 7; ++i)
        EXPECT_FALSE(box->findChild<QLabel*>(QStringLiteral("Label%1").arg(i))->text().isEmpty());

    auto* ok = box->findChild<QPushButton*>("OKButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->geometry(), QRect(35, 150, 75, 25));
    // Needed because the runner has not shown the box. The click then has to both set the result
    // and hide it.
    box->show();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(box->result(), QDialog::Accepted);
    EXPECT_FALSE(box->isVisible());
}

} // namespace
} // namespace korvant::sketch::test
