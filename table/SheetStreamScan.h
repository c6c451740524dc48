// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/CellReference.h"
#include "table/DataBaseFiles.h"
#include "table/DataTable.h"
#include "table/SheetSegment.h"

#include <QString>
#include <QXmlStreamReader>
#include <optional>

namespace korvant {

class ZipArchive;
struct SheetContext;

// The cells of a worksheet read through the XML stream reader: the way for
// every part, whatever its shape, and the one that reports what is wrong.

inline bool beyondLimits(const CellPosition& position)
{
    return position.column >= DataTable::MaxColumns || position.row >= DataTable::SheetRows;
}

// The hot path: the cells of sheetData, token by token, until its end or
// the document's; depth counts the sheetData elements open at the start, so
// that an empty one nested inside ends nothing. Throws SheetProblem.
template <typename NextToken>
void scanCells(QXmlStreamReader& xml, NextToken next, SegmentBuilder& cells, int sheetDataDepth)
{
    bool collecting = false;
    bool inInline = false;
    int phonetic = 0; // inside a reading aid, which is no part of the text

    for (;;) {
        switch (next()) {
        case QXmlStreamReader::TokenType::StartElement: {
            const QStringView name = xml.name();
            if (name == u"sheetData") {
                ++sheetDataDepth;
            } else if (name == u"c") {
                const QXmlStreamAttributes attributes = xml.attributes();
                QStringView reference;
                QStringView t;
                qint64 style = 0;
                for (const QXmlStreamAttribute& attribute : attributes) {
                    const QStringView attributeName = attribute.name();
                    if (attributeName == u"r")
                        reference = attribute.value();
                    else if (attributeName == u"t")
                        t = attribute.value();
                    else if (attributeName == u"s")
                        style = attribute.value().toLongLong();
                }
                std::optional<CellPosition> position;
                if (!reference.isNull()) {
                    position = parseCellReference(reference);
                    if (!position)
                        throw SheetProblem{QStringLiteral("The cell reference \"%1\" is malformed.")
                                               .arg(reference)};
                    if (beyondLimits(*position))
                        throw SheetProblem{QStringLiteral("The cell reference \"%1\" lies beyond "
                                                          "1048576 rows or 16384 columns.")
                                               .arg(reference)};
                }
                cells.beginCell(position.has_value(), position ? position->column : 0,
                                position ? position->row : 0, cellType(t), style);
            } else if (name == u"v") {
                collecting = !inInline && cells.takesValueElement();
                cells.markValue();
            } else if (name == u"is") {
                inInline = true;
                cells.beginInlineString();
            } else if (name == u"t") {
                collecting = inInline && phonetic == 0;
            } else if (name == u"rPh") {
                ++phonetic;
            } else if (name == u"row") {
                std::optional<std::int64_t> row;
                const QStringView number = xml.attributes().value(QLatin1String("r"));
                if (!number.isNull()) {
                    bool ok = false;
                    row = number.toLongLong(&ok) - 1;
                    if (!ok || *row < 0)
                        throw SheetProblem{
                            QStringLiteral("The row number \"%1\" is malformed.").arg(number)};
                    if (*row >= DataTable::SheetRows)
                        throw SheetProblem{
                            QStringLiteral("The row %1 lies beyond 1048576 rows.").arg(*row + 1)};
                }
                cells.row(row);
            }
            break;
        }
        case QXmlStreamReader::TokenType::Characters:
            if (collecting)
                cells.appendValue(xml.text());
            break;
        case QXmlStreamReader::TokenType::EndElement: {
            const QStringView name = xml.name();
            if (name == u"c") {
                cells.endCell();
            } else if (name == u"v" || name == u"t") {
                collecting = false;
            } else if (name == u"is") {
                inInline = false;
            } else if (name == u"rPh") {
                --phonetic;
            } else if (name == u"sheetData" && --sheetDataDepth <= 0) {
                return; // the rest holds no cells
            }
            break;
        }
        case QXmlStreamReader::TokenType::EndDocument:
            return;
        default:
            break;
        }
    }
}

// The whole part in one pass of the stream reader, its cells written a run
// at a time. Throws the workbook error; the table then holds the cells
// before the fault.
LoadedCounts readInOnePass(DataTable& table, const QString& path, ZipArchive& zip,
                           const QString& part, const SheetContext& context);

} // namespace korvant
