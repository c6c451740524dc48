// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

namespace korvant {

// A QFile that finds its file by the bytes of its name (fileNameBytes), so that a
// name holding bytes that are no UTF-8 opens the file it names. Otherwise it is
// the QFile it replaces: the same modes, and the system's reason in
// errorString() when the open fails.
class NamedFile : public QFile
{
public:
    explicit NamedFile(const QString& path) : path_(path) {}
    using QFile::open;
    bool open(OpenMode mode) override;

private:
    QString path_;
};

// What the system says of a name, links followed; a name that cannot be
// reached (missing, a broken link, no permission) does not exist.
struct FileStatus
{
    bool exists = false;
    bool isFile = false;
    bool isDir = false;
    qint64 size = 0;

    static FileStatus of(const QString& path);
};

// Makes the folder and every missing folder above it, by the bytes of their names;
// whether it is a folder afterwards.
bool makeFolders(const QString& path);

} // namespace korvant
