// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/XmlBounds.h"
#include "table/ZipArchive.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <optional>

namespace korvant {

// Streams one XML part of a zip container through QXmlStreamReader, feeding
// it chunk by chunk. Refuses document type declarations, so no entity is
// ever declared, let alone expanded or fetched, and parts beyond XmlBounds
// before the reader spends its time on them.
class XmlPartReader
{
public:
    XmlPartReader(const QString& path, ZipEntry entry);
    // The same over XML in memory: the part named name, or a piece of it.
    XmlPartReader(const QString& path, const QString& name, const QByteArray& xml);

    // The next token; throws the workbook error for malformed XML.
    QXmlStreamReader::TokenType next();
    QXmlStreamReader& xml() { return xml_; }
    // Throws the workbook error naming the part and the line.
    [[noreturn]] void fail(const QString& reason) const;

private:
    QString path_;
    QString name_;
    std::optional<ZipEntry> entry_;
    QXmlStreamReader xml_;
    XmlBounds bounds_;
    bool atEnd_ = false;
};

} // namespace korvant
