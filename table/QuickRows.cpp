// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/QuickRows.h"

#include "table/CellReference.h"
#include "table/DataTable.h"
#include "table/SheetSegment.h"
#include "table/SheetStreamScan.h"

#include <QString>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace korvant {

namespace {

// The usual shape of rows read straight from the bytes: row, c, v and f
// elements and inline strings of plain runs, UTF-8 text without entities,
// comments or line feeds of CR. The cells are the ones the XML reader would
// give; for anything else, or a problem to report, the XML reader parses
// the run.
class QuickRows
{
public:
    // Keeps bare pointers into the rows' bytes and a reference to the builder, so both must
    // outlive the scan.
    QuickRows(const QByteArray& rows, SegmentBuilder& cells)
        : p_(rows.constData()), end_(rows.constData() + rows.size()), cells_(cells)
    {
    }

    // Checks all bytes first, then alternates between the text up to the next '<' and the tag
    // there. Cells go to the builder as their tags are met, so after any outcome but Read it may
    // hold part of the rows.
    QuickRowsOutcome scan()
    {
        // One branch-free pass the compiler widens to vectors.
        unsigned char unusual = 0;
        // The OR of all bytes: 0x80 or more exactly when some byte is not ASCII, so plain ASCII
        // rows skip the UTF-8 check.
        unsigned char high = 0;
        for (const char* q = p_; q < end_; ++q) {
            const auto b = static_cast<unsigned char>(*q);
            // An entity's text differs from its bytes, XML turns a CR into a line feed, and it
            // forbids the other control characters, so none of these can be taken as they stand.
            unusual |= static_cast<unsigned char>((b == '&') | (b == '\r') |
                                                  ((b < 0x20) & (b != '\t') & (b != '\n')));
            high |= b;
        }
        // XML does not allow "]]>" in character data. The search also covers attribute values,
        // where it merely hands harmless rows to the XML reader.
        const std::string_view all(p_, std::size_t(end_ - p_));
        if (unusual != 0 || all.find("]]>") != std::string_view::npos ||
            (high >= 0x80 && !validUtf8Text(all)))
            return QuickRowsOutcome::Other;
        try {
            while (p_ < end_) {
                const char* text = p_;
                const void* tag = std::memchr(p_, '<', std::size_t(end_ - p_));
                p_ = tag ? static_cast<const char*>(tag) : end_;
                // Text outside a collecting element, such as the line feeds between rows or a
                // formula, is passed over.
                if (collecting_)
                    cells_.appendValue(std::string_view(text, std::size_t(p_ - text)));
                if (p_ == end_)
                    break;
                if (!element())
                    return unsafe_ ? QuickRowsOutcome::Unsafe : QuickRowsOutcome::Other;
            }
        } catch (const SheetProblem&) {
            return QuickRowsOutcome::Other; // the XML reader reports it, with its line
        }
        // Elements still open at the end, as in "<row><c>" with a depth of 2, leave the run to the
        // XML reader.
        return depth_ == 0 ? QuickRowsOutcome::Read : QuickRowsOutcome::Other;
    }

private:
    enum Name
    {
        Row,
        Cell,
        Value,
        Formula,
        Inline, // is: an inline string
        Text,   // t, of an inline string
        Run     // r, a run of rich text
    };
    // Left unset until used: clearing room for eight on every tag cost more
    // than reading the tag.
    struct Attribute
    {
        // Pointers into the scanned bytes, not copies; the value excludes its quotes.
        const char* nameData;
        std::size_t nameSize;
        const char* valueData;
        std::size_t valueSize;
        std::string_view name() const { return {nameData, nameSize}; }
        std::string_view value() const { return {valueData, valueSize}; }
    };

    // What each byte may be in a tag, looked up rather than compared.
    enum CharClass : unsigned char
    {
        // Single bits, so that one byte can be of several kinds: a letter both starts and
        // continues a name, a blank both separates and ends a value. Bytes from 0x80 on have no
        // kind, so a name holding one is not taken.
        NameStart = 1,
        NameChar = 2,
        Space = 4,
        EndsValue = 8 // a quote, '<' or a blank
    };
    static constexpr std::array<unsigned char, 256> Classes = [] {
        std::array<unsigned char, 256> classes{};
        for (int c = 0; c < 256; ++c) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (letter || c == '_' || c == ':')
                classes[c] |= NameStart | NameChar;
            if ((c >= '0' && c <= '9') || c == '-' || c == '.')
                classes[c] |= NameChar;
            if (c == ' ' || c == '\t' || c == '\n')
                classes[c] |= Space | EndsValue;
            if (c == '"' || c == '\'' || c == '<')
                classes[c] |= EndsValue;
        }
        return classes;
    }();
    static bool is(char c, CharClass kind)
    {
        // char may be signed: without the cast a byte such as 0xC3 would give a negative index.
        return (Classes[static_cast<unsigned char>(c)] & kind) != 0;
    }
    static bool isSpace(char c) { return is(c, Space); }
    void skipSpace()
    {
        while (p_ < end_ && isSpace(*p_))
            ++p_;
    }
    // Gives an empty view, with p_ unmoved, when no name starts here. A colon counts as part of
    // the name.
    std::string_view name()
    {
        const char* first = p_;
        if (p_ < end_ && is(*p_, NameStart))
            while (++p_ < end_ && is(*p_, NameChar)) {
            }
        return {first, std::size_t(p_ - first)};
    }
    // Names are compared whole, so a prefixed one such as "x:row" is unknown and sends the run to
    // the XML reader.
    static std::optional<Name> known(std::string_view n)
    {
        if (n.size() == 1) {
            switch (n[0]) {
            case 'c':
                return Cell;
            case 'v':
                return Value;
            case 'f':
                return Formula;
            case 't':
                return Text;
            case 'r':
                return Run;
            default:
                return std::nullopt;
            }
        }
        if (n == "row")
            return Row;
        if (n == "is")
            return Inline;
        return std::nullopt;
    }
    static QString text(std::string_view s)
    {
        return QString::fromLatin1(s.data(), qsizetype(s.size()));
    }
    // Plain digits read at once; other forms as QString reads them.
    static std::optional<std::int64_t> digits(std::string_view s)
    {
        // Eighteen digits are at most 999999999999999999, which fits 64 bits, so the loop below
        // needs no overflow check. Longer numbers fall through to QString.
        if (s.empty() || s.size() > 18)
            return std::nullopt;
        std::int64_t value = 0;
        for (const char c : s) {
            if (c < '0' || c > '9')
                return std::nullopt;
            // "42" goes from 0 to 4 to 42.
            value = value * 10 + (c - '0');
        }
        return value;
    }
    static std::int64_t toLongLong(std::string_view s, bool* ok)
    {
        if (const std::optional<std::int64_t> value = digits(s)) {
            *ok = true;
            return *value;
        }
        return text(s).toLongLong(ok);
    }
    // A short ASCII value widened on the stack: the references and types of
    // every cell are read without a string of their own.
    struct Wide
    {
        // Copies at most 32 characters; whole is false when the value was longer, and the caller
        // must then not trust the view as the full value.
        explicit Wide(std::string_view s) : size(qsizetype(std::min(s.size(), chars.size())))
        {
            std::copy_n(s.begin(), size, chars.begin());
            whole = std::size_t(size) == s.size();
        }
        // Points into this object, so it must be used before the Wide goes out of scope.
        QStringView view() const { return QStringView(chars.data(), size); }
        std::array<char16_t, 32> chars; // only the first size are set
        qsizetype size;
        bool whole;
    };

    // One tag from its '<'; false for anything this scan does not take.
    bool element()
    {
        ++p_;
        // A comment or CDATA section may hold text that looks like a row's end, so the rows may
        // have been cut inside it. A processing instruction counts the same.
        if (p_ < end_ && (*p_ == '!' || *p_ == '?')) {
            unsafe_ = true;
            return false;
        }
        if (p_ < end_ && *p_ == '/') {
            ++p_;
            const std::optional<Name> n = known(name());
            skipSpace();
            // An end tag must match the innermost open element; blanks are allowed before its '>'
            // but not before its name.
            if (!n || depth_ == 0 || open_[depth_ - 1] != *n || p_ == end_ || *p_ != '>')
                return false;
            ++p_;
            --depth_;
            finish(*n);
            return true;
        }
        const std::optional<Name> n = known(name());
        if (!n)
            return false;
        // Room for eight attributes; a ninth makes the scan give up rather than drop one.
        Attribute attributes[8];
        constexpr std::size_t room = std::size(attributes);
        std::size_t count = 0;
        bool selfClosing = false;
        for (;;) {
            const char* before = p_;
            skipSpace();
            if (p_ == end_)
                return false;
            if (*p_ == '>') {
                ++p_;
                break;
            }
            if (*p_ == '/') {
                if (p_ + 1 == end_ || p_[1] != '>')
                    return false;
                p_ += 2;
                selfClosing = true;
                break;
            }
            const std::string_view attributeName = name();
            if (attributeName.empty() || p_ == before || count == room)
                return false; // attributes stand apart by blanks
            skipSpace();
            if (p_ == end_ || *p_ != '=')
                return false;
            ++p_;
            skipSpace();
            if (p_ == end_ || (*p_ != '"' && *p_ != '\''))
                return false;
            const char quote = *p_++;
            const char* value = p_;
            // Stops at either kind of quote, so a double quote inside a single-quoted value also
            // ends the scan at the check below.
            while (p_ < end_ && !is(*p_, EndsValue))
                ++p_;
            if (p_ == end_ || *p_ != quote)
                return false; // blanks in a value are normalised by the XML rules
            // XML forbids repeating an attribute in a tag. With eight at most, comparing pairs is
            // cheap.
            for (std::size_t i = 0; i < count; ++i)
                if (attributes[i].name() == attributeName)
                    return false;
            attributes[count++] = {attributeName.data(), attributeName.size(), value,
                                   std::size_t(p_ - value)};
            ++p_;
        }
        // Eight elements may be open at once; deeper nesting is left to the XML reader.
        if (depth_ == open_.size())
            return false;
        open_[depth_++] = *n;
        start(*n, attributes, count);
        // A self-closing tag runs both start and finish, so "<c r="A1"/>" still begins and ends a
        // cell.
        if (selfClosing) {
            --depth_;
            finish(*n);
        }
        return true;
    }

    // A bad row number or reference is thrown as an empty SheetProblem; scan turns it into Other,
    // so its details are not needed here.
    void start(Name n, const Attribute* attributes, std::size_t count)
    {
        switch (n) {
        case Row: {
            std::optional<std::int64_t> row;
            for (std::size_t i = 0; i < count; ++i) {
                if (attributes[i].name() != "r")
                    continue;
                bool ok = false;
                // The sheet counts rows from 1, the builder from 0: r="1" gives 0, while r="0"
                // gives -1 and is refused. Without an r the row stays unset and the builder gets
                // nullopt.
                row = toLongLong(attributes[i].value(), &ok) - 1;
                if (!ok || *row < 0 || *row >= DataTable::SheetRows)
                    throw SheetProblem{};
            }
            cells_.row(row);
            break;
        }
        case Cell: {
            qint64 style = 0;
            std::string_view t;
            std::optional<CellPosition> position;
            for (std::size_t i = 0; i < count; ++i) {
                const std::string_view name = attributes[i].name();
                const std::string_view value = attributes[i].value();
                if (name == "r") {
                    const Wide reference(value);
                    if (!reference.whole)
                        throw SheetProblem{}; // no reference is that long
                    position = parseCellReference(reference.view());
                    if (!position || beyondLimits(*position))
                        throw SheetProblem{};
                } else if (name == "t") {
                    t = value;
                } else if (name == "s") {
                    bool ok = false;
                    // The ok flag is not looked at: a style that is no integer reads as 0, which
                    // QString returns for a failed conversion.
                    style = toLongLong(value, &ok);
                }
            }
            // Attributes may come in any order, so the cell begins only once all are read.
            cells_.beginCell(position.has_value(), position ? position->column : 0,
                             position ? position->row : 0, cellType(t), style);
            break;
        }
        case Value:
            // Inside an inline string a v gives no text; elsewhere the builder decides. The
            // element is marked either way.
            collecting_ = !inInline_ && cells_.takesValueElement();
            cells_.markValue();
            break;
        case Inline:
            inInline_ = true;
            cells_.beginInlineString();
            break;
        case Text:
            // Only a t inside an is counts. Rich text with the runs "ab" and "cd" reaches the
            // builder as two appendValue calls.
            collecting_ = inInline_;
            break;
        case Formula:
        case Run:
            break;
        }
    }

    // Undoes what start set for the element. Ends of row, f and r need nothing, as start keeps no
    // state for them.
    void finish(Name n)
    {
        if (n == Cell)
            cells_.endCell();
        else if (n == Value || n == Text)
            collecting_ = false;
        else if (n == Inline)
            inInline_ = false;
    }

    // The read position; it only moves forward, so no byte is scanned again after the first pass.
    const char* p_;
    const char* const end_;
    SegmentBuilder& cells_;
    // Only the first depth_ entries are open elements, the innermost last.
    std::array<Name, 8> open_{};
    std::size_t depth_ = 0;
    bool collecting_ = false;
    bool inInline_ = false;
    bool unsafe_ = false;
};

} // namespace

QuickRowsOutcome readQuickRows(const QByteArray& rows, SegmentBuilder& cells)
{
    // A new scanner for each call, so no open element or flag carries over between runs.
    return QuickRows(rows, cells).scan();
}

} // namespace korvant
