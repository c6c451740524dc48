// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace korvant {

class SheetCells;
struct SheetContext;

// A fault found while scanning cells; xml faults carry their line.
struct SheetProblem
{
    QString reason;
    bool xml = false;
    qint64 line = 0;
};

enum class CellType
{
    Number,
    SharedString,
    InlineString,
    FormulaString,
    Boolean,
    Error,
    Date
};

CellType cellType(QStringView t);
CellType cellType(std::string_view t);

// Whether the bytes are UTF-8 of characters an XML text may hold, as the
// XML reader would decode them: well-formed, and without U+FFFE and U+FFFF,
// which XML leaves out of its characters.
bool validUtf8Text(std::string_view bytes);

// Where the first element of a run of rows takes its place from when it has
// no reference: known for the first rows of a sheet; for a later run only
// the rows before it know, so its rows are counted from theirs.
struct PlacementStart
{
    bool known = true;
    std::int64_t row = -1;
    std::int64_t column = -1;
};

// One cell at its place, its text in the run's buffer or a shared string.
struct PlacedCell
{
    std::uint64_t start = 0;  // into the run's text, or the shared string's index
    std::uint64_t length = 0; // 0: a cell element without a value
    std::int64_t row = 0;
    std::int32_t column = 0;
    bool shared = false;
};

// The cells of a run of rows, placed, with their texts in one buffer: no
// string of their own per cell.
struct SheetSegment
{
    std::vector<char16_t> text;
    std::vector<PlacedCell> cells;
    // The first relativeCells cells lie that many rows below the start row.
    std::size_t relativeCells = 0;
    // The highest row counted from the start row that a row element reached.
    std::int64_t relativeRows = 0;
    std::int64_t characters = 0;
    std::int64_t lastColumn = -1;      // of every cell
    std::int64_t lastRow = -1;         // of the cells whose rows the run knows
    std::int64_t lastRelativeRow = -1; // of the relative cells
    // The place after the run, for the run that follows.
    std::int64_t endRow = 0;
    bool endRelative = true;
    std::int64_t endColumn = -1;
    bool endColumnKnown = false;
    // A cell whose place only the rows before can tell: parse it again with
    // the start known.
    bool needsStart = false;
    // Markup the cutting into runs may have split: read the part in one pass.
    bool unsafe = false;
    std::optional<SheetProblem> problem; // after the cells before it
    qint64 lines = 0;                    // line feeds, for the lines of later faults

    void clear();
};

// Places the cells of a run as a scanner meets them and resolves their
// values into texts. Elements without a reference take their place from the
// ones before. Throws SheetProblem, or NeedsStart for a cell whose place
// depends on rows outside the run.
class SegmentBuilder
{
public:
    struct NeedsStart
    {
    };

    SegmentBuilder(const SheetContext& context, PlacementStart start, SheetSegment& out);

    // Starts anew at the start, with out emptied.
    void reset();
    // Hands out on (finished, then emptied) whenever it holds this many cells.
    void flushEvery(std::size_t cells, std::function<void()> flush)
    {
        flushCells_ = cells;
        flush_ = std::move(flush);
    }
    // A row element, with the number of its r attribute (from 0, checked).
    void row(std::optional<std::int64_t> number);
    // A cell element, with its reference if it has one (checked).
    void beginCell(bool hasPosition, std::int64_t column, std::int64_t row, CellType type,
                   qint64 style);
    // The cell has a value element (or an inline string) of the given type.
    void markValue() { hasValue_ = true; }
    // An inline string is the cell's text, also where the cell holds a value
    // element besides: what a value element before it gave goes.
    void beginInlineString()
    {
        out_.text.resize(valueStart_);
        inlineString_ = true;
        hasValue_ = true;
        type_ = CellType::InlineString;
    }
    // Whether a value element of the cell gives its text.
    bool takesValueElement() const { return !inlineString_; }
    // Characters of the value, as the document has them.
    void appendValue(QStringView text)
    {
        out_.text.insert(out_.text.end(), text.utf16(), text.utf16() + text.size());
    }
    // The same as UTF-8 that validUtf8Text took.
    void appendValue(std::string_view utf8)
    {
        const std::size_t at = out_.text.size();
        out_.text.resize(at + utf8.size());
        char16_t* to = out_.text.data() + at;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            if (c >= 0x80) {
                out_.text.resize(at + i);
                appendUtf8(utf8.substr(i));
                return;
            }
            *to++ = char16_t(c);
        }
    }
    // The end of the cell element: its value becomes its text.
    void endCell();
    // The place after the run, into out.
    void finish();

private:
    void appendUtf8(std::string_view utf8);
    void resolveValue();
    void replaceValue(QStringView text);
    void place(std::uint64_t start, std::uint64_t length, bool shared);
    QString cellLabel() const;

    const SheetContext& context_;
    const PlacementStart start_;
    SheetSegment& out_;
    const char16_t separator_;
    std::int64_t row_ = -1;
    bool rowRelative_ = false;
    std::int64_t column_ = -1;
    bool columnKnown_ = true;
    // The cell being read.
    std::size_t valueStart_ = 0;
    bool hasPosition_ = false;
    bool hasValue_ = false;
    bool inlineString_ = false;
    std::int64_t cellColumn_ = 0;
    std::int64_t cellRow_ = 0;
    CellType type_ = CellType::Number;
    qint64 style_ = 0;
    std::size_t flushCells_ = 0;
    std::function<void()> flush_;
};

// Writes runs of placed cells into the sheet's cells in document order,
// keeping the place one run ends at for the next.
class SegmentPlacer
{
public:
    SegmentPlacer(SheetCells& cells, const SheetContext& context) : cells_(cells), context_(context)
    {
    }

    // Where the next run starts.
    PlacementStart start() const { return {true, row_, column_}; }
    // Whether a run parsed without its start can be written as it is; if
    // not, parse it again from start().
    bool fits(const SheetSegment& segment) const;
    // Throws the workbook error where a cell passes the character limit.
    void apply(const SheetSegment& segment);

private:
    // The cells into the table, each appended to its column where it is
    // the column's next row.
    void write(const SheetSegment& segment, std::int64_t base);

    SheetCells& cells_;
    const SheetContext& context_;
    std::int64_t row_ = -1;
    std::int64_t column_ = -1;
};

} // namespace korvant
