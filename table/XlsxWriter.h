// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace korvant {

class DataTable;

// Saves the table as an Office Open XML workbook of one sheet "Код 503":
// the sheet part is streamed row by row into a zip package written with
// libzip. Texts that read as numbers become number cells, other texts
// inline strings. Saved atomically: on failure the target stays as it was
// and FileError (Cannot create file "PATH". <reason>) is thrown.
void writeXlsx(const DataTable& table, const QString& path);

} // namespace korvant
