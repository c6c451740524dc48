// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/SheetSegment.h"

#include "platform/core/NumberFormat.h"
#include "platform/core/Utf8.h"
#include "table/DataTable.h"
#include "table/PlainNumberText.h"
#include "table/SheetCells.h"
#include "table/SheetXmlReader.h"
#include "table/WorkbookDates.h"

#include <QDateTime>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string_view>
#include <system_error>

namespace korvant {

namespace {

// Collects the cells of a run of rows in a segment and later writes the segment to the table. The
// parser calls row, beginCell and endCell with the value's text added in between; endCell turns
// that raw text into the shown text at the end of one common buffer, and place records where it
// lies. If the run's first row is unknown, rows are counted relative to it, and SegmentPlacer adds
// the row reached by the segments before. Segments must therefore be applied in document order.
std::optional<double> parseXmlNumber(QStringView text)
{
    text = text.trimmed();
    // from_chars takes no leading plus sign.
    if (text.startsWith(u'+'))
        text = text.sliced(1);
    std::array<char, 64> ascii{};
    if (text.isEmpty() || text.size() > qsizetype(ascii.size()))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return std::nullopt;
        ascii[size_t(i)] = char(c);
    }
    double value = 0;
    const char* end = ascii.data() + text.size();
    const auto [ptr, ec] = std::from_chars(ascii.data(), end, value);
    // The whole text must be a number, so "12abc" is refused. An out of range number is consumed
    // whole too and goes on to the next test.
    if (ptr != end)
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Digits that round past the largest double (as some writers give
        // the largest double itself) stand for it; those below the
        // smallest for zero.
        const bool negative = ascii[0] == '-';
        const std::string_view digits(ascii.data(), std::size_t(text.size()));
        const std::size_t exponent = digits.find_first_of("eE");
        // At most 64 characters cannot leave a double's range without an exponent, so the
        // exponent's sign tells the two cases apart: "1e-400" gives 0, "-1e400" the lowest double.
        const bool tiny = exponent != std::string_view::npos && exponent + 1 < digits.size() &&
                          digits[exponent + 1] == '-';
        const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::max();
        return negative ? -magnitude : magnitude;
    }
    if (ec != std::errc())
        return std::nullopt;
    return value;
}

bool isTrue(QStringView text)
{
    return text == u"1" || text.compare(u"true", Qt::CaseInsensitive) == 0;
}

// A shared string's index as QString::toULongLong reads it, digits quickly.
std::optional<qulonglong> stringIndex(QStringView text)
{
    qulonglong index = 0;
    // 18 digits stay below 10^18 and cannot overflow. Longer texts, spaces and signs take the slow
    // way below, which also refuses the empty text.
    if (!text.isEmpty() && text.size() <= 18) {
        bool digits = true;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9') {
                digits = false;
                break;
            }
            index = index * 10 + (c.unicode() - u'0');
        }
        if (digits)
            return index;
    }
    bool ok = false;
    index = text.trimmed().toULongLong(&ok);
    return ok ? std::optional<qulonglong>(index) : std::nullopt;
}

} // namespace

namespace {

char16_t unitOf(QChar c)
{
    return c.unicode();
}

char16_t unitOf(char c)
{
    // Where char is signed, a byte from 0x80 up would otherwise be extended to 0xFFxx.
    return char16_t(static_cast<unsigned char>(c));
}

template <typename Text> CellType cellTypeOf(Text t)
{
    // A cell without a type attribute holds a number.
    if (t.empty())
        return CellType::Number;
    if (t.size() == 1) {
        switch (unitOf(t[0])) {
        case u'n':
            return CellType::Number;
        case u's':
            return CellType::SharedString;
        case u'b':
            return CellType::Boolean;
        case u'e':
            return CellType::Error;
        case u'd':
            return CellType::Date;
        default:
            return CellType::FormulaString;
        }
    }
    const std::u16string_view inlineString = u"inlineStr";
    // The sizes are compared first because std::equal takes the second range's length from the
    // first.
    if (std::size_t(t.size()) == inlineString.size() &&
        std::equal(t.begin(), t.end(), inlineString.begin(),
                   [](auto a, char16_t b) { return unitOf(a) == b; }))
        return CellType::InlineString;
    return CellType::FormulaString; // "str", and unknown types keep their text
}

} // namespace

CellType cellType(QStringView t)
{
    return cellTypeOf(t);
}

CellType cellType(std::string_view t)
{
    return cellTypeOf(t);
}

bool validUtf8Text(std::string_view bytes)
{
    const QByteArrayView utf8(bytes.data(), qsizetype(bytes.size()));
    // U+FFFE and U+FFFF are well-formed UTF-8 but not XML characters, so they need a test of their
    // own.
    return isValidUtf8(utf8) && !holdsFffeOrFfff(utf8);
}

void SegmentBuilder::appendUtf8(std::string_view utf8)
{
    // Checked by validUtf8Text; a unit a byte is room enough. A leading BOM
    // is a character of the cell's text.
    const std::size_t at = out_.text.size();
    // Two bytes of an accented letter become one unit and four bytes a surrogate pair, so the text
    // is cut to the decoder's end afterwards.
    out_.text.resize(at + utf8.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(out_.text.data() + at),
                                              QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    out_.text.resize(std::size_t(reinterpret_cast<const char16_t*>(end) - out_.text.data()));
}

void SheetSegment::clear()
{
    // The buffers keep their room for the next try.
    std::vector<char16_t> keptText = std::move(text);
    std::vector<PlacedCell> keptCells = std::move(cells);
    *this = SheetSegment();
    text = std::move(keptText);
    cells = std::move(keptCells);
    text.clear();
    cells.clear();
}

SegmentBuilder::SegmentBuilder(const SheetContext& context, PlacementStart start, SheetSegment& out)
    : context_(context), start_(start), out_(out), separator_(decimalSeparator().unicode())
{
    reset();
}

void SegmentBuilder::reset()
{
    // The line count belongs to the run, not to its cells, and outlasts a restart.
    const qint64 lines = out_.lines;
    out_.clear();
    out_.lines = lines;
    // With an unknown start, rows count from 0 relative to the row before the run, and the column
    // stays unknown until a row element or a cell with a position settles it.
    row_ = start_.known ? start_.row : 0;
    rowRelative_ = !start_.known;
    column_ = start_.column;
    columnKnown_ = start_.known;
    valueStart_ = 0;
    hasPosition_ = false;
    hasValue_ = false;
}

void SegmentBuilder::row(std::optional<std::int64_t> number)
{
    if (number) {
        row_ = *number;
        // Rows stay absolute from here until the next reset, so a segment's relative cells all
        // come before its absolute ones.
        rowRelative_ = false;
    } else {
        ++row_;
        if (rowRelative_)
            out_.relativeRows = row_; // checked once the start is known
        else if (row_ >= DataTable::SheetRows)
            throw SheetProblem{
                QStringLiteral("The row %1 lies beyond 1048576 rows.").arg(row_ + 1)};
    }
    // The first cell without a position advances this to column 0.
    column_ = -1;
    columnKnown_ = true;
}

void SegmentBuilder::beginCell(bool hasPosition, std::int64_t column, std::int64_t row,
                               CellType type, qint64 style)
{
    out_.text.resize(valueStart_); // drops a value outside any cell
    hasPosition_ = hasPosition;
    cellColumn_ = column;
    cellRow_ = row;
    hasValue_ = false;
    inlineString_ = false;
    type_ = type;
    style_ = style;
}

QString SegmentBuilder::cellLabel() const
{
    if (!hasPosition_)
        return QStringLiteral("A cell");
    QString letters;
    // Letters count in base 26 without a zero, hence the minus 1 in each step: column 27 starts as
    // c = 28, gives B, then c = 1 gives A, so "AB".
    for (std::int64_t c = cellColumn_ + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(char16_t(u'A' + (c - 1) % 26)));
    return QStringLiteral("The cell %1%2").arg(letters).arg(cellRow_ + 1);
}

void SegmentBuilder::replaceValue(QStringView text)
{
    out_.text.resize(valueStart_);
    appendValue(text);
}

void SegmentBuilder::endCell()
{
    // A cell without a value is placed as well, as it still widens the used range and moves the
    // column on.
    if (hasValue_ && out_.text.size() > valueStart_)
        resolveValue();
    else
        place(0, 0, false);
    hasPosition_ = false;
    hasValue_ = false;
}

void SegmentBuilder::resolveValue()
{
    // A view into the buffer itself: it must be read before the buffer is resized or overwritten.
    const QStringView value(out_.text.data() + valueStart_,
                            qsizetype(out_.text.size() - valueStart_));
    switch (type_) {
    case CellType::Number: {
        const bool date = style_ >= 0 && style_ < qint64(context_.dateStyles.size()) &&
                          context_.dateStyles[size_t(style_)];
        // Most numbers are written as the general format writes them: no conversion.
        if (!date && isPlainNumberText(value)) {
            // One unit replaces another, so the length holds: 1.5 becomes 1,5 where the separator
            // is a comma.
            std::replace(out_.text.begin() + std::ptrdiff_t(valueStart_), out_.text.end(), u'.',
                         separator_);
            break;
        }
        const std::optional<double> number = parseXmlNumber(value);
        if (!number)
            throw SheetProblem{QStringLiteral("%1 holds no number.").arg(cellLabel())};
        if (date) {
            replaceValue(numberCellText(*number, date, context_.date1904));
        } else {
            // The number is written straight into the buffer, which is widened for the longest
            // text first and then cut to the length returned.
            out_.text.resize(valueStart_ + FloatTextRoom);
            out_.text.resize(valueStart_ +
                             std::size_t(numberCellChars(*number, out_.text.data() + valueStart_)));
        }
        break;
    }
    case CellType::SharedString: {
        const std::optional<qulonglong> index = stringIndex(value);
        if (!index || *index >= context_.sharedStrings.size())
            throw SheetProblem{QStringLiteral("%1 refers to a shared string that does not exist.")
                                   .arg(cellLabel())};
        // The index's digits are dropped and the string is not copied: for a shared cell, start
        // holds the index into sharedStrings instead of an offset into text.
        out_.text.resize(valueStart_);
        const auto length = std::uint64_t(context_.sharedStrings[size_t(*index)].size());
        place(length > 0 ? *index : 0, length, length > 0);
        return;
    }
    case CellType::Boolean:
        replaceValue(isTrue(value.trimmed()) ? u"True" : u"False");
        break;
    case CellType::Date: {
        const QDateTime moment = isoMoment(value);
        // A text that is no valid moment stays as written; midnight shows the date alone.
        if (moment.isValid())
            replaceValue(moment.time() == QTime(0, 0) ? dateText(moment.date())
                                                      : dateTimeText(moment.date(), moment.time()));
        break;
    }
    case CellType::InlineString:
    case CellType::FormulaString:
        // Escapes such as _x000D_ are rare, so the text is converted only when one may be there.
        if (value.contains(u"_x"))
            replaceValue(decodeXmlEscapes(value.toString()));
        break;
    case CellType::Error:
        break;
    }
    place(valueStart_, out_.text.size() - valueStart_, false);
}

void SegmentBuilder::place(std::uint64_t start, std::uint64_t length, bool shared)
{
    // A cell's own position overrides the row element's number and also moves the count for the
    // cells that follow.
    if (hasPosition_) {
        column_ = cellColumn_;
        row_ = cellRow_;
        rowRelative_ = false;
        columnKnown_ = true;
    } else {
        // Counted from the cell before: only the rows before the run know it.
        if (!columnKnown_)
            throw NeedsStart{};
        if (!rowRelative_)
            row_ = std::max<std::int64_t>(row_, 0); // a cell outside any row
        // Index 16383 is the last column allowed; the cell after it is the 16385th.
        if (++column_ >= DataTable::MaxColumns) {
            if (rowRelative_)
                throw NeedsStart{}; // the message names the row
            throw SheetProblem{
                QStringLiteral("The row %1 has more than 16384 cells.").arg(row_ + 1)};
        }
    }
    if (length == 0) {
        out_.text.resize(valueStart_);
        start = 0;
    }
    out_.cells.push_back({start, length, row_, std::int32_t(column_), shared});
    out_.characters += std::int64_t(length);
    out_.lastColumn = std::max(out_.lastColumn, column_);
    if (rowRelative_) {
        // A count is enough to mark the relative cells, as they form the front of the list: with 5
        // here, cells 0 to 4 need the base row added.
        out_.relativeCells = out_.cells.size();
        out_.lastRelativeRow = std::max(out_.lastRelativeRow, row_);
    } else {
        out_.lastRow = std::max(out_.lastRow, row_);
    }
    // The text up to here belongs to placed cells; beginCell, replaceValue and finish cut back to
    // this point.
    valueStart_ = out_.text.size();
    // With a flush handler, full batches are handed over and the segment is emptied. Row and
    // column live on in the builder, so counting continues across batches, but the next value
    // starts at 0 in the emptied text.
    if (flush_ && out_.cells.size() >= flushCells_) {
        finish();
        flush_();
        out_.clear();
        valueStart_ = 0;
    }
}

void SegmentBuilder::finish()
{
    // Drops text that no cell took, then records the position from which the next segment counts.
    out_.text.resize(valueStart_);
    out_.endRow = row_;
    out_.endRelative = rowRelative_;
    out_.endColumn = column_;
    out_.endColumnKnown = columnKnown_;
}

// Checks no limit and leaves the used range alone; apply does both around it. With base 99, a
// relative row 1 is written to row 100.
void SegmentPlacer::write(const SheetSegment& segment, std::int64_t base)
{
    TableBuilder& table = cells_.table();
    for (std::size_t i = 0; i < segment.cells.size(); ++i) {
        const PlacedCell& cell = segment.cells[i];
        if (cell.length == 0)
            continue;
        const QStringView text =
            cell.shared ? QStringView(context_.sharedStrings[size_t(cell.start)])
                        : QStringView(segment.text.data() + cell.start, qsizetype(cell.length));
        table.appendCell(cell.column, i < segment.relativeCells ? base + cell.row : cell.row, text);
    }
}

bool SegmentPlacer::fits(const SheetSegment& segment) const
{
    // Rows past the limit are reported where they are met, also where a
    // row element with its own number follows them in the run.
    return row_ + std::max(segment.relativeRows, segment.lastRelativeRow) < DataTable::SheetRows;
}

void SegmentPlacer::apply(const SheetSegment& segment)
{
    // Taken before row_ moves, as each relative row in this segment counts from the end of the one
    // before.
    const std::int64_t base = row_;
    const auto view = [&](const PlacedCell& cell) {
        if (cell.shared)
            return QStringView(context_.sharedStrings[size_t(cell.start)]);
        return QStringView(segment.text.data() + cell.start, qsizetype(cell.length));
    };
    const std::size_t count = segment.cells.size();
    // Counting the segment at once spares a test per cell. A refusal counts nothing, so the loop
    // below starts from the same total.
    if (cells_.countCharacters(segment.characters)) {
        write(segment, base);
        // The largest column and row may come from different cells, as the used range keeps each
        // maximum apart. A negative column means that the segment has no cells.
        if (segment.lastColumn >= 0)
            cells_.touch(segment.lastColumn,
                         std::max(segment.lastRow, segment.relativeCells > 0
                                                       ? base + segment.lastRelativeRow
                                                       : std::int64_t(-1)));
    } else {
        // Cell by cell, so the table holds the cells before the one that passes the limit.
        for (std::size_t i = 0; i < count; ++i) {
            const PlacedCell& cell = segment.cells[i];
            cells_.set(cell.column, i < segment.relativeCells ? base + cell.row : cell.row,
                       view(cell));
        }
    }
    // With base 99, a relative end row of 3 leaves row_ at 102; an absolute one replaces it.
    row_ = segment.endRelative ? base + segment.endRow : segment.endRow;
    // An unknown end column means that the segment had neither a row element nor a cell, so the
    // earlier column still holds.
    if (segment.endColumnKnown)
        column_ = segment.endColumn;
}

} // namespace korvant
