// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace korvant {

namespace {

// Hands the path to QDesktopServices as a file URL; fromLocalFile keeps characters such as "#" as
// part of the path. The owner is not used.
class DesktopShell : public Shell
{
public:
    bool openDocument(QWidget*, const QString& path) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

} // namespace

std::unique_ptr<Shell> makeDesktopShell()
{
    return std::make_unique<DesktopShell>();
}

} // namespace korvant
