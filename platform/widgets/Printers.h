// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class QPrinter;

namespace korvant {

// Where print jobs go: the one default printer of the program, whose settings
// (the orientation among them) last from job to job. Replaceable, so tests
// print to PDF files and count the jobs.
class Printers
{
public:
    virtual ~Printers() = default;
    // The default printer; korvant::Error when there is none.
    virtual QPrinter& defaultPrinter() = 0;
    // Called before each job on the default printer, with the job's name.
    virtual void startJob(QPrinter& printer, const QString& name) = 0;
};

// The system's default printer.
std::unique_ptr<Printers> makeSystemPrinters();

} // namespace korvant
