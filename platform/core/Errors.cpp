// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Errors.h"

#include <QDir>

namespace korvant {

// Builds the finished text of an error once, so a catcher reads the same words from message() and,
// as UTF-8, from what().
Error::Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message)
{
}

FileError FileError::cannotOpen(const QString& path, const QString& reason)
{
    // Both texts go in through one arg() call, so a "%2" in the path stays as it is.
    return FileError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason));
}

FileError FileError::cannotCreate(const QString& path, const QString& reason)
{
    return FileError(QStringLiteral("Cannot create file \"%1\". %2")
                         .arg(QDir::toNativeSeparators(path), reason));
}

IndexError::IndexError(qint64 index)
    : Error(QStringLiteral("List index out of bounds (%1)").arg(index))
{
}

} // namespace korvant
