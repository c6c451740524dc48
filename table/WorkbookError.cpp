// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/WorkbookError.h"

#include "platform/core/Errors.h"

#include <QDir>

namespace korvant {

// Reports an unreadable workbook as a FormatError whose message shows the path with the platform's
// own separators and the reason.
void throwWorkbookError(const QString& path, const QString& reason)
{
    throw FormatError(QStringLiteral("Cannot read workbook \"%1\". %2")
                          .arg(QDir::toNativeSeparators(path), reason));
}

} // namespace korvant
