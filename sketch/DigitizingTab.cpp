// SPDX-License-Identifier: GPL-3.0-or-later
// The Digitizing tab: the curves of chosen colours picked out of a picture.
#include "sketch/Main.h"

#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/SameFile.h"
#include "platform/core/TextLineFile.h"
#include "sketch/ColourPick.h"
#include "sketch/Picture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>

namespace korvant::sketch {

namespace {
// Curves one scan follows at most.
constexpr std::size_t MaxCurves = 8;
} // namespace

void TForm1::ToolButton1Click()
{
    if (!OpenDialog1.Execute())
        return;
    // Read fully before anything changes, so a file that is not a
    // picture leaves the picture, the limits and the buttons as they were.
    showPicture(loadPicture(OpenDialog1.FileName));
}

void TForm1::PastePictureClick()
{
    const QImage pasted = QGuiApplication::clipboard()->image();
    if (pasted.isNull()) {
        showInformation(QStringLiteral("The clipboard holds no picture"));
        return;
    }
    ui.PageControl1->setCurrentWidget(ui.TabSheet2);
    showPicture(toRgb888(pasted));
}

PictureView* TForm1::pictureView() const
{
    return ui.Image1;
}

void TForm1::showPicture(QImage picture)
{
    // The next page of a report, or the next scan of a series, is laid out
    // as the last one: its calibration and region stay.
    if (picture.size() != SourcePicture.size()) {
        Marks = PictureMarks{};
        for (QLineEdit* edit : TickValues)
            edit->clear();
        NextTick = 0;
    }
    SourcePicture = std::move(picture);
    ui.Image1->setPicture(SourcePicture);
    limitToPicture(SourcePicture.size());
    ui.ToolButton3->setEnabled(true);
    ui.Image1->show();
    ui.ToolButton9->setEnabled(true);
    // Pixel for pixel when the picture fits the screen beside the window's
    // menus and tools, else all of it in that room.
    const QScreen* screen = this->screen();
    const QSize room = (screen ? screen->availableSize() : QSize(1024, 768)) - QSize(40, 200);
    const double fit = std::min(double(room.width()) / SourcePicture.width(),
                                double(room.height()) / SourcePicture.height());
    ui.Image1->setZoom(std::min(1.0, fit));
    ui.PictureArea->horizontalScrollBar()->setValue(0);
    ui.PictureArea->verticalScrollBar()->setValue(0);
    showMarks();
    showMatches();
    showInformation(QStringLiteral("Choose the color that will be adopted for the color "
                                   "chart(click the mouse on the color)"));
}

void TForm1::limitToPicture(QSize picture)
{
    if (maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
        SizeBeforeLimit = size();
    // The limits are for the outer size; Qt's maximum is for the inside.
    const QSize frame = frameGeometry().size() - geometry().size();
    setMaximumSize(picture.width() + PictureExtraWidth - frame.width(),
                   picture.height() + PictureExtraHeight - frame.height());
}

void TForm1::PictureMouseDown(QPointF position, Qt::KeyboardModifiers modifiers)
{
    switch (Mode) {
    case PictureMode::Pick:
        pickAt(QPoint(int(std::floor(position.x())), int(std::floor(position.y()))),
               modifiers.testFlag(Qt::ShiftModifier));
        break;
    case PictureMode::Calibrate:
        placeTick(position);
        break;
    case PictureMode::Region:
    case PictureMode::Exclude:
        DragStart = position;
        Marks.dragging = QRectF(position, position);
        showMarks();
        break;
    }
}

void TForm1::PictureMouseMove(QPointF position)
{
    if (!DragStart)
        return;
    Marks.dragging = QRectF(*DragStart, position).normalized();
    showMarks();
}

void TForm1::PictureMouseUp(QPointF position)
{
    if (!DragStart)
        return;
    const QRectF whole(QPointF(0, 0), QSizeF(SourcePicture.size()));
    const QRectF rect = QRectF(*DragStart, position).normalized().intersected(whole);
    DragStart.reset();
    Marks.dragging.reset();
    // A click without a drag draws nothing.
    if (rect.width() >= 2 && rect.height() >= 2) {
        if (Mode == PictureMode::Region)
            Marks.region.plot = rect;
        else
            Marks.region.exclusions.push_back(rect);
    }
    showMarks();
    showMatches();
}

void TForm1::pickAt(QPoint position, bool adding)
{
    const int tolerance = ToleranceBox->value();
    const CurveColour picked = pickColour(SourcePicture, position, tolerance);
    if (adding && CurveColor && picked && PickedAt.size() < MaxCurves) {
        ExtraCurveColours.push_back(*picked);
        PickedAt.push_back(position);
    } else {
        // A click beyond the picture's edge picks a colour that no pixel has.
        CurveColor = picked;
        ExtraCurveColours.clear();
        PickedAt = {position};
    }
    setSwatch(CurveColor ? QColor::fromRgb(*CurveColor) : QColor(Qt::white));
    showMatches();
}

void TForm1::ToleranceChange(int tolerance)
{
    // The picked colours stay; only what matches them changes.
    ui.Image1->setTolerance(tolerance);
}

std::vector<CurveColour> TForm1::curveColours() const
{
    std::vector<CurveColour> colours{CurveColor};
    for (QRgb extra : ExtraCurveColours)
        colours.emplace_back(extra);
    return colours;
}

void TForm1::showMatches()
{
    std::vector<QRgb> colours;
    for (const CurveColour& colour : curveColours())
        if (colour)
            colours.push_back(*colour);
    // Lit once the user has picked a colour.
    ui.Image1->setDistances(PickedAt.empty() ? QImage() : distanceMap(SourcePicture, colours));
    if (!colours.empty()) {
        // A light that stands out from the first curve's colour.
        const int hue = QColor::fromRgb(colours.front()).hue();
        ui.Image1->setLightColour(hue >= 260 && hue <= 345 ? qRgba(0, 200, 0, 220)
                                                           : qRgba(255, 0, 200, 220));
    }
    ui.Image1->setTolerance(ToleranceBox->value());
    QString swatches;
    for (QRgb extra : ExtraCurveColours)
        swatches += QStringLiteral("<span style=\"color:%1\">&#9632;</span>")
                        .arg(QColor::fromRgb(extra).name());
    CurvesLabel->setText(swatches.isEmpty() ? QString() : QStringLiteral("+ ") + swatches);
}

void TForm1::placeTick(QPointF position)
{
    std::optional<QPointF>* ticks[] = {&Marks.x1, &Marks.x2, &Marks.y1, &Marks.y2, &Marks.third};
    *ticks[NextTick] = position;
    // The value of the tick just placed is typed next.
    QLineEdit* value = TickValues[std::size_t(NextTick)];
    value->setFocus();
    value->selectAll();
    NextTick = (NextTick + 1) % 5;
    showMarks();
}

void TForm1::setPictureMode(PictureMode mode)
{
    Mode = mode;
    ModeActions[std::size_t(mode)]->setChecked(true);
    DragStart.reset();
    Marks.dragging.reset();
    showMarks();
}

void TForm1::ResetRegionClick()
{
    Marks.region = ScanRegion{};
    showMarks();
}

void TForm1::ForgetCalibrationClick()
{
    Marks.x1.reset();
    Marks.x2.reset();
    Marks.y1.reset();
    Marks.y2.reset();
    Marks.third.reset();
    for (QLineEdit* edit : TickValues)
        edit->clear();
    NextTick = 0;
    showMarks();
}

void TForm1::showMarks()
{
    ui.Image1->setMarks(Marks);
    showModeHint();
}

void TForm1::showModeHint()
{
    QString hint;
    switch (Mode) {
    case PictureMode::Pick:
        hint = QStringLiteral("Click on the curve; Shift+click adds another curve");
        break;
    case PictureMode::Calibrate: {
        const std::array<const char*, 5> next = {"the first x tick (x1)", "the second x tick (x2)",
                                                 "the first y tick (y1)", "the second y tick (y2)",
                                                 "a third point, if the scan lies askew"};
        hint = QStringLiteral("Click %1, then type its value").arg(QLatin1String(next[NextTick]));
        break;
    }
    case PictureMode::Region:
        hint = QStringLiteral("Drag the rectangle of the plot");
        break;
    case PictureMode::Exclude:
        hint = QStringLiteral("Drag a rectangle to keep out: a legend, labels");
        break;
    }
    ModeHint->setText(hint);
}

void TForm1::FitClick()
{
    ui.Image1->setZoom(ui.Image1->fitZoom());
}

void TForm1::ActualSizeClick()
{
    ui.Image1->setZoom(1);
}

void TForm1::showZoom(double zoom)
{
    ZoomLabel->setText(QStringLiteral(" zoom %1 %").arg(qRound(zoom * 100)));
    // Enlarged, the picture may take more of the window, never less.
    if (maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) && !SourcePicture.isNull() &&
        zoom > 1)
        limitToPicture((QSizeF(SourcePicture.size()) * zoom).toSize());
}

std::optional<AxisCalibration> TForm1::calibration() const
{
    const std::array<const std::optional<QPointF>*, 4> ticks = {&Marks.x1, &Marks.x2, &Marks.y1,
                                                                &Marks.y2};
    const std::array<const char*, 6> names = {"x1", "x2", "y1", "y2", "3rd x", "y"};
    bool any = Marks.third.has_value();
    for (std::size_t i = 0; i < 4; ++i)
        any = any || ticks[i]->has_value() || !TickValues[i]->text().trimmed().isEmpty();
    if (!any)
        return std::nullopt;
    std::array<double, 6> values{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!ticks[i]->has_value())
            throw Error(QStringLiteral("The calibration has no tick %1 yet: in Calibrate, click "
                                       "it on the picture")
                            .arg(QLatin1String(names[i])));
    }
    const std::size_t typed = Marks.third ? 6 : 4;
    for (std::size_t i = 0; i < typed; ++i) {
        const std::optional<double> value = tryStrToFloat(TickValues[i]->text());
        if (!value)
            throw Error(QStringLiteral("Type the value of %1 of the calibration: '%2' is no number")
                            .arg(QLatin1String(names[i]), TickValues[i]->text()));
        values[i] = *value;
    }
    AxisCalibration calibration;
    calibration.x1 = {*Marks.x1, values[0]};
    calibration.x2 = {*Marks.x2, values[1]};
    calibration.y1 = {*Marks.y1, values[2]};
    calibration.y2 = {*Marks.y2, values[3]};
    calibration.logX = LogX->isChecked();
    calibration.logY = LogY->isChecked();
    if (Marks.third)
        calibration.third = KnownPoint{*Marks.third, values[4], values[5]};
    return calibration;
}

DigitizeRequest TForm1::digitizeRequest() const
{
    DigitizeRequest request;
    request.colours = curveColours();
    request.tolerance = ToleranceBox->value();
    request.calibration = calibration();
    request.region = Marks.region;
    return request;
}

void TForm1::setSwatch(const QColor& colour)
{
    QPalette swatch = ui.Panel1->palette();
    swatch.setColor(QPalette::Window, colour);
    ui.Panel1->setPalette(swatch);
}

void TForm1::ToolButton3Click()
{
    if (!SaveDialog2.Execute())
        return;
    DigitizeFileName = SaveDialog2.FileName;
    // A name typed without extension under "CSV (x,y)" is a CSV file.
    if (SaveDialog2.FilterIndex == 2 && QFileInfo(DigitizeFileName).suffix() == u"txt")
        DigitizeFileName.replace(DigitizeFileName.size() - 3, 3, QStringLiteral("csv"));
    ui.ToolButton4->setEnabled(true);
}

void TForm1::ToolButton4Click()
{
    if (DigitizeFileName.isEmpty())
        return;
    // The curve never replaces the picture it was read from.
    refuseOutputOverInput(OpenDialog1.FileName, DigitizeFileName);
    const DigitizeResult result = digitize(SourcePicture, digitizeRequest());
    const bool csv = QFileInfo(DigitizeFileName).suffix().compare(u"csv", Qt::CaseInsensitive) == 0;
    // Throws on failure: the steps below are skipped, so the user may
    // digitize again.
    saveLines(DigitizeFileName, csv ? result.csvLines() : result.columnLines());
    DigitizeFileName.clear();
    QStringList said{QStringLiteral("Ready"), result.summary() + u'.'};
    if (!csv && result.curves().size() > 1)
        said.append(QStringLiteral("The one-column file holds the first curve; save as CSV (x,y) "
                                   "for all of them."));
    for (const QString& warning : result.warnings())
        said.append(warning + u'.');
    showInformation(said.join(u'\n'));
    ui.ToolButton3->setEnabled(false);
    ui.ToolButton4->setEnabled(false);
    clearDigitizing();
    ui.ToolButton9->setEnabled(false);
}

double TForm1::tolerance() const
{
    return ToleranceBox->value();
}

void TForm1::ToolButton9Click()
{
    clearDigitizing();
}

void TForm1::clearDigitizing()
{
    // The picture and the colour stay for a later scan; only the view goes.
    ui.Image1->hide();
    ui.ToolButton3->setEnabled(false);
    ui.ToolButton4->setEnabled(false);
    DigitizeFileName.clear();
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    CurvesLabel->clear();
    // The window takes back the size the picture made it give up.
    if (SizeBeforeLimit) {
        resize(*SizeBeforeLimit);
        SizeBeforeLimit.reset();
    }
    setSwatch(Qt::white);
}

} // namespace korvant::sketch
