// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/SheetRowsParser.h"

#include "table/QuickRows.h"
#include "table/SheetStreamScan.h"
#include "table/XmlBounds.h"

#include <QXmlStreamReader>
#include <algorithm>

namespace korvant {

// Turns a run of whole rows into a segment, by a quick scan where possible and by the XML reader
// otherwise. When the quick scan gives up, the markup check decides whether the run can be parsed
// on its own, the bounds check then looks at its shape, and only after both does the builder start
// over on the same bytes. What the XML pass finds wrong is kept in the segment instead of being
// thrown on.
bool unsafeMarkup(std::string_view text, std::string_view nested, bool rows)
{
    // One pass from tag to tag.
    for (std::size_t at = text.find('<'); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        const std::string_view tag = text.substr(at + 1);
        if (tag.empty())
            break;
        if (tag.front() == '!' || tag.front() == '?')
            return true;
        // The prefix must bring its own colon: "x:" matches "<x:sheetData", while an end tag
        // starts with a slash and does not match.
        if (rows && tag.size() >= nested.size() + 9 && tag.substr(0, nested.size()) == nested &&
            tag.substr(nested.size(), 9) == "sheetData")
            return true;
    }
    return false;
}

// Whole rows of sheetData, parsed on their own from start; prefix is the
// sheet's element prefix.
SheetSegment parseSegment(const QByteArray& rows, const SheetContext& context, PlacementStart start,
                          const QByteArray& prefix)
{
    SheetSegment segment;
    segment.text.reserve(std::size_t(rows.size() / 2));
    segment.cells.reserve(std::size_t(rows.size() / 24)); // a cell element takes 22 bytes or more
    SegmentBuilder builder(context, start, segment);
    try {
        switch (readQuickRows(rows, builder)) {
        case QuickRowsOutcome::Read:
            builder.finish();
            break;
        case QuickRowsOutcome::Unsafe:
            segment.unsafe = true;
            break;
        case QuickRowsOutcome::Other: {
            if (unsafeMarkup(std::string_view(rows.constData(), std::size_t(rows.size())),
                             std::string_view(prefix.constData(), std::size_t(prefix.size())))) {
                segment.unsafe = true;
                break;
            }
            // Rows the quick scan leaves to the XML reader: bounded first, as it would spend
            // time and memory out of all measure on some shapes.
            if (const QString what = XmlBounds().scan(rows.constData(), std::size_t(rows.size()));
                !what.isEmpty()) {
                segment.problem =
                    SheetProblem{XmlBounds::problem(QStringLiteral("A row of the sheet"), what)};
                break;
            }
            // The quick scan may have placed cells before giving up; without the reset they would
            // appear twice.
            builder.reset();
            QByteArray wrapped;
            wrapped.reserve(rows.size() + 7);
            // The reader accepts one root element only, so the rows get one; its two tags are the
            // 7 bytes reserved above.
            wrapped.append("<s>").append(rows).append("</s>");
            QXmlStreamReader xml(wrapped);
            // A prefix used in the rows is declared further up in the sheet, outside this run, and
            // would be an error with namespaces on.
            xml.setNamespaceProcessing(false);
            try {
                scanCells(
                    xml,
                    [&] {
                        const QXmlStreamReader::TokenType token = xml.readNext();
                        if (token == QXmlStreamReader::TokenType::Invalid)
                            throw SheetProblem{xml.errorString() + u'.', true, xml.lineNumber()};
                        return token;
                    },
                    builder, 1);
                builder.finish();
            } catch (const SheetProblem& problem) {
                segment.problem = problem;
            }
            break;
        }
        }
    } catch (const SegmentBuilder::NeedsStart&) {
        // Cells placed so far are dropped, as the run must be parsed again from a known start. The
        // flag is set after clear, which would reset it.
        segment.clear();
        segment.needsStart = true;
    }
    segment.lines = std::count(rows.cbegin(), rows.cend(), '\n');
    return segment;
}

} // namespace korvant
