// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/formats/FileFormat.h"

#include "platform/core/Errors.h"
#include "platform/core/NamedFile.h"

#include <QFile>
#include <QFileInfo>

namespace korvant {

FileHead FileHead::of(const QString& path)
{
    // A pipe or device gives its bytes once, and they are the reader's: its
    // name alone decides.
    const FileStatus info = FileStatus::of(path);
    if (info.exists && !info.isFile)
        return FileHead{path, {}};
    NamedFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError::cannotOpen(path, file.errorString());
    FileHead head{path, file.read(Size)};
    if (file.error() != QFileDevice::NoError)
        throw FileError::cannotOpen(path, file.errorString());
    return head;
}

bool FileFormat::namedBy(const QString& path, bool anyCase) const
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return false;
    if (!anyCase && suffix != suffix.toLower() && suffix != suffix.toUpper())
        return false;
    return extensions.contains(suffix.toLower());
}

namespace {

// Every byte at a position of the given residue modulo `step` is zero.
bool zeroAt(const QByteArray& bytes, qsizetype step, qsizetype residue)
{
    const qsizetype whole = bytes.size() - bytes.size() % step;
    if (whole == 0)
        return false;
    for (qsizetype i = residue; i < whole; i += step)
        if (bytes[i] != 0)
            return false;
    return true;
}

// No zero byte at a position of the given residue modulo `step`.
bool noZeroAt(const QByteArray& bytes, qsizetype step, qsizetype residue)
{
    for (qsizetype i = residue; i < bytes.size(); i += step)
        if (bytes[i] == 0)
            return false;
    return true;
}

} // namespace

bool looksLikeText(const QByteArray& head)
{
    if (head.isEmpty())
        return false;
    for (const char* mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
        if (head.startsWith(mark))
            return true;
    if (head.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
        return true;
    if (!head.contains('\0'))
        return true;
    // Without a mark: UTF-16 has its zeros in one half of the byte pairs
    // (Latin letters, digits, separators), UTF-32 in the top bytes of every
    // four.
    if (noZeroAt(head, 2, 0) || noZeroAt(head, 2, 1))
        return true;
    return (zeroAt(head, 4, 3) && noZeroAt(head, 4, 0)) ||
           (zeroAt(head, 4, 0) && noZeroAt(head, 4, 3));
}

} // namespace korvant
