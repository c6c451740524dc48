// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Errors.h"

#include "platform/core/FileName.h"

#include <QDir>

namespace korvant {

// A name with bytes that are no UTF-8 reads "caf\xE9.ksdb" in every message,
// on the command line as in a window.
Error::Error(const QString& message)
    : std::runtime_error(readableNames(message).toStdString()), message_(readableNames(message))
{
}

// Hands both texts to a single arg call, which fills the places in one pass, so a path that itself
// holds "%2" stays as it is.
FileError FileError::cannotOpen(const QString& path, const QString& reason)
{
    return FileError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason));
}

FileError FileError::cannotCreate(const QString& path, const QString& reason)
{
    return FileError(QStringLiteral("Cannot create file \"%1\". %2")
                         .arg(QDir::toNativeSeparators(path), reason));
}

// The doing text comes first in the sentence: "reading" gives "Out of memory while reading file",
// then the path.
FileError FileError::outOfMemory(const QString& path, const QString& doing)
{
    return FileError(QStringLiteral("Out of memory while %1 file \"%2\"")
                         .arg(doing, QDir::toNativeSeparators(path)));
}

IndexError::IndexError(qint64 index)
    : Error(QStringLiteral("List index out of bounds (%1)").arg(index))
{
}

QString quotedPiece(QStringView text)
{
    // Exactly 60 units pass whole; 61 become the first 60 and the ellipsis.
    const bool cut = text.size() > QuotedLength;
    QString piece = text.first(cut ? QuotedLength : text.size()).toString();
    // Tabs and line breaks count as control characters too. Each is replaced one for one, so the
    // length stays.
    for (QChar& c : piece)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar::ReplacementCharacter;
    if (cut)
        piece += QChar(0x2026);
    return piece;
}

} // namespace korvant
