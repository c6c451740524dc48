// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ResourceDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace korvant {

QString resourceDir(const QString& folder, const QString& programDir,
                    const QString& installedDataDir)
{
    const QDir program(programDir);
    // Beside the program first (the build tree), then relative to an installed
    // bin/ so a moved installation still finds its files, then the configured prefix.
    const QString candidates[] = {
        program.filePath(folder),
        program.filePath(QStringLiteral("../share/korvant/") + folder),
        QDir(installedDataDir).filePath(folder),
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return QDir::cleanPath(candidates[0]);
}

QString resourceDir(const QString& folder)
{
    return resourceDir(folder, QCoreApplication::applicationDirPath(),
                       QStringLiteral(KORVANT_INSTALLED_DATA_DIR));
}

} // namespace korvant
