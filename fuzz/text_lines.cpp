// SPDX-License-Identifier: GPL-3.0-or-later
// Text decoding and line splitting: the piecewise reader gives exactly the
// lines of the one-pass decoder, and lines written are read back as such.
#include "FuzzSupport.h"
#include "platform/core/Errors.h"
#include "platform/core/TextLineFile.h"

namespace {

class Collect final : public korvant::LinePieces
{
public:
    QStringList lines;
    void mark(const korvant::TextLines&, std::vector<std::uint8_t>&) const override {}
    bool take(const korvant::TextLines& piece, const std::vector<std::uint8_t>&) override
    {
        for (qsizetype i = 0; i < piece.count(); ++i)
            lines.append(piece.line(i).toString());
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvant;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QStringList lines = decodeLines(bytes);
    Collect pieces;
    try {
        readLinePieces(bytes, "fuzz.txt", pieces);
    } catch (const Error&) {
        return 0;
    }
    if (pieces.lines != lines)
        fuzz::broken("the piecewise reader and the decoder disagree");
    // No line holds a break, so the lines saved read back as they are;
    // apart from lone UTF-16 surrogates, which no file can hold, and a
    // leading U+FEFF, which the UTF-8 reader drops by design as the BOM of
    // a joined file.
    bool wellFormed = true;
    for (const QString& line : lines) {
        if (line.contains(u'\r') || line.contains(u'\n'))
            fuzz::broken("a line holds a line break");
        wellFormed =
            wellFormed && QStringView(line).isValidUtf16() && !line.startsWith(QChar(0xFEFF));
    }
    if (wellFormed && decodeLines(encodeLines(lines)) != lines)
        fuzz::broken("saved lines do not read back");
    return 0;
}
