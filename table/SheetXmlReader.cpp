// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/SheetXmlReader.h"

#include "table/SegmentedSheet.h"
#include "table/SheetStreamScan.h"

#include <optional>

namespace korvant {

LoadedCounts readSheetPart(DataTable& table, const QString& path, ZipArchive& zip,
                           const QString& part, const SheetContext& context, qsizetype segmentBytes)
{
    if (const std::optional<LoadedCounts> counts =
            readSegmentedSheet(table, path, zip, part, context, segmentBytes))
        return *counts;
    return readInOnePass(table, path, zip, part, context);
}

QString decodeXmlEscapes(const QString& text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).sliced(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace korvant
