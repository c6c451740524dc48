// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/XmlPartReader.h"

#include "table/WorkbookError.h"

namespace korvant {

namespace {
// Pulls a part through the XML parser on demand: next() asks for a token, and when the parser runs
// dry it reads a chunk from the zip entry, passes it through the bounds check and only then feeds
// it in. XML in memory is checked and added whole in the constructor, with atEnd_ set so that no
// entry is ever read.
constexpr qsizetype ChunkSize = 256 * 1024;
}

XmlPartReader::XmlPartReader(const QString& path, ZipEntry entry)
    : path_(path), name_(entry.name()), entry_(std::move(entry))
{
}

XmlPartReader::XmlPartReader(const QString& path, const QString& name, const QByteArray& xml)
    : path_(path), name_(name), atEnd_(true)
{
    bounds_.check(xml.constData(), std::size_t(xml.size()), path_, name_);
    xml_.addData(xml);
}

QXmlStreamReader::TokenType XmlPartReader::next()
{
    for (;;) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::DTD)
            fail(QStringLiteral("Document type declarations are not allowed."));
        if (token != QXmlStreamReader::Invalid)
            return token;
        // Running out of data is the one error that more data cures; once atEnd_ is set it means a
        // truncated document. An empty read only sets the flag, and the next turn fails here.
        if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError || atEnd_)
            fail(xml_.errorString() + u'.');
        QByteArray chunk(ChunkSize, Qt::Uninitialized);
        const std::int64_t got = entry_->read(chunk.data(), chunk.size());
        if (got == 0) {
            atEnd_ = true;
        } else {
            chunk.truncate(qsizetype(got));
            bounds_.check(chunk.constData(), std::size_t(got), path_, name_);
            xml_.addData(chunk);
        }
    }
}

void XmlPartReader::fail(const QString& reason) const
{
    throwWorkbookError(path_, QStringLiteral("Malformed XML in the part \"%1\", line %2: %3")
                                  .arg(name_)
                                  .arg(xml_.lineNumber())
                                  .arg(reason));
}

} // namespace korvant
