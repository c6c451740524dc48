// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/NamedFile.h"

#include "platform/core/AtomicSave.h"
#include "platform/core/FileName.h"

#include <QCoreApplication>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvant {

namespace {

// The flags QFile itself would open with for `mode`.
int openFlags(QIODevice::OpenMode mode)
{
    if (mode & (QIODevice::Append | QIODevice::NewOnly))
        mode |= QIODevice::WriteOnly;
    int flags = O_CLOEXEC;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (mode & QIODevice::WriteOnly) {
        if (!(mode & QIODevice::ExistingOnly))
            flags |= O_CREAT;
        if (mode & QIODevice::NewOnly)
            flags |= O_EXCL;
        // Writing alone empties the file unless it appends.
        if ((mode & QIODevice::Truncate) ||
            (!(mode & (QIODevice::ReadOnly | QIODevice::Append | QIODevice::NewOnly))))
            flags |= O_TRUNC;
        if (mode & QIODevice::Append)
            flags |= O_APPEND;
    }
    return flags;
}

} // namespace

bool NamedFile::open(OpenMode mode)
{
    // QFile refuses these with its own warning or reason before any name is looked at.
    if (isOpen() || path_.isEmpty() || !(mode & (ReadWrite | Append | NewOnly)))
        return QFile::open(mode);
    int fd = -1;
    do
        fd = ::open(fileNameBytes(path_).constData(), openFlags(mode), 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        setErrorString(systemReason(errno));
        return false;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        setErrorString(QCoreApplication::translate("QIODevice", "file to open is a directory"));
        return false;
    }
    // The descriptor is the file's from here on, closed with it even when this fails.
    return QFile::open(fd, mode, QFileDevice::AutoCloseHandle);
}

FileStatus FileStatus::of(const QString& path)
{
    struct stat info
    {
    };
    if (path.isEmpty() || ::stat(fileNameBytes(path).constData(), &info) != 0)
        return {};
    return {true, S_ISREG(info.st_mode), S_ISDIR(info.st_mode), qint64(info.st_size)};
}

bool makeFolders(const QString& path)
{
    const QByteArray name = fileNameBytes(path);
    for (qsizetype end = name.indexOf('/', 1); end != -1; end = name.indexOf('/', end + 1))
        ::mkdir(name.left(end).constData(), 0777);
    ::mkdir(name.constData(), 0777);
    return FileStatus::of(path).isDir;
}

} // namespace korvant
