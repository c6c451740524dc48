#pragma once

#include <QString>

namespace korvant {

class DataTable;

// Saves the table as an Office Open XML workbook of one sheet "Код 503":
// the sheet part is streamed row by row into a zip package written with
// libzip. Texts that read as numbers become number cells, other texts
// inline strings. Written to a temporary file beside
// the target and renamed over it on success; false (and the target left as
// it was) otherwise. Never throws.
bool writeXlsx(const DataTable& table, const QString& path);

} // namespace korvant
