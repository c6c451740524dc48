// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Printers.h"

#include "platform/core/Errors.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace korvant {

namespace {

// Makes the default printer on first use and keeps it, so settings made on the returned QPrinter
// last as long as this object, and so does the reference. Without a default printer it throws and
// stores nothing, so a later call looks again.
class SystemPrinters : public Printers
{
public:
    QPrinter& defaultPrinter() override
    {
        if (!printer_) {
            const QPrinterInfo info = QPrinterInfo::defaultPrinter();
            if (info.isNull())
                throw Error(QStringLiteral("There is no default printer currently selected"));
            printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        }
        return *printer_;
    }

    void startJob(QPrinter& printer, const QString& name) override { printer.setDocName(name); }

private:
    std::unique_ptr<QPrinter> printer_;
};

} // namespace

std::unique_ptr<Printers> makeSystemPrinters()
{
    return std::make_unique<SystemPrinters>();
}

} // namespace korvant
