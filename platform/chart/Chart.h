// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/chart/ChartSeries.h"
#include "platform/core/PictureFormat.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <vector>

class QCustomPlot;
class QCPLayer;
class QCPLayoutGrid;
class QMenu;
class QPaintDevice;
class QPrinter;
class QRubberBand;
class QTimer;

namespace korvant {

class Chart3DLayer;
class ChartMiddleAxesLayer;

enum class ChartAxis
{
    Left,
    Bottom
};

enum class LegendPosition
{
    Right,
    Top
};

// Settings of the 3-D view: an oblique projection in which each series is a
// ribbon at its own depth.
struct Chart3DOptions
{
    bool orthogonal = false;
    int perspective = 0;     // percent; 0 keeps parallel edges
    int verticalOffset = 14; // pixels the back plane is raised beyond the oblique depth
    bool walls = false;
    int depthPercent = 15; // total depth, percent of the plot width
};

// The chart widget the programs draw on: a fixed list of line series in slot
// order over a left and a bottom axis, with rectangle zoom, middle-button
// scrolling, a legend, a 3-D view, printing and bitmap output.
class Chart : public QWidget
{
    Q_OBJECT

public:
    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    // Series, in slot order; korvant::IndexError for a slot that does not exist.
    ChartSeries& addSeries(const QColor& color = Qt::red,
                           const QString& title = QStringLiteral(" "));
    ChartSeries& series(int slot);
    const ChartSeries& series(int slot) const;
    int seriesCount() const { return static_cast<int>(series_.size()); }

    // Axes. A fixed end keeps its value; an automatic end follows the data.
    void setAxisRange(ChartAxis axis, double minimum, double maximum);
    void setAxisMaximum(ChartAxis axis, double maximum);
    void setAxisAutomatic(ChartAxis axis, bool automatic);
    void setAxisAutomaticMinimum(ChartAxis axis, bool automatic);
    // The range currently shown (zoomed, scrolled or automatic).
    double axisMinimum(ChartAxis axis) const;
    double axisMaximum(ChartAxis axis) const;
    void setAxisVisible(ChartAxis axis, bool visible);
    bool isAxisVisible(ChartAxis axis) const;
    void setAxisLabelsVisible(ChartAxis axis, bool visible);
    bool axisLabelsVisible(ChartAxis axis) const;
    // 0 draws the axis at the plot's edge; 50 through the middle.
    void setAxisPositionPercent(ChartAxis axis, double percent);
    // Grid lines that start at the axis' ticks (dashed grey): the bottom axis'
    // grid lines are vertical, the left axis' horizontal.
    void setAxisGridVisible(ChartAxis axis, bool visible);

    // Look.
    // Names written along the axes (horizontal, vertical), on screen, in
    // pictures and prints alike; cut with "…" where there is no room, the
    // whole name then shown as the tool tip. Hidden with their axis.
    void setAxisNames(const QString& horizontal, const QString& vertical);
    // The name as last drawn, and where on the chart; empty while hidden.
    QString shownAxisName(ChartAxis axis) const;
    QRect axisNameRect(ChartAxis axis) const;
    void setBackgroundGradient(const QColor& top, const QColor& bottom);
    void setLegendVisible(bool visible);
    bool isLegendVisible() const;
    void setLegendFont(const QFont& font);
    void setLegendPosition(LegendPosition position);
    LegendPosition legendPosition() const { return legendPosition_; }
    void setLegendSymbolsVisible(bool visible);

    // 3-D view.
    void setView3D(bool on);
    bool isView3D() const { return view3D_; }
    Chart3DOptions view3DOptions() const { return options3D_; }

    // Zoom and scroll.
    void setZoomAnimationSteps(int steps);
    bool isZoomed() const { return zoomed_; }
    bool isZoomAnimating() const;
    // Jumps to the end of a running zoom animation.
    void finishZoomAnimation();
    void setMiddleButtonScroll(bool on) { middleScroll_ = on; }

    // Opened by the right mouse button; not owned.
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const;

    // Output. print() raises korvant::Error when the printer cannot be used;
    // the saves raise korvant::FileError when the file cannot be written, and
    // leave an existing file of that name as it was.
    void print(QPrinter& printer);
    void saveToBitmap(const QString& path);
    void savePicture(const QString& path, PictureFormat format);
    // The chart as displayed, at its on-screen size, 24-bit colour.
    QImage toImage();

    // The rectangle the data is drawn in, in the chart's coordinates.
    QRect plotArea() const { return dataRect(); }

    // Repaints once at the next frame however often it is asked.
    void requestReplot();
    // Repaints at once (benchmarks, output).
    void replotNow();

public slots:
    // Back to the designed ranges; always emits zoomUndone().
    void UndoZoom();

signals:
    void zoomed();
    void zoomUndone();
    void scrolled();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class ChartSeries;
    struct AxisState
    {
        double minimum = 0;
        double maximum = 10;
        bool autoMinimum = true;
        bool autoMaximum = true;
        bool visible = true;
        bool labels = true;
        bool grid = true;
        double positionPercent = 0;
    };

    QCustomPlot& plot() const { return *plot_; }
    AxisState& state(ChartAxis axis) { return axis == ChartAxis::Left ? left_ : bottom_; }
    const AxisState& state(ChartAxis axis) const
    {
        return axis == ChartAxis::Left ? left_ : bottom_;
    }
    void applyAxis(ChartAxis axis);
    void axisSettingsChanged();
    void applyDesignedRanges();
    void setUpLegend();
    void rebuildLegend();
    // Legend titles cut to fit a quarter of the chart's width.
    void elideLegendTitles();
    // The whole title of the legend entry at pos; empty where there is none.
    QString legendTitleAt(const QPoint& pos) const;
    void placeLegend();
    void doReplot();
    // Draws the chart as displayed, scaled into target on a vector device
    // (printer, SVG, PDF); false when the device cannot be painted on.
    bool paintVector(QPaintDevice& device, const QRectF& target);
    // Points were added to the series in this slot: unless the view changed,
    // the next repaint draws that series alone over a cached picture of the rest.
    void requestAppendReplot(int slot);
    void moveToGrowingLayer(int slot);
    void zoomToPixels(const QRect& rect);
    void stepZoom();
    QRect dataRect() const;

    QCustomPlot* plot_; // child widget
    std::vector<std::unique_ptr<ChartSeries>> series_;
    AxisState left_;
    AxisState bottom_;
    Chart3DLayer* layer3D_ = nullptr;            // owned by the plot
    ChartMiddleAxesLayer* middleAxes_ = nullptr; // owned by the plot
    QTimer* replotTimer_;                        // child
    QCPLayer* growingLayer_ = nullptr;           // owned by the plot
    int growingSlot_ = -1;                       // the series drawn on it
    bool fullReplot_ = true;                     // something beyond appends changed
    QRectF drawnView_;                           // axis ranges of the last full repaint
    QRect drawnRect_;                            // plot rectangle of the last full repaint
    QTimer* zoomTimer_;                          // child
    QRubberBand* rubberBand_;                    // child
    QCPLayoutGrid* rightLegendBox_ = nullptr;    // owned by the plot
    QCPLayoutGrid* topLegendBox_ = nullptr;      // owned by the plot
    QPointer<QMenu> popup_;
    LegendPosition legendPosition_ = LegendPosition::Right;
    bool legendSymbols_ = true;
    bool view3D_ = false;
    Chart3DOptions options3D_;
    int zoomSteps_ = 10;
    bool zoomed_ = false;
    bool middleScroll_ = true;
    // Zoom animation: from the start ranges to the target ones.
    QRectF zoomFrom_;
    QRectF zoomTo_;
    int zoomStep_ = 0;
    // Mouse drag state.
    Qt::MouseButton dragButton_ = Qt::NoButton;
    QPoint dragStart_;
    QPoint dragLast_;
};

} // namespace korvant
