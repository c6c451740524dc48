// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/SheetXmlReader.h"

#include "platform/core/NumberFormat.h"
#include "table/CellReference.h"
#include "table/DataTable.h"
#include "table/PlainNumberText.h"
#include "table/SheetCells.h"
#include "table/WorkbookDates.h"
#include "table/WorkbookError.h"
#include "table/XmlPartReader.h"
#include "table/ZipArchive.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <future>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

namespace korvant {

namespace {

using Token = QXmlStreamReader::TokenType;

// A fault found while scanning cells; xml faults carry their line.
struct SheetProblem
{
    QString reason;
    bool xml = false;
    qint64 line = 0;
};

// One row or cell element, in document order. Elements without a
// reference take their place from the ones before, which only the
// in-order placement knows.
struct CellEvent
{
    bool isRow = false;
    bool hasPosition = false;
    bool hasValue = false;
    std::int64_t column = 0;
    std::int64_t row = 0;
    QString text;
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

CellType cellType(QStringView t)
{
    if (t.isEmpty() || t == u"n")
        return CellType::Number;
    if (t == u"s")
        return CellType::SharedString;
    if (t == u"inlineStr")
        return CellType::InlineString;
    if (t == u"b")
        return CellType::Boolean;
    if (t == u"e")
        return CellType::Error;
    if (t == u"d")
        return CellType::Date;
    return CellType::FormulaString; // "str", and unknown types keep their text
}

std::optional<double> parseXmlNumber(QStringView text)
{
    text = text.trimmed();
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
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

bool isTrue(QStringView text)
{
    return text == u"1" || text.compare(u"true", Qt::CaseInsensitive) == 0;
}

bool beyondLimits(const CellPosition& position)
{
    return position.column >= DataTable::MaxColumns || position.row >= DataTable::MaxRows;
}

QString cellLabel(const CellEvent& cell)
{
    if (!cell.hasPosition)
        return QStringLiteral("A cell");
    QString letters;
    for (std::int64_t c = cell.column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(char16_t(u'A' + (c - 1) % 26)));
    return QStringLiteral("The cell %1%2").arg(letters).arg(cell.row + 1);
}

QString cellText(const SheetContext& context, CellType type, const QString& value, qint64 style,
                 const CellEvent& cell)
{
    if (value.isEmpty())
        return value;
    switch (type) {
    case CellType::Number: {
        const bool date = style >= 0 && style < qint64(context.dateStyles.size()) &&
                          context.dateStyles[size_t(style)];
        // Most numbers are written as the general format writes them: no conversion.
        if (!date)
            if (std::optional<QString> plain = plainNumberText(value))
                return *std::move(plain);
        const std::optional<double> number = parseXmlNumber(value);
        if (!number)
            throw SheetProblem{QStringLiteral("%1 holds no number.").arg(cellLabel(cell))};
        return numberCellText(*number, date, context.date1904);
    }
    case CellType::SharedString: {
        bool ok = false;
        const qulonglong index = value.trimmed().toULongLong(&ok);
        if (!ok || index >= context.sharedStrings.size())
            throw SheetProblem{QStringLiteral("%1 refers to a shared string that does not exist.")
                                   .arg(cellLabel(cell))};
        return context.sharedStrings[size_t(index)];
    }
    case CellType::Boolean:
        return isTrue(value.trimmed()) ? QStringLiteral("True") : QStringLiteral("False");
    case CellType::Date: {
        const QDateTime moment = QDateTime::fromString(value.trimmed(), Qt::ISODate);
        if (!moment.isValid())
            return value;
        return moment.time() == QTime(0, 0) ? dateText(moment.date())
                                            : dateTimeText(moment.date(), moment.time());
    }
    case CellType::InlineString:
    case CellType::FormulaString:
        return decodeXmlEscapes(value);
    case CellType::Error:
        return value;
    }
    return value;
}

// The hot path: the cells of sheetData, token by token, until its end or
// the document's; depth counts the sheetData elements open at the start, so
// that an empty one nested inside ends nothing. Throws SheetProblem.
template <typename NextToken, typename Sink>
void scanCells(QXmlStreamReader& xml, NextToken next, Sink sink, const SheetContext& context,
               int sheetDataDepth)
{
    CellType type = CellType::Number;
    qint64 style = 0;
    bool collecting = false;
    bool inInline = false;
    int phonetic = 0; // inside a reading aid, which is no part of the text
    CellEvent cell;
    QString value;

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
                style = 0;
                for (const QXmlStreamAttribute& attribute : attributes) {
                    const QStringView attributeName = attribute.name();
                    if (attributeName == u"r")
                        reference = attribute.value();
                    else if (attributeName == u"t")
                        t = attribute.value();
                    else if (attributeName == u"s")
                        style = attribute.value().toLongLong();
                }
                cell = CellEvent();
                if (!reference.isNull()) {
                    const std::optional<CellPosition> position = parseCellReference(reference);
                    if (!position)
                        throw SheetProblem{QStringLiteral("The cell reference \"%1\" is malformed.")
                                               .arg(reference)};
                    if (beyondLimits(*position))
                        throw SheetProblem{QStringLiteral("The cell reference \"%1\" lies beyond "
                                                          "1048576 rows or 16384 columns.")
                                               .arg(reference)};
                    cell.hasPosition = true;
                    cell.column = position->column;
                    cell.row = position->row;
                }
                type = cellType(t);
                value.resize(0); // keeps the buffer
            } else if (name == u"v") {
                collecting = !inInline;
                cell.hasValue = true;
            } else if (name == u"is") {
                inInline = true;
                cell.hasValue = true;
                type = CellType::InlineString;
            } else if (name == u"t") {
                collecting = inInline && phonetic == 0;
            } else if (name == u"rPh") {
                ++phonetic;
            } else if (name == u"row") {
                CellEvent row;
                row.isRow = true;
                const QStringView number = xml.attributes().value(QLatin1String("r"));
                if (!number.isNull()) {
                    bool ok = false;
                    row.row = number.toLongLong(&ok) - 1;
                    if (!ok || row.row < 0)
                        throw SheetProblem{
                            QStringLiteral("The row number \"%1\" is malformed.").arg(number)};
                    if (row.row >= DataTable::MaxRows)
                        throw SheetProblem{QStringLiteral("The row %1 lies beyond 1048576 rows.")
                                               .arg(row.row + 1)};
                    row.hasPosition = true;
                }
                sink(std::move(row));
            }
            break;
        }
        case Token::Characters:
            if (collecting)
                value += xml.text();
            break;
        case Token::EndElement: {
            const QStringView name = xml.name();
            if (name == u"c") {
                if (cell.hasValue)
                    cell.text = cellText(context, type, value, style, cell);
                sink(std::move(cell));
                cell = CellEvent();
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

// Places row and cell elements in document order and writes them.
class CellPlacer
{
public:
    explicit CellPlacer(SheetCells& cells) : cells_(cells) {}

    void apply(CellEvent& event)
    {
        if (event.isRow) {
            row_ = event.hasPosition ? event.row : row_ + 1;
            if (row_ >= DataTable::MaxRows)
                throw SheetProblem{
                    QStringLiteral("The row %1 lies beyond 1048576 rows.").arg(row_ + 1)};
            column_ = -1;
            return;
        }
        if (event.hasPosition) {
            column_ = event.column;
            row_ = event.row;
        } else {
            row_ = std::max<std::int64_t>(row_, 0); // a cell outside any row
            if (++column_ >= DataTable::MaxColumns)
                throw SheetProblem{
                    QStringLiteral("The row %1 has more than 16384 cells.").arg(row_ + 1)};
        }
        if (event.hasValue)
            cells_.set(column_, row_, event.text);
        else
            cells_.touch(column_, row_);
    }

private:
    SheetCells& cells_;
    std::int64_t row_ = -1;
    std::int64_t column_ = -1;
};

LoadedCounts readInOnePass(DataTable& table, const QString& path, ZipArchive& zip,
                           const QString& part, const SheetContext& context)
{
    XmlPartReader reader(path, zip.open(part));
    reader.xml().setNamespaceProcessing(false); // element names are local names all the same
    SheetCells cells(table);
    cells.limitCharacters(context.characterBudget, path);
    CellPlacer placer(cells);
    try {
        scanCells(
            reader.xml(), [&] { return reader.next(); }, [&](CellEvent&& e) { placer.apply(e); },
            context, 0);
    } catch (const SheetProblem& problem) {
        throwWorkbookError(path, problem.reason);
    }
    return cells.finish();
}

struct SegmentResult
{
    std::vector<CellEvent> events;
    std::optional<SheetProblem> problem;
    qint64 lines = 0;
};

// The usual shape of rows read straight from the bytes: row, c, v and f
// elements, ASCII text without entities, comments or line feeds of CR. The
// events are the ones the XML reader would give; anything else, or a problem
// to report, gives nothing, and the XML reader parses the segment.
class QuickRows
{
public:
    QuickRows(const QByteArray& rows, const SheetContext& context)
        : p_(rows.constData()), end_(rows.constData() + rows.size()), context_(context)
    {
        events_.reserve(std::size_t(rows.size() / 24)); // a cell element takes 22 bytes or more
    }

    std::optional<std::vector<CellEvent>> scan()
    {
        for (const char* q = p_; q < end_; ++q) {
            const auto b = static_cast<unsigned char>(*q);
            if (b >= 0x80 || b == '&' || b == '\r' || (b < 0x20 && b != '\t' && b != '\n'))
                return std::nullopt;
        }
        if (std::string_view(p_, std::size_t(end_ - p_)).find("]]>") != std::string_view::npos)
            return std::nullopt;
        try {
            while (p_ < end_) {
                const char* text = p_;
                while (p_ < end_ && *p_ != '<')
                    ++p_;
                if (collecting_)
                    value_.append(QLatin1String(text, p_ - text));
                if (p_ == end_)
                    break;
                if (!element())
                    return std::nullopt;
            }
        } catch (const SheetProblem&) {
            return std::nullopt; // the XML reader reports it, with its line
        }
        if (depth_ != 0)
            return std::nullopt;
        return std::move(events_);
    }

private:
    enum Name
    {
        Row,
        Cell,
        Value,
        Formula
    };
    struct Attribute
    {
        std::string_view name;
        std::string_view value;
    };

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }
    static bool isNameChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.' || c == ':';
    }
    void skipSpace()
    {
        while (p_ < end_ && isSpace(*p_))
            ++p_;
    }
    std::string_view name()
    {
        const char* first = p_;
        const bool starts = p_ < end_ && ((*p_ >= 'a' && *p_ <= 'z') ||
                                          (*p_ >= 'A' && *p_ <= 'Z') || *p_ == '_' || *p_ == ':');
        while (starts && p_ < end_ && isNameChar(*p_))
            ++p_;
        return {first, std::size_t(p_ - first)};
    }
    static std::optional<Name> known(std::string_view n)
    {
        if (n == "row")
            return Row;
        if (n == "c")
            return Cell;
        if (n == "v")
            return Value;
        if (n == "f")
            return Formula;
        return std::nullopt;
    }
    static QString text(std::string_view s)
    {
        return QString::fromLatin1(s.data(), qsizetype(s.size()));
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
        std::array<char16_t, 32> chars{};
        qsizetype size;
        bool whole;
    };

    // One tag from its '<'; false for anything this scan does not take.
    bool element()
    {
        ++p_;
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
        std::array<Attribute, 8> attributes;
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
            if (attributeName.empty() || p_ == before || count == attributes.size())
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
            while (p_ < end_ && *p_ != quote && *p_ != '<' && !isSpace(*p_))
                ++p_;
            if (p_ == end_ || *p_ != quote)
                return false; // blanks in a value are normalised by the XML rules
            for (std::size_t i = 0; i < count; ++i)
                if (attributes[i].name == attributeName)
                    return false;
            attributes[count++] = {attributeName, {value, std::size_t(p_ - value)}};
            ++p_;
        }
        if (depth_ == open_.size())
            return false;
        open_[depth_++] = *n;
        start(*n, attributes.data(), count);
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
            CellEvent row;
            row.isRow = true;
            for (std::size_t i = 0; i < count; ++i) {
                if (attributes[i].name != "r")
                    continue;
                const QString number = text(attributes[i].value);
                bool ok = false;
                row.row = number.toLongLong(&ok) - 1;
                if (!ok || row.row < 0 || row.row >= DataTable::MaxRows)
                    throw SheetProblem{};
                row.hasPosition = true;
            }
            events_.push_back(std::move(row));
            break;
        }
        case Cell: {
            cell_ = CellEvent();
            style_ = 0;
            std::string_view t;
            for (std::size_t i = 0; i < count; ++i) {
                const Attribute& a = attributes[i];
                if (a.name == "r") {
                    const Wide reference(a.value);
                    if (!reference.whole)
                        throw SheetProblem{}; // no reference is that long
                    const std::optional<CellPosition> position =
                        parseCellReference(reference.view());
                    if (!position || beyondLimits(*position))
                        throw SheetProblem{};
                    cell_.hasPosition = true;
                    cell_.column = position->column;
                    cell_.row = position->row;
                } else if (a.name == "t") {
                    t = a.value;
                } else if (a.name == "s") {
                    const Wide style(a.value);
                    style_ = style.whole ? style.view().toLongLong() : text(a.value).toLongLong();
                }
            }
            const Wide type(t);
            type_ = type.whole ? cellType(type.view()) : cellType(text(t));
            value_.resize(0);
            break;
        }
        case Value:
            collecting_ = true;
            cell_.hasValue = true;
            break;
        case Formula:
            break;
        }
    }

    void finish(Name n)
    {
        if (n == Cell) {
            if (cell_.hasValue)
                cell_.text = cellText(context_, type_, value_, style_, cell_);
            events_.push_back(std::move(cell_));
            cell_ = CellEvent();
        } else if (n == Value) {
            collecting_ = false;
        }
    }

    const char* p_;
    const char* const end_;
    const SheetContext& context_;
    std::vector<CellEvent> events_;
    std::array<Name, 8> open_{};
    std::size_t depth_ = 0;
    CellEvent cell_;
    CellType type_ = CellType::Number;
    qint64 style_ = 0;
    bool collecting_ = false;
    QString value_;
};

// Whole rows of sheetData, parsed on their own.
SegmentResult parseSegment(const QByteArray& rows, const SheetContext& context)
{
    SegmentResult result;
    result.lines = rows.count('\n');
    if (std::optional<std::vector<CellEvent>> quick = QuickRows(rows, context).scan()) {
        result.events = std::move(*quick);
        return result;
    }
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
            [&](CellEvent&& e) { result.events.push_back(std::move(e)); }, context, 1);
    } catch (const SheetProblem& problem) {
        result.problem = problem;
    }
    return result;
}

// Cuts the streamed part into segments of whole rows and parses them in
// parallel; empty when the part cannot be cut safely.
class SegmentedSheet
{
public:
    SegmentedSheet(DataTable& table, const QString& path, ZipArchive& zip, const QString& part,
                   const SheetContext& context, qsizetype segmentBytes)
        : path_(path), part_(part), context_(context), entry_(zip.open(part)), cells_(table),
          placer_(cells_), segmentBytes_(std::max<qsizetype>(segmentBytes, 1))
    {
        cells_.limitCharacters(context.characterBudget, path);
    }

    ~SegmentedSheet()
    {
        // The workers read the context: wait for them however the read ends.
        for (auto& segment : inFlight_)
            if (segment.valid())
                segment.wait();
    }

    std::optional<LoadedCounts> read()
    {
        if (!readProlog())
            return std::nullopt;
        if (selfClosing_)
            return cells_.finish();
        const QByteArray rowEnd = "</" + prefix_ + "row>";
        const QByteArray dataEnd = "</" + prefix_ + "sheetData";
        qsizetype scanned = 0; // pending_ holds no marker before this, but at its edge
        for (;;) {
            const qsizetype from = std::max<qsizetype>(0, scanned - 16);
            if (unsafeMarkup(from))
                return std::nullopt;
            const qsizetype end = pending_.indexOf(dataEnd, from);
            const qsizetype limit = end >= 0 ? end : pending_.size();
            // Cut at the first row end past the segment size, as often as it fits.
            qsizetype done = 0;
            for (qsizetype next = 0; limit - done >= segmentBytes_; done = next) {
                const qsizetype last = pending_.indexOf(
                    rowEnd, done + std::max<qsizetype>(0, segmentBytes_ - rowEnd.size()));
                if (last < 0 || last + rowEnd.size() > limit)
                    break;
                next = last + rowEnd.size();
                dispatch(pending_.mid(done, next - done));
            }
            if (end >= 0) {
                dispatch(pending_.mid(done, end - done));
                break;
            }
            pending_.remove(0, done);
            scanned = pending_.size();
            if (!readChunk()) {
                dispatch(pending_);
                while (!inFlight_.empty())
                    mergeOldest();
                fail(SheetProblem{QStringLiteral("Premature end of document."), true, 0}, lines_);
            }
        }
        while (!inFlight_.empty())
            mergeOldest();
        return cells_.finish();
    }

private:
    [[noreturn]] void fail(const SheetProblem& problem, qint64 baseLine) const
    {
        if (!problem.xml)
            throwWorkbookError(path_, problem.reason);
        throwWorkbookError(path_, QStringLiteral("Malformed XML in the part \"%1\", line %2: %3")
                                      .arg(part_)
                                      .arg(baseLine + std::max<qint64>(problem.line, 1))
                                      .arg(problem.reason));
    }

    bool readChunk()
    {
        // Inflated straight onto the end of what is pending, without a copy.
        constexpr qsizetype ChunkBytes = 256 * 1024;
        const qsizetype held = pending_.size();
        pending_.resize(held + ChunkBytes);
        std::int64_t got = 0;
        try {
            got = entry_.read(pending_.data() + held, ChunkBytes);
        } catch (...) {
            pending_.resize(held);
            // The rows before a damaged stretch still reach the table.
            while (!inFlight_.empty())
                mergeOldest();
            throw;
        }
        pending_.resize(held + qsizetype(got));
        return got != 0;
    }

    // Comments, CDATA sections and processing instructions may hold text
    // that looks like a row's end; a sheetData nested inside has an end tag
    // that is not the sheet's (rows: past the sheet's own start tag).
    bool unsafeMarkup(qsizetype from, bool rows = true) const
    {
        // One pass from tag to tag: most of the part is rows, so this runs once per tag.
        const std::string_view text(pending_.constData(), std::size_t(pending_.size()));
        const std::string_view nested =
            std::string_view(prefix_.constData(), std::size_t(prefix_.size()));
        for (std::size_t at = text.find('<', std::size_t(std::max<qsizetype>(from, 0)));
             at != std::string_view::npos; at = text.find('<', at + 1)) {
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

    // Up to and including the sheetData start tag, checked by one reader;
    // false when the part is not one to cut.
    bool readProlog()
    {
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
            if (unsafeMarkup(declarationEnd, false))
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
        try {
            inFlight_.push_back(
                std::async(std::launch::async, parseSegment, rows, std::cref(context_)));
        } catch (const std::system_error&) { // no thread to be had: parse it here, when merged
            inFlight_.push_back(std::async(std::launch::deferred, parseSegment, std::move(rows),
                                           std::cref(context_)));
        }
        const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 8);
        if (inFlight_.size() > workers)
            mergeOldest();
    }

    void mergeOldest()
    {
        SegmentResult result = inFlight_.front().get();
        inFlight_.pop_front();
        const qint64 baseLine = lines_;
        lines_ += result.lines;
        try {
            for (CellEvent& event : result.events)
                placer_.apply(event);
        } catch (const SheetProblem& problem) {
            fail(problem, baseLine);
        }
        if (result.problem)
            fail(*result.problem, baseLine);
    }

    const QString& path_;
    const QString& part_;
    const SheetContext& context_;
    ZipEntry entry_;
    SheetCells cells_;
    CellPlacer placer_;
    qsizetype segmentBytes_;
    QByteArray pending_;
    QByteArray prefix_;
    bool selfClosing_ = false;
    qint64 lines_ = 0;
    std::deque<std::future<SegmentResult>> inFlight_;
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
