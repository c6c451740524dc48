// SPDX-License-Identifier: GPL-3.0-or-later
#include "GraphTestSupport.h"

#include <QLineEdit>
#include <QTest>

namespace korvant {
namespace {

using test::GraphTabTest;

// Drives the curve slots of the graph tab through the window's own widgets and checks undo, redo
// and clear. A test loads a table, picks a column in ComboBox1, constructs it, then fires the
// actions and reads back the slots, the log and which actions are enabled. SeriesIndex counts the
// slots in use, so it is also the index of the next slot to fill: a finished construction raises
// it, Undo lowers it and Clear sets it to zero. Redo repeats one remembered construction with the
// choices it was made with, whatever the window shows by then.
class SeriesSlots : public GraphTabTest
{
protected:
    // Six columns of different lengths, so each slot shows which one it holds.
    void loadSix()
    {
        std::vector<QStringList> columns;
        // Column c gets c + 2 values, so c0 has 2 and c5 has 7. The point count alone then tells
        // which column a slot holds, even without its title.
        for (int c = 0; c < 6; ++c)
            columns.push_back(counting(QStringLiteral("c%1").arg(c), c + 2));
        load(columns);
    }
    void constructColumn(int column)
    {
        // The column is picked through the combo box, as a user would do it. Smoothing and
        // animation stay as the test set them before the call.
        ui().ComboBox1->setCurrentIndex(column);
        construct();
    }
};

TEST_F(SeriesSlots, SixConstructionsThenUndoThenRedo)
{
    loadSix();
    // Slot c receives column c. The sixth construction takes the last slot, which is what disables
    // consGraph.
    for (int c = 0; c < 6; ++c)
        constructColumn(c);
    ASSERT_FALSE(ui().consGraph->isEnabled());

    ui().UndoAction->trigger();
    EXPECT_EQ(form.graphView().state().SeriesIndex, 5);
    EXPECT_EQ(slot(5).count(), 0);
    EXPECT_EQ(slot(5).Title(), QStringLiteral(" "));
    EXPECT_TRUE(ui().consGraph->isEnabled());
    EXPECT_TRUE(ui().RedoAction->isEnabled());
    EXPECT_EQ(log().size(), 24); // Undo keeps the record

    // With another column selected, Redo has to take the column from its own record: slot 5 must
    // come back as c5 with 7 points, not as c0 with 2.
    ui().ComboBox1->setCurrentIndex(0);
    ui().RedoAction->trigger();
    EXPECT_EQ(form.graphView().state().SeriesIndex, 6);
    EXPECT_EQ(slot(5).count(), 7);
    EXPECT_EQ(slot(5).Title(), QStringLiteral("c5"));
    EXPECT_FALSE(ui().consGraph->isEnabled());
    EXPECT_FALSE(ui().RedoAction->isEnabled());
    // Redo adds to the record like a new construction. Six constructions gave 24 entries, 4 each,
    // and the repeated one makes 28.
    EXPECT_EQ(log().size(), 28);
}

TEST_F(SeriesSlots, UndoToZeroThenRedoBringsBackTheLastOnly)
{
    loadSix();
    constructColumn(0);
    constructColumn(1);
    ui().UndoAction->trigger();
    ui().UndoAction->trigger();
    EXPECT_EQ(form.graphView().state().SeriesIndex, 0);
    EXPECT_FALSE(ui().UndoAction->isEnabled());
    EXPECT_FALSE(ui().ClearAction->isEnabled());
    EXPECT_TRUE(ui().RedoAction->isEnabled());
    ui().UndoAction->trigger(); // disabled: nothing happens
    EXPECT_EQ(form.graphView().state().SeriesIndex, 0);

    ui().RedoAction->trigger();
    EXPECT_EQ(form.graphView().state().SeriesIndex, 1);
    // The remembered construction is the last one made, not the last one undone. So c1 with its 3
    // values returns, and it lands in slot 0 because SeriesIndex was back at 0.
    EXPECT_EQ(slot(0).Title(), QStringLiteral("c1"));
    EXPECT_EQ(slot(0).count(), 3);
    EXPECT_EQ(slot(1).count(), 0);
    EXPECT_FALSE(ui().RedoAction->isEnabled());
}

TEST_F(SeriesSlots, ClearEmptiesEverySlotAndTheRecord)
{
    loadSix();
    constructColumn(2);
    constructColumn(3);
    ui().ClearAction->trigger();
    EXPECT_EQ(form.graphView().state().SeriesIndex, 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(slot(i).count(), 0);
        EXPECT_EQ(slot(i).Title(), QStringLiteral(" "));
    }
    EXPECT_TRUE(ui().Label4->text().isEmpty());
    EXPECT_TRUE(ui().Label5->text().isEmpty());
    EXPECT_TRUE(log().isEmpty());
    for (QAction* a : {ui().SaveProjectAction, ui().UndoAction, ui().RedoAction, ui().ClearAction})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(ui().consGraph->isEnabled());
}

TEST_F(SeriesSlots, RedoOfAnAnimatedConstructionDrawsAtOnce)
{
    loadSix();
    ui().RadioButton1->setChecked(true);
    ui().UpDown2->setValue(2);
    ui().CheckBox5->setChecked(true);
    ui().ComboBox1->setCurrentIndex(4);
    // Read before CheckBox1 is ticked, so that the check after Redo can tell that the group box is
    // back where it was without animation.
    const int infoTop = ui().GroupBox3->y();
    ui().CheckBox1->setChecked(true);
    construct();
    // Undo is refused while an animation runs, so the curve has to be finished first.
    tickToEnd();
    ui().UndoAction->trigger();

    // The window's choices changed since; Redo puts the last ones back.
    ui().RadioButton3->setChecked(true);
    ui().ComboBox1->setCurrentIndex(0);
    ui().UpDown2->setValue(9);
    ui().RedoAction->trigger();
    EXPECT_FALSE(ui().CheckBox1->isChecked());
    EXPECT_EQ(ui().GroupBox3->y(), infoTop);
    EXPECT_FALSE(form.graphView().animation().active());
    EXPECT_TRUE(ui().RadioButton1->isChecked());
    EXPECT_TRUE(ui().CheckBox5->isChecked());
    EXPECT_EQ(ui().UpDown2->value(), 2);
    EXPECT_EQ(slot(0).Title(), QStringLiteral("c4"));
    EXPECT_EQ(slot(0).count(), 6);
    EXPECT_EQ(form.graphView().state().SeriesIndex, 1);
}

TEST_F(SeriesSlots, UndoAndRedoWaitForARunningAnimation)
{
    loadSix();
    constructColumn(0);
    // Redo must be available before the animation starts, or finding it disabled during the run
    // would prove nothing.
    ui().UndoAction->trigger();
    ASSERT_TRUE(ui().RedoAction->isEnabled());
    constructColumn(1);
    ui().CheckBox1->setChecked(true);
    constructColumn(2);
    EXPECT_FALSE(ui().UndoAction->isEnabled());
    EXPECT_FALSE(ui().RedoAction->isEnabled());
    // Direct calls bypass the disabled actions, so the handlers themselves have to refuse.
    // SeriesIndex stays at 1 because the animated curve is counted when it ends, not when it
    // starts.
    form.UndoActionExecute();
    form.RedoActionExecute();
    EXPECT_EQ(form.graphView().state().SeriesIndex, 1);
    tickToEnd();
    EXPECT_EQ(form.graphView().state().SeriesIndex, 2);
    EXPECT_TRUE(ui().UndoAction->isEnabled());
    EXPECT_TRUE(ui().RedoAction->isEnabled());
}

// The column selector's text field has the focus after a pick; the Edit
// shortcuts still reach the actions, as the menu does.
TEST_F(SeriesSlots, ShortcutsReachTheActionsFromTextFields)
{
    loadSix();
    form.show();
    form.activateWindow();
    // Keyboard focus needs an active window; without one the key presses below would test nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    constructColumn(3);
    QLineEdit* text = ui().ComboBox1->lineEdit();
    text->setFocus();
    ASSERT_TRUE(text->hasFocus());

    // A QLineEdit has an undo of its own on Ctrl+Z. The key must reach the graph's action instead
    // of being used up by the field.
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.graphView().state().SeriesIndex, 0);
    EXPECT_TRUE(ui().RedoAction->isEnabled());
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form.graphView().state().SeriesIndex, 1);
    EXPECT_EQ(slot(0).Title(), QStringLiteral("c3"));
    EXPECT_EQ(text->text(), QStringLiteral("c3"));

    // The same from the degree up-down, which takes the focus on a click.
    ui().RadioButton1->setChecked(true);
    // The second curve takes SeriesIndex to 2, so the undo from the up-down has to bring it to 1.
    constructColumn(3);
    QLineEdit* degree = ui().UpDown2->findChild<QLineEdit*>();
    ASSERT_NE(degree, nullptr);
    ui().UpDown2->setFocus();
    ASSERT_TRUE(degree->hasFocus());
    QTest::keyClick(degree, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.graphView().state().SeriesIndex, 1);
}

} // namespace
} // namespace korvant

namespace korvant {
namespace {

// Fault guarded: undo, clear or a new construction leaving a dense curve's
// samples in memory after no slot draws them any more.
TEST_F(SeriesSlots, CurvesTakenOffFreeTheirSamples)
{
    load({counting(QStringLiteral("a"), 2000)});
    ui().RadioButton2->setChecked(true);
    construct();
    // A weak pointer watches the samples without owning them, so use_count() shows just the
    // remaining owners, here the slot and the read-out.
    const std::weak_ptr<const std::vector<double>> first = form.readOut().SplineValues.share();
    construct();
    const std::weak_ptr<const std::vector<double>> second = form.readOut().SplineValues.share();
    ASSERT_EQ(slot(1).count(), 50 * 1999);
    EXPECT_EQ(first.use_count(), 1); // slot 0 alone holds the first curve now
    form.UndoActionExecute();
    EXPECT_EQ(second.use_count(), 1); // the program's own record of the last smoothing
    form.RedoActionExecute();
    ASSERT_EQ(slot(1).count(), 50 * 1999);
    form.ClearActionExecute();
    // Slot 0 was the last owner of the first curve, since the read-out had moved on to later
    // samples.
    EXPECT_TRUE(first.expired());
    const std::weak_ptr<const std::vector<double>> last = form.readOut().SplineValues.share();
    EXPECT_EQ(last.use_count(), 1);
}

} // namespace
} // namespace korvant
