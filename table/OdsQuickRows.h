// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/OdsCells.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace korvant {

// The namespaces of a spreadsheet's content that its rows are read in.
enum class OdsNamespace
{
    Table,
    Office,
    Text,
    CalcExt,
    Other
};

// Prefix -> namespace, as declared where the table starts; the empty
// prefix is the default namespace of elements, where one is declared.
using OdsPrefixes = QHash<QByteArray, OdsNamespace>;

// The rows of a piece of a table read straight from its bytes.
struct OdsQuickPiece
{
    std::vector<OdsRow> rows;
    // The table's end tag closes the piece's rows: what follows is not the
    // table's.
    bool tableEnds = false;
};

// The rows of a piece of a table (whole rows from between two rows, up to
// the next such place or the table's end) read straight from its bytes, as
// the XML reader would give them, when the piece is in the usual shape:
// elements and text, the predefined entities and character references,
// UTF-8 without CR or other control characters, no namespace declarations
// and no tables inside the table. Nothing for anything else (or for
// malformed XML), which the XML reader then reads and reports. Throws the
// workbook error naming path for a value past the last column.
std::optional<OdsQuickPiece> quickOdsRows(QByteArrayView piece, const OdsPrefixes& prefixes,
                                          std::int64_t characterLimit, const QString& path);

} // namespace korvant
