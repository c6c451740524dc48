// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/FileBytes.h"

namespace korvant::textfile {

FileError tooLarge(const QString& path)
{
    return FileError::cannotOpen(path, QStringLiteral("The file is larger than 4 GB"));
}

} // namespace korvant::textfile
