// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/Chart.h"

#include "platform/core/AtomicSave.h"
#include "platform/core/Errors.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <qcustomplot.h>

#include <functional>

namespace korvant {

namespace {

// Each picture is saved in one piece: a failure leaves an older file as it was.
void writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    saveFile(path, [&](QIODevice& file) {
        if (!write(file))
            throw FileError::cannotCreate(path, file.errorString());
    });
}

} // namespace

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

bool Chart::paintVector(QPaintDevice& device, const QRectF& target)
{
    if (replotTimer_->isActive()) {
        replotNow();
    }
    QCPPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    const QSize size = this->size().isEmpty() ? QSize(800, 600) : this->size();
    // As displayed, scaled to fill the target while keeping its proportions.
    const double scale = std::min(target.width() / size.width(), target.height() / size.height());
    painter.translate(target.left() + (target.width() - size.width() * scale) / 2,
                      target.top() + (target.height() - size.height() * scale) / 2);
    painter.scale(scale, scale);
    plot_->toPainter(&painter, size.width(), size.height());
    return painter.end();
}

void Chart::saveToBitmap(const QString& path)
{
    savePicture(path, PictureFormat::Bmp);
}

void Chart::savePicture(const QString& path, PictureFormat format)
{
    const QSize size = this->size().isEmpty() ? QSize(800, 600) : this->size();
    // Text is laid out at the screen's resolution, so the vector pictures
    // look as the chart does on screen.
    const int dpi = logicalDpiX();
    switch (format) {
    case PictureFormat::Bmp:
    case PictureFormat::Png: {
        const QImage image = toImage();
        const char* kind = format == PictureFormat::Bmp ? "BMP" : "PNG";
        writeAtomically(path, [&](QIODevice& file) { return image.save(&file, kind); });
        break;
    }
    case PictureFormat::Svg:
        writeAtomically(path, [&](QIODevice& file) {
            // Rendered into memory first: the generator does not report a
            // failed write, the file does.
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QSvgGenerator svg;
            svg.setOutputDevice(&buffer);
            svg.setSize(size);
            svg.setViewBox(QRect(QPoint(0, 0), size));
            svg.setResolution(dpi);
            svg.setTitle(QStringLiteral("KORVANT system chart"));
            if (!paintVector(svg, QRectF(QPointF(0, 0), size)))
                return false;
            // A browser without the chart's font falls back to serif letters;
            // the generic family keeps the labels in a sans-serif face.
            static const QRegularExpression family(QStringLiteral("font-family=\"([^\",]+)\""));
            const QString withFallback =
                QString::fromUtf8(buffer.data())
                    .replace(family, QStringLiteral("font-family=\"\\1, sans-serif\""))
                    .replace(QStringLiteral("\"Sans Serif, sans-serif\""),
                             QStringLiteral("\"sans-serif\""));
            const QByteArray written = withFallback.toUtf8();
            return file.write(written) == written.size();
        });
        break;
    case PictureFormat::Pdf:
        writeAtomically(path, [&](QIODevice& file) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter pdf(&buffer);
            pdf.setCreator(QStringLiteral("KORVANT system"));
            pdf.setResolution(dpi);
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            // One page of the chart's size, in points.
            pdf.setPageSize(QPageSize(QSizeF(size) * 72.0 / dpi, QPageSize::Point));
            if (!paintVector(pdf, QRectF(QPointF(0, 0), size)))
                return false;
            return file.write(buffer.data()) == buffer.size();
        });
        break;
    }
}

void Chart::print(QPrinter& printer)
{
    // Laid out at the screen's resolution, as the vector pictures are: at a
    // printer's own 600 or 1200 dpi the text came out many times too large
    // for the scaled chart. Lines and text stay vectors either way.
    struct RestoreJobSettings
    {
        QPrinter& printer;
        QPageLayout::Orientation orientation;
        int resolution;
        ~RestoreJobSettings()
        {
            printer.setPageOrientation(orientation);
            printer.setResolution(resolution);
        }
    } restore{printer, printer.pageLayout().orientation(), printer.resolution()};
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setResolution(logicalDpiX());

    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    if (!paintVector(printer, QRectF(QPointF(0, 0), page.size())))
        throw Error(tr("Printer selected is not valid"));
}

} // namespace korvant
