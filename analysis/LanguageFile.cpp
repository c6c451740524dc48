// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/LanguageFile.h"

#include "platform/core/Errors.h"
#include "platform/core/NamedFile.h"
#include "platform/core/TextLineFile.h"

#include <QDir>
#include <QFile>

namespace korvant {

namespace {

// Far more than 51 captions take; a larger file is not a language file.
constexpr qint64 MaxLanguageFileBytes = 1024 * 1024;

// Control characters and undecodable bytes: what a caption never holds and
// binary data always does.
bool isText(const QStringList& lines)
{
    for (const QString& line : lines)
        for (const QChar c : line)
            if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F ||
                c == QChar::ReplacementCharacter)
                return false;
    return true;
}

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
    NamedFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError::cannotOpen(path, file.errorString());
    // Only the first lines count, so only the start of a huge file is read.
    QByteArray bytes = file.read(MaxLanguageFileBytes);
    if (file.error() != QFileDevice::NoError)
        throw FileError::cannotOpen(path, file.errorString());
    // A cut through a character would spoil the encoding's detection.
    if (bytes.size() == MaxLanguageFileBytes && bytes.contains('\n'))
        bytes.truncate(bytes.lastIndexOf('\n') + 1);
    // Checked whole before any caption changes: a window half in one
    // language and half in another, or captions of binary bytes, help nobody.
    LanguageLines lines = parseLanguageFile(bytes);
    const QString where = QDir::toNativeSeparators(path);
    if (!isText(lines.all()))
        throw FormatError(QStringLiteral("The language file \"%1\" is not a text file of "
                                         "captions; the language stays as it is.")
                              .arg(where));
    if (lines.size() < LanguageLines::Count)
        throw FormatError(QStringLiteral("The language file \"%1\" holds %2 of the %3 lines "
                                         "of captions it needs; the language stays as it is.")
                              .arg(where)
                              .arg(lines.size())
                              .arg(LanguageLines::Count));
    return lines;
}

} // namespace korvant
