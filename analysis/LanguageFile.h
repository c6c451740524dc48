// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace korvant {

// The lines of a language file, one caption a line, used as they are
// (blanks and "&" included). The encoding is told as for any text file
// (loadTextLines): a BOM, else UTF-16 or UTF-32 by their zero bytes, else
// valid UTF-8, else the code page the words read best in.
class LanguageLines
{
public:
    static constexpr int Count = 51; // lines 0 to 50 are used

    LanguageLines() = default;
    explicit LanguageLines(QStringList lines) : lines_(std::move(lines)) {}

    // IndexError "List index out of bounds (N)" for a line the file lacks.
    const QString& operator[](int index) const;
    qsizetype size() const { return lines_.size(); }
    const QStringList& all() const { return lines_; }

private:
    QStringList lines_;
};

LanguageLines parseLanguageFile(QByteArrayView bytes);
// Throws FileError (Cannot open file "PATH". <reason>), and FormatError
// naming the file when it is not text or holds fewer than Count lines.
LanguageLines loadLanguageFile(const QString& path);

} // namespace korvant
