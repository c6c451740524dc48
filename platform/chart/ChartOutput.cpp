#include "platform/chart/Chart.h"

#include "platform/core/Errors.h"

#include <QPrinter>
#include <QSaveFile>
#include <qcustomplot.h>

namespace korvant {

QImage Chart::toImage()
{
    if (replotTimer_->isActive()) {
        replotNow();
    }
    const QSize size = this->size(); // the plot fills the chart, shown or not
    // A Windows bitmap of 24 bits per pixel, without alpha.
    return plot_->toPixmap(size.width(), size.height(), 1.0)
        .toImage()
        .convertToFormat(QImage::Format_RGB888);
}

void Chart::saveToBitmap(const QString& path)
{
    const QImage image = toImage();
    // Written beside the target and renamed, so a failure leaves no broken file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw FileError::cannotCreate(path, file.errorString());
    }
    if (!image.save(&file, "BMP")) {
        file.cancelWriting();
        throw FileError::cannotCreate(path, file.errorString());
    }
    if (!file.commit()) {
        throw FileError::cannotCreate(path, file.errorString());
    }
}

void Chart::print(QPrinter& printer)
{
    if (replotTimer_->isActive()) {
        replotNow();
    }
    const QPageLayout::Orientation previous = printer.pageLayout().orientation();
    printer.setPageOrientation(QPageLayout::Landscape);
    struct RestoreOrientation
    {
        QPrinter& printer;
        QPageLayout::Orientation orientation;
        ~RestoreOrientation() { printer.setPageOrientation(orientation); }
    } restore{printer, previous};

    QCPPainter painter;
    if (!painter.begin(&printer)) {
        throw Error(tr("Printer selected is not valid"));
    }
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    const QSize size = this->size().isEmpty() ? QSize(800, 600) : this->size();
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // As displayed, scaled to fill the page while keeping its proportions.
    const double scale = std::min(page.width() / size.width(), page.height() / size.height());
    painter.translate((page.width() - size.width() * scale) / 2,
                      (page.height() - size.height() * scale) / 2);
    painter.scale(scale, scale);
    plot_->toPainter(&painter, size.width(), size.height());
    painter.end();
}

} // namespace korvant
