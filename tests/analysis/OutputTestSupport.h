// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/Printers.h"
#include "platform/widgets/Shell.h"

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QStringList>

#include <memory>

namespace korvant::test {

// Records the documents asked for; opens nothing.
class RecordingShell : public Shell
{
public:
    explicit RecordingShell(bool succeeds = true) : succeeds_(succeeds) {}
    bool openDocument(QWidget*, const QString& path) override
    {
        opened.append(path);
        return succeeds_;
    }
    QStringList opened;

private:
    bool succeeds_;
};

// A printer that prints each job to its own PDF file in a folder
// ("1 Chart1.pdf", "2 Chart2.pdf" ...) and keeps the jobs' names and the
// orientation it was in when each job started.
class PdfPrinters : public Printers
{
public:
    explicit PdfPrinters(const QString& folder) : folder_(folder)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageOrientation(QPageLayout::Portrait);
    }
    QPrinter& defaultPrinter() override { return printer; }
    void startJob(QPrinter& p, const QString& name) override
    {
        jobs.append(name);
        p.setOutputFileName(
            QDir(folder_).filePath(QStringLiteral("%1 %2.pdf").arg(jobs.size()).arg(name)));
    }
    // At a printer's resolution, as the system's printers are made.
    QPrinter printer{QPrinter::HighResolution};
    QStringList jobs;

private:
    QString folder_;
};

} // namespace korvant::test
