#pragma once

#include <QString>
#include <QStringList>

namespace korvant {

// Reads a text file as lines. A BOM selects UTF-8 / UTF-16 LE / UTF-16 BE;
// without one, valid UTF-8 is UTF-8 and anything else Windows-1251.
// Lines end at CR LF, CR or LF; a break at the very end adds no line.
// Throws FileError (Cannot open file "PATH". <reason>).
QStringList loadLines(const QString& path);

// Writes the lines, each ended by CR LF, in Windows-1251 without BOM when
// every character fits, else UTF-8 with BOM (also when the Windows-1251
// bytes would read back as UTF-8, so a file always reads back as written). Atomic: a failed save
// leaves any old file untouched. Throws FileError (Cannot create file "PATH". <reason>).
void saveLines(const QString& path, const QStringList& lines);

} // namespace korvant
