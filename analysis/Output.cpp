// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Main.h"

#include "analysis/ResourceDir.h"
#include "platform/widgets/HelpWindow.h"
#include "platform/widgets/Printers.h"
#include "platform/widgets/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include <algorithm>
#include <iterator>

// Output and help: printing, the charts as pictures, the help pages.

namespace korvant {

namespace {

// The save dialog's filters in order; the first keeps the classic bitmap.
constexpr PictureFormat FilterFormats[] = {PictureFormat::Bmp, PictureFormat::Png,
                                           PictureFormat::Svg, PictureFormat::Pdf};

} // namespace

Printers& TForm1::printers()
{
    if (!printers_)
        printers_ = makeSystemPrinters();
    return *printers_;
}

void TForm1::setPrinters(std::unique_ptr<Printers> printers)
{
    printers_ = std::move(printers);
}

void TForm1::setShell(std::unique_ptr<Shell> shell)
{
    shell_ = std::move(shell);
}

Shell& TForm1::shell()
{
    if (!shell_)
        shell_ = makeDesktopShell();
    return *shell_;
}

QString TForm1::helpFolder() const
{
    return helpFolder_.isEmpty() ? resourceDir(QStringLiteral("Help")) : helpFolder_;
}

void TForm1::savePictures(const QString& N, PictureFormat format)
{
    const QString ext = pictureExtension(format);
    ui.Chart1->savePicture(N + ext, format);
    ui.Chart2->savePicture(N + QStringLiteral("-pp") + ext, format);
    ui.Chart3->savePicture(N + QStringLiteral("-ppp") + ext, format);
}

void TForm1::SaveToBitmapActionExecute()
{
    if (!SaveDialog1.Execute())
        return;
    const int filter = std::clamp(SaveDialog1.FilterIndex, 1, int(std::size(FilterFormats)));
    // The name exactly as the dialog returned it: the suffixes follow whatever it ends in.
    savePictures(SaveDialog1.FileName, FilterFormats[filter - 1]);
}

void TForm1::PrintActionExecute()
{
    const std::pair<Chart*, const char*> jobs[] = {
        {ui.Chart1, "Chart1"}, {ui.Chart2, "Chart2"}, {ui.Chart3, "Chart3"}};
    for (const auto& [chart, name] : jobs) {
        QPrinter& printer = printers().defaultPrinter();
        printers().startJob(printer, QLatin1String(name));
        // Landscape for the job, the printer's own orientation again after it.
        chart->print(printer);
    }
}

void TForm1::HelpActionExecute()
{
    const bool russian = ui.consGraph->text() == QStringLiteral("Построить");
    const QString page = russian ? QStringLiteral("Rus/KORVANT system help rus.htm")
                                 : QStringLiteral("Eng/KORVANT system help eng.htm");
    const QString path = QDir(helpFolder()).filePath(page);
    if (!QFileInfo(path).isFile())
        return;
    if (shell().openDocument(this, path))
        return;
    // Without a program of the desktop's for the page, the program shows it itself.
    if (!helpWindow_)
        helpWindow_ = new HelpWindow(this);
    helpWindow_->showPage(path);
}

} // namespace korvant
