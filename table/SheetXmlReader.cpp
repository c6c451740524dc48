// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/SheetXmlReader.h"

#include "platform/core/Errors.h"
#include "platform/core/Parallel.h"
#include "table/CellReference.h"
#include "table/DataTable.h"
#include "table/SheetCells.h"
#include "table/SheetSegment.h"
#include "table/WorkbookError.h"
#include "table/XmlBounds.h"
#include "table/XmlPartReader.h"
#include "table/ZipArchive.h"

#include <QScopeGuard>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

namespace korvant {

namespace {

using Token = QXmlStreamReader::TokenType;

bool beyondLimits(const CellPosition& position)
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
        case Token::StartElement: {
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
        case Token::Characters:
            if (collecting)
                cells.appendValue(xml.text());
            break;
        case Token::EndElement: {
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
        case Token::EndDocument:
            return;
        default:
            break;
        }
    }
}

LoadedCounts readInOnePass(DataTable& table, const QString& path, ZipArchive& zip,
                           const QString& part, const SheetContext& context)
{
    XmlPartReader reader(path, zip.open(part));
    reader.xml().setNamespaceProcessing(false); // element names are local names all the same
    SheetCells cells(table);
    cells.limitCharacters(context.characterBudget, path);
    SegmentPlacer placer(cells, context);
    SheetSegment segment;
    SegmentBuilder builder(context, PlacementStart{}, segment);
    // Written as they come, a run at a time.
    builder.flushEvery(std::size_t(1) << 16, [&] { placer.apply(segment); });
    try {
        scanCells(
            reader.xml(), [&] { return reader.next(); }, builder, 0);
    } catch (const SheetProblem& problem) {
        builder.finish();
        placer.apply(segment);
        throwWorkbookError(path, problem.reason);
    } catch (const Error&) {
        builder.finish();
        placer.apply(segment); // the cells before malformed XML
        throw;
    }
    builder.finish();
    placer.apply(segment);
    return cells.finish();
}

// Comments, CDATA sections and processing instructions may hold text that
// looks like a row's end; a sheetData nested inside has an end tag that is
// not the sheet's (rows: past the sheet's own start tag). nested is the
// sheet's element prefix.
bool unsafeMarkup(std::string_view text, std::string_view nested, bool rows = true)
{
    // One pass from tag to tag.
    for (std::size_t at = text.find('<'); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        const std::string_view tag = text.substr(at + 1);
        if (tag.empty())
            break;
        if (tag.front() == '!' || tag.front() == '?')
            return true;
        if (rows && tag.size() >= nested.size() + 9 && tag.substr(0, nested.size()) == nested &&
            tag.substr(nested.size(), 9) == "sheetData")
            return true;
    }
    return false;
}

// The usual shape of rows read straight from the bytes: row, c, v and f
// elements and inline strings of plain runs, UTF-8 text without entities,
// comments or line feeds of CR. The cells are the ones the XML reader would
// give; for anything else, or a problem to report, the XML reader parses
// the run.
class QuickRows
{
public:
    enum class Outcome
    {
        Read,
        Unsafe, // markup the cutting may have split
        Other
    };

    QuickRows(const QByteArray& rows, SegmentBuilder& cells)
        : p_(rows.constData()), end_(rows.constData() + rows.size()), cells_(cells)
    {
    }

    Outcome scan()
    {
        // One branch-free pass the compiler widens to vectors.
        unsigned char unusual = 0;
        unsigned char high = 0;
        for (const char* q = p_; q < end_; ++q) {
            const auto b = static_cast<unsigned char>(*q);
            unusual |= static_cast<unsigned char>((b == '&') | (b == '\r') |
                                                  ((b < 0x20) & (b != '\t') & (b != '\n')));
            high |= b;
        }
        const std::string_view all(p_, std::size_t(end_ - p_));
        if (unusual != 0 || all.find("]]>") != std::string_view::npos ||
            (high >= 0x80 && !validUtf8Text(all)))
            return Outcome::Other;
        try {
            while (p_ < end_) {
                const char* text = p_;
                const void* tag = std::memchr(p_, '<', std::size_t(end_ - p_));
                p_ = tag ? static_cast<const char*>(tag) : end_;
                if (collecting_)
                    cells_.appendValue(std::string_view(text, std::size_t(p_ - text)));
                if (p_ == end_)
                    break;
                if (!element())
                    return unsafe_ ? Outcome::Unsafe : Outcome::Other;
            }
        } catch (const SheetProblem&) {
            return Outcome::Other; // the XML reader reports it, with its line
        }
        return depth_ == 0 ? Outcome::Read : Outcome::Other;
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
        return (Classes[static_cast<unsigned char>(c)] & kind) != 0;
    }
    static bool isSpace(char c) { return is(c, Space); }
    void skipSpace()
    {
        while (p_ < end_ && isSpace(*p_))
            ++p_;
    }
    std::string_view name()
    {
        const char* first = p_;
        if (p_ < end_ && is(*p_, NameStart))
            while (++p_ < end_ && is(*p_, NameChar)) {
            }
        return {first, std::size_t(p_ - first)};
    }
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
        if (s.empty() || s.size() > 18)
            return std::nullopt;
        std::int64_t value = 0;
        for (const char c : s) {
            if (c < '0' || c > '9')
                return std::nullopt;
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
        explicit Wide(std::string_view s) : size(qsizetype(std::min(s.size(), chars.size())))
        {
            std::copy_n(s.begin(), size, chars.begin());
            whole = std::size_t(size) == s.size();
        }
        QStringView view() const { return QStringView(chars.data(), size); }
        std::array<char16_t, 32> chars; // only the first size are set
        qsizetype size;
        bool whole;
    };

    // One tag from its '<'; false for anything this scan does not take.
    bool element()
    {
        ++p_;
        if (p_ < end_ && (*p_ == '!' || *p_ == '?')) {
            unsafe_ = true;
            return false;
        }
        if (p_ < end_ && *p_ == '/') {
            ++p_;
            const std::optional<Name> n = known(name());
            skipSpace();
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
            while (p_ < end_ && !is(*p_, EndsValue))
                ++p_;
            if (p_ == end_ || *p_ != quote)
                return false; // blanks in a value are normalised by the XML rules
            for (std::size_t i = 0; i < count; ++i)
                if (attributes[i].name() == attributeName)
                    return false;
            attributes[count++] = {attributeName.data(), attributeName.size(), value,
                                   std::size_t(p_ - value)};
            ++p_;
        }
        if (depth_ == open_.size())
            return false;
        open_[depth_++] = *n;
        start(*n, attributes, count);
        if (selfClosing) {
            --depth_;
            finish(*n);
        }
        return true;
    }

    void start(Name n, const Attribute* attributes, std::size_t count)
    {
        switch (n) {
        case Row: {
            std::optional<std::int64_t> row;
            for (std::size_t i = 0; i < count; ++i) {
                if (attributes[i].name() != "r")
                    continue;
                bool ok = false;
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
                    style = toLongLong(value, &ok);
                }
            }
            cells_.beginCell(position.has_value(), position ? position->column : 0,
                             position ? position->row : 0, cellType(t), style);
            break;
        }
        case Value:
            collecting_ = !inInline_ && cells_.takesValueElement();
            cells_.markValue();
            break;
        case Inline:
            inInline_ = true;
            cells_.beginInlineString();
            break;
        case Text:
            collecting_ = inInline_;
            break;
        case Formula:
        case Run:
            break;
        }
    }

    void finish(Name n)
    {
        if (n == Cell)
            cells_.endCell();
        else if (n == Value || n == Text)
            collecting_ = false;
        else if (n == Inline)
            inInline_ = false;
    }

    const char* p_;
    const char* const end_;
    SegmentBuilder& cells_;
    std::array<Name, 8> open_{};
    std::size_t depth_ = 0;
    bool collecting_ = false;
    bool inInline_ = false;
    bool unsafe_ = false;
};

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
        switch (QuickRows(rows, builder).scan()) {
        case QuickRows::Outcome::Read:
            builder.finish();
            break;
        case QuickRows::Outcome::Unsafe:
            segment.unsafe = true;
            break;
        case QuickRows::Outcome::Other: {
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
            builder.reset();
            QByteArray wrapped;
            wrapped.reserve(rows.size() + 7);
            wrapped.append("<s>").append(rows).append("</s>");
            QXmlStreamReader xml(wrapped);
            xml.setNamespaceProcessing(false);
            try {
                scanCells(
                    xml,
                    [&] {
                        const Token token = xml.readNext();
                        if (token == Token::Invalid)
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
        segment.clear();
        segment.needsStart = true;
    }
    segment.lines = std::count(rows.cbegin(), rows.cend(), '\n');
    return segment;
}

// Finds one byte string in others, skipping ahead by its last bytes.
class ByteFinder
{
public:
    explicit ByteFinder(QByteArray needle)
        : needle_(std::move(needle)), searcher_(needle_.cbegin(), needle_.cend())
    {
    }
    qsizetype size() const { return needle_.size(); }
    // From `from` on; -1 when it is not there.
    qsizetype in(const QByteArray& text, qsizetype from) const
    {
        const char* begin = text.constData() + std::clamp<qsizetype>(from, 0, text.size());
        const char* end = text.constData() + text.size();
        const char* found = std::search(begin, end, searcher_);
        return found == end ? -1 : qsizetype(found - text.constData());
    }

private:
    QByteArray needle_;
    std::boyer_moore_horspool_searcher<QByteArray::const_iterator> searcher_;
};

// Segments of whole rows as one thread cuts them from the inflated part and
// another takes them, a few at most in between.
class SegmentQueue
{
public:
    // What the cutting thread hands on, in document order.
    struct Piece
    {
        enum Kind
        {
            Rows,
            End,       // the end of sheetData
            Premature, // the part ended before it
            Fault      // reading the part threw error
        };
        Kind kind = Rows;
        QByteArray rows;
        std::exception_ptr error;
    };

    // Waits for room; false once the queue is closed.
    bool push(Piece piece)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closed_ || pieces_.size() < Room; });
        if (closed_)
            return false;
        pieces_.push_back(std::move(piece));
        changed_.notify_all();
        return true;
    }
    Piece pop()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !pieces_.empty(); });
        Piece piece = std::move(pieces_.front());
        pieces_.pop_front();
        changed_.notify_all();
        return piece;
    }
    // The taking side is done: the cutting stops at its next piece.
    void close()
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

private:
    static constexpr std::size_t Room = 4;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Piece> pieces_;
    bool closed_ = false;
};

// Cuts the streamed part into segments of whole rows and parses them in
// parallel; empty when the part cannot be cut safely. Inflating and cutting
// run on a thread of their own, so the reading thread only hands segments
// out and writes the cells.
class SegmentedSheet
{
public:
    SegmentedSheet(DataTable& table, const QString& path, ZipArchive& zip, const QString& part,
                   const SheetContext& context, qsizetype segmentBytes)
        : path_(path), part_(part), context_(context), entry_(zip.open(part)), cells_(table),
          placer_(cells_, context), segmentBytes_(std::max<qsizetype>(segmentBytes, 1)),
          partBytes_(zip.statedSize(part))
    {
        cells_.limitCharacters(context.characterBudget, path);
    }

    ~SegmentedSheet()
    {
        // The cutting reads the part, the workers the context: wait for
        // them however the read ends.
        queue_.close();
        cutting_.reset();
        inFlight_.clear();
    }

    std::optional<LoadedCounts> read()
    {
        if (!readProlog())
            return std::nullopt;
        if (selfClosing_)
            return cells_.finish();
        try {
            cutting_.emplace([this] { cutRows(); });
        } catch (const std::system_error&) {
            return std::nullopt; // no thread to be had: one pass reads it
        }
        for (;;) {
            SegmentQueue::Piece piece = queue_.pop();
            if (piece.kind == SegmentQueue::Piece::Rows) {
                dispatch(std::move(piece.rows));
                if (unsafe_)
                    return std::nullopt;
                continue;
            }
            // The rows before the end, a damaged stretch or a fault still reach the table.
            while (!inFlight_.empty() && !unsafe_)
                mergeOldest();
            if (unsafe_)
                return std::nullopt;
            if (piece.kind == SegmentQueue::Piece::Fault)
                std::rethrow_exception(piece.error);
            if (piece.kind == SegmentQueue::Piece::Premature)
                fail(SheetProblem{QStringLiteral("Premature end of document."), true, 0}, lines_);
            return cells_.finish();
        }
    }

private:
    // A segment parsed on a thread of its own, or here when merged if no
    // thread was to be had. Destroying it waits for the parsing.
    struct InFlight
    {
        QByteArray rows;
        PlacementStart start;
        std::unique_ptr<SheetSegment> result = std::make_unique<SheetSegment>();
        std::optional<BackgroundTask> parsing;
    };

    [[noreturn]] void fail(const SheetProblem& problem, qint64 baseLine) const
    {
        if (!problem.xml)
            throwWorkbookError(path_, problem.reason);
        throwWorkbookError(path_, QStringLiteral("Malformed XML in the part \"%1\", line %2: %3")
                                      .arg(part_)
                                      .arg(baseLine + std::max<qint64>(problem.line, 1))
                                      .arg(problem.reason));
    }

    // On the cutting thread: the rows after the prolog, segment by segment.
    void cutRows()
    {
        using Piece = SegmentQueue::Piece;
        try {
            const ByteFinder rowEnd("</" + prefix_ + "row>");
            const ByteFinder dataEnd("</" + prefix_ + "sheetData");
            qsizetype searched = 0;    // pending_ holds no end of sheetData before this
            qsizetype rowSearched = 0; // nor the row end a cut waits for
            for (;;) {
                const qsizetype end = dataEnd.in(pending_, searched);
                const qsizetype limit = end >= 0 ? end : pending_.size();
                // Cut at the first row end past the segment size, as often as it fits.
                std::vector<qsizetype> cuts;
                for (qsizetype done = 0; limit - done >= segmentBytes_;) {
                    const qsizetype from = std::max(
                        rowSearched, done + std::max<qsizetype>(0, segmentBytes_ - rowEnd.size()));
                    const qsizetype last = rowEnd.in(pending_, from);
                    if (last < 0 || last + rowEnd.size() > limit) {
                        rowSearched = std::max(from, pending_.size() - rowEnd.size() + 1);
                        break;
                    }
                    done = last + rowEnd.size();
                    cuts.push_back(done);
                    rowSearched = 0;
                }
                if (end >= 0)
                    cuts.push_back(end);
                const std::optional<qsizetype> done = cutOff(cuts);
                if (!done)
                    return;
                watchLongRow(*done);
                if (end >= 0) {
                    // The rest holds no cells, but the part's checksum is checked at its end.
                    pending_.clear();
                    while (readChunk())
                        pending_.clear();
                    queue_.push({Piece::End, {}, {}});
                    return;
                }
                searched = std::max<qsizetype>(0, pending_.size() - dataEnd.size() + 1);
                rowSearched = std::max<qsizetype>(0, rowSearched - *done);
                if (!readChunk()) {
                    if (queue_.push({Piece::Rows, std::exchange(pending_, QByteArray()), {}}))
                        queue_.push({Piece::Premature, {}, {}});
                    return;
                }
            }
        } catch (...) {
            queue_.push({Piece::Fault, {}, std::current_exception()});
        }
    }

    // A row far longer than any a sheet writes (a crafted nest of elements inside a cell) is
    // held whole until its end: once pending_ holds that much uncut, its bytes are watched as
    // they come. `cut` bytes were just taken from the front.
    void watchLongRow(qsizetype cut)
    {
        constexpr qsizetype LongRow = 4 << 20;
        if (cut > 0) {
            rowBounds_ = XmlBounds();
            rowWatched_ = 0;
        }
        if (pending_.size() - rowWatched_ < LongRow && rowWatched_ == 0)
            return;
        rowBounds_.check(pending_.constData() + rowWatched_,
                         std::size_t(pending_.size() - rowWatched_), path_, part_);
        rowWatched_ = pending_.size();
    }

    // Hands on the segments that end at the cuts; returns the bytes taken
    // from the front of pending_, nothing once the queue is closed.
    std::optional<qsizetype> cutOff(const std::vector<qsizetype>& cuts)
    {
        using Piece = SegmentQueue::Piece;
        qsizetype from = 0;
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            if (i + 1 == cuts.size() && from == 0) {
                // The usual case, one segment: it takes the buffer, only the rest is copied.
                QByteArray rest = pending_.sliced(cuts[i]);
                rest.reserve(room());
                pending_.truncate(cuts[i]);
                if (!queue_.push({Piece::Rows, std::exchange(pending_, std::move(rest)), {}}))
                    return std::nullopt;
                return cuts[i];
            }
            if (!queue_.push({Piece::Rows, pending_.mid(from, cuts[i] - from), {}}))
                return std::nullopt;
            from = cuts[i];
        }
        pending_.remove(0, from);
        return from;
    }

    static constexpr qsizetype ChunkBytes = 64 * 1024;

    // What a segment's buffer reserves: its size and a chunk beyond, no
    // more than a small part needs.
    qsizetype room() const
    {
        return qsizetype(std::min<std::int64_t>({segmentBytes_, partBytes_, 64 << 20})) +
               ChunkBytes;
    }

    bool readChunk()
    {
        // Inflated straight onto the end of what is pending, without a copy.
        const qsizetype held = pending_.size();
        pending_.resize(held + ChunkBytes);
        std::int64_t got = 0;
        try {
            got = entry_.read(pending_.data() + held, ChunkBytes);
        } catch (...) {
            pending_.resize(held);
            throw;
        }
        pending_.resize(held + qsizetype(got));
        // What comes before the rows is read by the XML reader whole: shapes that would cost
        // it time and memory out of all measure are refused as they arrive.
        if (inProlog_)
            bounds_.check(pending_.constData() + held, std::size_t(got), path_, part_);
        return got != 0;
    }

    // Up to and including the sheetData start tag, checked by one reader;
    // false when the part is not one to cut.
    bool readProlog()
    {
        inProlog_ = true;
        const auto rowsNext = qScopeGuard([this] { inProlog_ = false; });
        qsizetype tagEnd = -1;
        qsizetype declarationEnd = 0;
        while (tagEnd < 0) {
            if (!readChunk())
                return false; // no sheetData: let one pass report what is wrong
            qsizetype start = 0;
            if (pending_.startsWith("\xEF\xBB\xBF"))
                start = 3;
            if (pending_.mid(start, 5) == "<?xml") {
                declarationEnd = pending_.indexOf("?>", start);
                if (declarationEnd < 0)
                    continue;
                const QByteArray declaration =
                    pending_.mid(start, declarationEnd - start).toLower();
                const qsizetype encoding = declaration.indexOf("encoding");
                if (encoding >= 0 && declaration.indexOf("utf-8", encoding) < 0)
                    return false;
                declarationEnd += 2;
            } else if (start >= pending_.size() || pending_.at(start) != '<') {
                return false; // UTF-16, or nothing an XML reader would take
            }
            const qsizetype data = findSheetDataTag(declarationEnd);
            // The sheet's own sheetData tag is no nested one.
            if (unsafeMarkup(std::string_view(pending_.constData(), std::size_t(pending_.size()))
                                 .substr(std::size_t(declarationEnd)),
                             {}, false))
                return false;
            if (data >= 0)
                tagEnd = pending_.indexOf('>', data);
            if (pending_.size() > (64 << 20))
                return false;
        }
        selfClosing_ = pending_[tagEnd - 1] == '/';

        QXmlStreamReader xml(pending_.left(tagEnd + 1));
        xml.setNamespaceProcessing(false);
        for (;;) {
            const Token token = xml.readNext();
            if (token == Token::DTD)
                fail(SheetProblem{QStringLiteral("Document type declarations are not allowed."),
                                  true, xml.lineNumber()},
                     0);
            if (token == Token::Invalid) {
                if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                    break;
                fail(SheetProblem{xml.errorString() + u'.', true, xml.lineNumber()}, 0);
            }
            if (token == Token::EndDocument)
                break;
        }
        lines_ = pending_.left(tagEnd + 1).count('\n');
        pending_.remove(0, tagEnd + 1);
        pending_.reserve(room());
        return true;
    }

    // The start of the sheetData start tag's name, with prefix_ set.
    qsizetype findSheetDataTag(qsizetype from)
    {
        for (qsizetype at = pending_.indexOf("sheetData", from); at >= 0;
             at = pending_.indexOf("sheetData", at + 1)) {
            const qsizetype after = at + 9;
            if (after >= pending_.size())
                return -1;
            const char next = pending_[after];
            if (next != '>' && next != '/' && next != ' ' && next != '\t' && next != '\r' &&
                next != '\n')
                continue;
            qsizetype open = at - 1;
            if (open >= 0 && pending_[open] == ':')
                while (open > 0 && pending_[open] != '<' && pending_[open] != '>' &&
                       pending_[open] != ' ')
                    --open;
            if (open < 0 || pending_[open] != '<')
                continue;
            prefix_ = pending_.mid(open + 1, at - open - 1);
            return at;
        }
        return -1;
    }

    void dispatch(QByteArray rows)
    {
        // The first segment starts at the sheet's first row; the others
        // count their rows from where the one before ends.
        const PlacementStart start = first_ ? PlacementStart{} : PlacementStart{false, 0, -1};
        first_ = false;
        inFlight_.push_back(InFlight{std::move(rows), start, std::make_unique<SheetSegment>(), {}});
        InFlight& segment = inFlight_.back();
        try {
            // The bytes and the prefix shared, not referred to: the segment moves.
            segment.parsing.emplace([rows = segment.rows, &context = context_, start,
                                     prefix = prefix_, result = segment.result.get()] {
                *result = parseSegment(rows, context, start, prefix);
            });
        } catch (const std::system_error&) {
        }
        // Even on one processor a segment is parsed while the one before is merged.
        if (inFlight_.size() > std::max<std::size_t>(parallelThreads(), 2))
            mergeOldest();
    }

    void mergeOldest()
    {
        InFlight oldest = std::move(inFlight_.front());
        inFlight_.pop_front();
        SheetSegment segment;
        if (oldest.parsing) {
            oldest.parsing->wait();
            segment = std::move(*oldest.result);
        } else {
            segment = parseSegment(oldest.rows, context_, oldest.start, prefix_);
        }
        if (!segment.unsafe && (segment.needsStart || !placer_.fits(segment)))
            segment = parseSegment(oldest.rows, context_, placer_.start(), prefix_);
        if (segment.unsafe) {
            unsafe_ = true; // what follows may be cut inside markup: one pass reads it all
            return;
        }
        const qint64 baseLine = lines_;
        lines_ += segment.lines;
        placer_.apply(segment);
        if (segment.problem)
            fail(*segment.problem, baseLine);
    }

    const QString& path_;
    const QString& part_;
    const SheetContext& context_;
    ZipEntry entry_;
    XmlBounds bounds_; // over the prolog, as it is read
    bool inProlog_ = false;
    XmlBounds rowBounds_;      // over a row that grows long
    qsizetype rowWatched_ = 0; // the bytes of pending_ it has seen
    SheetCells cells_;
    SegmentPlacer placer_;
    qsizetype segmentBytes_;
    std::int64_t partBytes_; // as the part states it
    QByteArray pending_;
    QByteArray prefix_;
    bool selfClosing_ = false;
    bool first_ = true;
    bool unsafe_ = false;
    qint64 lines_ = 0;
    std::deque<InFlight> inFlight_;
    SegmentQueue queue_;
    std::optional<BackgroundTask> cutting_; // last: it uses the members above
};

} // namespace

LoadedCounts readSheetPart(DataTable& table, const QString& path, ZipArchive& zip,
                           const QString& part, const SheetContext& context, qsizetype segmentBytes)
{
    {
        SegmentedSheet segmented(table, path, zip, part, context, segmentBytes);
        if (const std::optional<LoadedCounts> counts = segmented.read())
            return *counts;
    }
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
