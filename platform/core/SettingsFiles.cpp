// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/SettingsFiles.h"

#include "platform/core/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace korvant {

SettingsFiles SettingsFiles::standard(const QString& defaults)
{
    // A relative XDG_CONFIG_HOME is to be ignored.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::home().filePath(QStringLiteral(".config"));
    return {QDir(config).filePath(QStringLiteral("korvant/settings.reg")), defaults};
}

void SettingsFiles::provideUserFile() const
{
    if (QFileInfo::exists(user) || QFileInfo(user).isSymLink() || !QFileInfo(defaults).isFile())
        return;
    QFile source(defaults);
    if (!source.open(QIODevice::ReadOnly))
        throw FileError::cannotOpen(defaults, source.errorString());
    const QByteArray bytes = source.readAll();
    QDir().mkpath(QFileInfo(user).absolutePath());
    // Written aside, then linked into place: the link fails when another copy
    // of the program has made the file meanwhile, so its file stays as it is.
    QTemporaryFile copy(user + QStringLiteral(".XXXXXX"));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        throw FileError::cannotCreate(user, copy.errorString());
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    if (::link(QFile::encodeName(copy.fileName()).constData(),
               QFile::encodeName(user).constData()) != 0 &&
        errno != EEXIST)
        throw FileError::cannotCreate(user, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace korvant
