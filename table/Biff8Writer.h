// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace korvant {

class DataTable;

// Saves the table as a BIFF8 workbook (.xls) of one sheet "Код 503": a
// compound file whose Workbook stream holds the globals with a shared
// string table and one worksheet. Texts that read as numbers become number
// cells. Throws FileError (Cannot create file "PATH". <reason>) when the
// table does not fit the format (65,536 rows, 256 columns, texts of 32,767
// characters) or the save failed; the file is then left as it was.
void writeBiff8(const DataTable& table, const QString& path);

} // namespace korvant
