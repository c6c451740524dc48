// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the pictures of the help pages from the programs themselves: the
// analysis window on each tab after typical constructions, its Options
// dialog, the converter with a data base read, and Sketchwell with a curve
// drawn and with a chart calibrated for digitizing. Run by
// tools/make-help-pictures.sh from the top of the repository.
//
//   korvant_help_pictures FOLDER DATA_BASE [Eng|Rus]

#include "analysis/Main.h"
#include "analysis/Options.h"
#include "converter/TForm1.h"
#include "platform/chart/Chart.h"
#include "sketch/Main.h"
#include "tests/support/ScriptedDialogRunner.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace {

using korvant::TForm1;

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

bool save(QWidget& window, const QDir& folder, const QString& name)
{
    settle();
    // Charts repaint at the next frame; the picture wants them now.
    for (korvant::Chart* chart : window.findChildren<korvant::Chart*>())
        chart->replotNow();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!window.grab().save(path, "PNG")) {
        QTextStream(stderr) << "cannot write " << path << Qt::endl;
        return false;
    }
    return true;
}

// The window on each tab, with the constructions a first session makes.
bool renderMainWindow(TForm1& form, const QDir& folder)
{
    auto& ui = form.ui;
    bool ok = true;
    ui.PageControl1->setCurrentWidget(ui.TabSheet1);
    ok &= save(form, folder, QStringLiteral("data-base"));

    // The raw column, its least-squares curve, and the spline's derivative.
    ui.PageControl1->setCurrentWidget(ui.TabSheet2);
    ui.ComboBox1->setCurrentIndex(0);
    ui.RadioButton3->setChecked(true);
    ui.consGraph->click();
    ui.RadioButton1->setChecked(true);
    ui.UpDown2->setValue(9);
    ui.consGraph->click();
    ui.RadioButton2->setChecked(true);
    ui.CheckBox5->setChecked(true);
    ui.consGraph->click();
    ok &= save(form, folder, QStringLiteral("graph"));

    ui.PageControl1->setCurrentWidget(ui.TabSheet3);
    ui.ComboBox2->setCurrentIndex(0);
    ui.RadioButton5->setChecked(true);
    ui.Button5->click();
    ok &= save(form, folder, QStringLiteral("phase-portrait"));

    ui.PageControl1->setCurrentWidget(ui.TabSheet4);
    ui.ComboBox3->setCurrentIndex(0);
    ui.ComboBox4->setCurrentIndex(1);
    ui.RadioButton7->setChecked(true);
    ui.Button6->click();
    ok &= save(form, folder, QStringLiteral("pseudo-phase-portrait"));

    ui.PageControl1->setCurrentWidget(ui.TabSheet5);
    const QList<QComboBox*> selectors = form.columnSelectors();
    for (int i = 4; i < 9; ++i)
        selectors[i]->setCurrentIndex((i - 4) % std::max(1, selectors[i]->count()));
    ui.RadioButton10->setChecked(true);
    ui.Button9->click();
    // Drawn at once, or animated by its timers until they stop.
    QElapsedTimer waited;
    waited.start();
    while ((form.Timer4->isActive() || form.Timer5->isActive()) && waited.elapsed() < 60000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    ok &= save(form, folder, QStringLiteral("five-graphs"));

    ui.PageControl1->setCurrentWidget(ui.TabSheet2);
    form.Form4->show();
    ok &= save(*form.Form4, folder, QStringLiteral("options"));
    form.Form4->hide();
    return ok;
}

// The converter after opening the data base, as a user checks it before
// converting.
bool renderConverter(const QString& dataBase, const QDir& folder)
{
    korvant::ScriptedDialogRunner runner;
    korvant::converter::TForm1 converter(runner);
    converter.show();
    runner.answerFile(dataBase, 2);
    converter.OpenActionExecute();
    for (const korvant::ShownMessage& message : runner.messages)
        QTextStream(stderr) << "converter message: " << message.text << Qt::endl;
    return save(converter, folder, QStringLiteral("converter")) && runner.messages.isEmpty();
}

// Sketchwell with a damped wave drawn by the mouse on its Drawing tab.
bool renderSketchwell(const QDir& folder)
{
    korvant::ScriptedDialogRunner runner;
    korvant::sketch::TForm1 sketch(runner);
    sketch.show();
    settle();
    QWidget* area = sketch.findChild<QWidget*>(QStringLiteral("PaintBox1"));
    if (!area)
        return false;
    const auto send = [area](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, area->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &event);
    };
    const double w = area->width();
    const double h = area->height();
    const auto wave = [w, h](double x) {
        const double t = x / w;
        return QPointF(x, h / 2 - 0.4 * h * std::exp(-2.5 * t) * std::cos(6.0 * 6.2832 * t));
    };
    send(QEvent::MouseButtonPress, wave(10), Qt::LeftButton);
    for (double x = 12; x < w - 10; x += 2)
        send(QEvent::MouseMove, wave(x), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, wave(w - 10), Qt::NoButton);
    return save(sketch, folder, QStringLiteral("sketchwell"));
}

// Sketchwell's Digitizing tab on a chart of two curves: both colours picked,
// the axes calibrated by two ticks each, the plot region drawn and the
// legend kept out, the matching pixels lit.
bool renderSketchwellCalibrated(const QString& chart, const QDir& folder)
{
    korvant::ScriptedDialogRunner runner;
    korvant::sketch::TForm1 sketch(runner);
    sketch.show();
    sketch.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    runner.answerFile(chart);
    sketch.findChild<QAction*>(QStringLiteral("ToolButton1"))->trigger();
    sketch.resize(sketch.maximumSize());
    settle();
    auto* view = sketch.pictureView();
    sketch.findChild<QSpinBox*>(QStringLiteral("ToleranceBox"))->setValue(20);
    sketch.findChild<QAction*>(QStringLiteral("FitPicture"))->trigger();
    settle();
    const auto press = [&](QPointF pixel, Qt::KeyboardModifiers modifiers,
                           QEvent::Type type = QEvent::MouseButtonPress) {
        const QPointF at(std::floor(pixel.x() * view->zoom()),
                         std::floor(pixel.y() * view->zoom()));
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          modifiers);
        QCoreApplication::sendEvent(view, &event);
    };
    const auto action = [&](const char* name) {
        sketch.findChild<QAction*>(QLatin1String(name))->trigger();
    };
    const auto drag = [&](QPointF from, QPointF to) {
        press(from, {});
        press(to, {}, QEvent::MouseMove);
        press(to, {}, QEvent::MouseButtonRelease);
    };
    // The positions of the chart's ticks and frame, from its maker.
    press({180, 122}, {});
    press({180, 187}, Qt::ShiftModifier);
    action("CalibrateMode");
    const std::pair<QPointF, const char*> ticks[] = {
        {{179.2, 371}, "2"}, {{476.8, 371}, "8"}, {{83, 301.9}, "-2"}, {{83, 158.2}, "2"}};
    const char* fields[] = {"X1Value", "X2Value", "Y1Value", "Y2Value"};
    for (int i = 0; i < 4; ++i) {
        press(ticks[i].first, {});
        sketch.findChild<QLineEdit*>(QLatin1String(fields[i]))
            ->setText(QLatin1String(ticks[i].second));
    }
    action("RegionMode");
    drag({86, 56}, {570, 368});
    action("ExcludeMode");
    drag({493, 54}, {572, 106});
    action("PickMode");
    return save(sketch, folder, QStringLiteral("sketchwell-calibrated")) &&
           runner.messages.size() == 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() < 2 || arguments.size() > 3) {
        QTextStream(stderr) << "usage: korvant_help_pictures FOLDER DATA_BASE [Eng|Rus]"
                            << Qt::endl;
        return 2;
    }
    const QDir folder(arguments[0]);
    QDir().mkpath(folder.path());
    korvant::ScriptedDialogRunner runner;
    TForm1 form(runner, {arguments[1]});
    // The first five minutes of the record: curves a picture can show.
    form.table.setRowCount(601);
    form.state.RowCount = 601;
    form.show();
    settle();
    form.landvibor(arguments.value(2, QStringLiteral("Eng")));
    const bool ok =
        renderMainWindow(form, folder) && renderConverter(arguments[1], folder) &&
        renderSketchwell(folder) &&
        renderSketchwellCalibrated(QStringLiteral("tests/sketch/data/charts/crossing.png"), folder);
    for (const korvant::ShownMessage& message : runner.messages)
        QTextStream(stderr) << "message: " << message.text << Qt::endl;
    return ok && runner.messages.isEmpty() ? 0 : 1;
}
