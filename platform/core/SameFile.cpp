// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/SameFile.h"

#include "platform/core/Errors.h"
#include "platform/core/FileName.h"

#include <sys/stat.h>

namespace korvant {

// Compares the device and inode that stat reports, so a link and its target count as one file. An
// empty name or a failed stat, as for an output that does not exist yet, gives false, and
// refuseOutputOverInput then lets it pass.
bool isSameFile(const QString& a, const QString& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    if (a.isEmpty() || b.isEmpty() || stat(fileNameBytes(a).constData(), &first) != 0 ||
        stat(fileNameBytes(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void refuseOutputOverInput(const QString& input, const QString& output)
{
    if (isSameFile(input, output))
        throw FileError::cannotCreate(
            output,
            QStringLiteral("It is the file being read (\"%1\"); choose another name").arg(input));
}

} // namespace korvant
