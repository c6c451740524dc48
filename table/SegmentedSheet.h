// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/DataBaseFiles.h"

#include <QString>
#include <optional>

namespace korvant {

class DataTable;
class ZipArchive;
struct SheetContext;

// The worksheet part streamed and cut into segments of whole rows of about
// segmentBytes, parsed side by side and written to the table in document
// order: inflating and cutting run on a thread of their own, so the calling
// thread only hands segments out and writes the cells. Nothing, and nothing
// written, when the part cannot be cut safely (comments, CDATA, processing
// instructions, an encoding other than UTF-8): one pass then reads it.
// Throws the workbook error; the table then holds the cells before the fault.
std::optional<LoadedCounts> readSegmentedSheet(DataTable& table, const QString& path,
                                               ZipArchive& zip, const QString& part,
                                               const SheetContext& context, qsizetype segmentBytes);

} // namespace korvant
