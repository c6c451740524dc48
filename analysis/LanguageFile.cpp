// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/LanguageFile.h"

#include "platform/core/Errors.h"
#include "platform/core/TextLineFile.h"

#include <QFile>

namespace korvant {

namespace {

// Far more than 51 captions take; a larger file is not a language file.
constexpr qint64 MaxLanguageFileBytes = 1024 * 1024;

} // namespace

const QString& LanguageLines::operator[](int index) const
{
    if (index < 0 || index >= lines_.size())
        throw IndexError(index);
    return lines_[index];
}

LanguageLines parseLanguageFile(QByteArrayView bytes)
{
    QStringList lines = decodeLines(bytes);
    if (lines.size() > LanguageLines::Count)
        lines.resize(LanguageLines::Count);
    return LanguageLines(std::move(lines));
}

LanguageLines loadLanguageFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError::cannotOpen(path, file.errorString());
    // Only the first lines count, so only the start of a huge file is read.
    QByteArray bytes = file.read(MaxLanguageFileBytes);
    if (file.error() != QFileDevice::NoError)
        throw FileError::cannotOpen(path, file.errorString());
    // A cut through a character would spoil the encoding's detection.
    if (bytes.size() == MaxLanguageFileBytes && bytes.contains('\n'))
        bytes.truncate(bytes.lastIndexOf('\n') + 1);
    return parseLanguageFile(bytes);
}

} // namespace korvant
