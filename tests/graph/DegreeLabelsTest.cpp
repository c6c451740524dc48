// SPDX-License-Identifier: GPL-3.0-or-later
#include "GraphTestSupport.h"

#include <QTest>
#include <QWheelEvent>

namespace korvant {
namespace {

using test::GraphTabTest;

class DegreeLabels : public GraphTabTest
{
protected:
    void wheel(QWidget* w, int notches)
    {
        const QPointF centre(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent event(centre, w->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &event);
    }
    // The up arrow lies in the upper half of the narrow up-down.
    static QPoint upArrow(const QWidget* w) { return {w->width() / 2, w->height() / 4}; }
    static QPoint downArrow(const QWidget* w) { return {w->width() / 2, 3 * w->height() / 4}; }
};

// Fault guarded: the labels followed a mouse press only, so after the wheel, the keys or
// a fast double click the label showed one degree while the fit used another.
TEST_F(DegreeLabels, FollowEveryKindOfChange)
{
    load({counting(QStringLiteral("v"), 20)});
    ui().RadioButton1->setChecked(true);
    ui().RadioButton9->setChecked(true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const std::pair<QSpinBox*, QLabel*> pairs[] = {{ui().UpDown2, ui().Label11},
                                                   {ui().UpDown3, ui().Label13},
                                                   {ui().UpDown1, ui().Label15},
                                                   {ui().UpDown4, ui().Label19}};
    for (const auto& pair : pairs) {
        // Plain locals the steps' lambdas can capture: clang 14 captures no structured binding.
        QSpinBox* const spin = pair.first;
        QLabel* const label = pair.second;
        SCOPED_TRACE(spin->objectName().toStdString());
        // The tab that holds it, so the up-down is on screen.
        for (QWidget* page = spin->parentWidget(); page; page = page->parentWidget())
            if (ui().PageControl1->indexOf(page) >= 0)
                ui().PageControl1->setCurrentWidget(page);
        ASSERT_TRUE(spin->isEnabled());
        ASSERT_EQ(spin->value(), 7);
        struct Step
        {
            const char* what;
            std::function<void()> send;
        };
        const Step steps[] = {
            {"wheel down", [&] { wheel(spin, -3); }},
            {"key up", [&] { QTest::keyClick(spin, Qt::Key_Up); }},
            {"click down", [&] { QTest::mouseClick(spin, Qt::LeftButton, {}, downArrow(spin)); }},
            {"double click up",
             [&] { QTest::mouseDClick(spin, Qt::LeftButton, {}, upArrow(spin)); }},
            {"page down", [&] { QTest::keyClick(spin, Qt::Key_PageDown); }},
        };
        for (const Step& step : steps) {
            const int before = spin->value();
            step.send();
            EXPECT_NE(spin->value(), before) << step.what; // the event did move it
            EXPECT_EQ(label->text(), QString::number(spin->value())) << step.what;
        }
    }
}

TEST_F(DegreeLabels, TheRecordsAndTheFitUseTheDegreeShown)
{
    load({counting(QStringLiteral("v"), 20)});
    ui().RadioButton1->setChecked(true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    wheel(ui().UpDown2, -3);
    ASSERT_EQ(ui().UpDown2->value(), 4);
    construct();
    EXPECT_EQ(log().last(), QStringLiteral("4"));
    EXPECT_EQ(form.graphView().state().LastDegree, 4);
    EXPECT_EQ(ui().Label11->text(), QStringLiteral("4"));

    wheel(ui().UpDown3, 2);
    ui().Button5->click();
    EXPECT_EQ(form.phaseView().state().PhaseDegree, 9);
    EXPECT_EQ(ui().Label13->text(), QStringLiteral("9"));

    // A replay sets the up-downs from code; the labels follow that too.
    ui().UpDown1->setValue(2);
    ui().Button6->click();
    EXPECT_EQ(form.pseudoView().state().PseudoDegree, 2);
    EXPECT_EQ(ui().Label15->text(), QStringLiteral("2"));
}

} // namespace
} // namespace korvant
