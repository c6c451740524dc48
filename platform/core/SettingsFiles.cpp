// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/SettingsFiles.h"

#include "platform/core/AtomicSave.h"
#include "platform/core/Errors.h"
#include "platform/core/FileName.h"
#include "platform/core/NamedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvant {

SettingsFiles SettingsFiles::standard(const QString& defaults)
{
    // A relative XDG_CONFIG_HOME is to be ignored. Both are names of folders, read by
    // their bytes: a home folder named in Latin-1 still holds the user's settings.
    QString config = fileNameFromBytes(qgetenv("XDG_CONFIG_HOME"));
    if (config.isEmpty() || QDir::isRelativePath(config)) {
        const QString home = fileNameFromBytes(qgetenv("HOME"));
        config = QDir(home.isEmpty() ? QDir::homePath() : home).filePath(QStringLiteral(".config"));
    }
    return {QDir(config).filePath(QStringLiteral("korvant/settings.reg")), defaults};
}

void SettingsFiles::provideUserFile() const
{
    const QByteArray userName = fileNameBytes(user);
    struct stat entry
    {
    };
    // Any entry of the user's name, even a link to nothing, is the user's own.
    if (::lstat(userName.constData(), &entry) == 0 || !FileStatus::of(defaults).isFile)
        return;
    NamedFile source(defaults);
    if (!source.open(QIODevice::ReadOnly))
        throw FileError::cannotOpen(defaults, source.errorString());
    const QByteArray bytes = source.readAll();
    makeFolders(QFileInfo(user).absolutePath());
    // Written aside, then linked into place: the link fails when another copy
    // of the program has made the file meanwhile, so its file stays as it is.
    QByteArray aside = userName + ".XXXXXX";
    const int fd = ::mkostemp(aside.data(), O_CLOEXEC);
    if (fd < 0)
        throw FileError::cannotCreate(user, systemReason(errno));
    const auto removeAside = qScopeGuard([&] { ::unlink(aside.constData()); });
    QFile copy;
    if (!copy.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) ||
        copy.write(bytes) != bytes.size() || !copy.flush())
        throw FileError::cannotCreate(user, copy.errorString());
    ::fchmod(fd, 0644);
    if (::link(aside.constData(), userName.constData()) != 0 && errno != EEXIST)
        throw FileError::cannotCreate(user, systemReason(errno));
}

} // namespace korvant
