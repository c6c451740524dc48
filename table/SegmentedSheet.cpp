// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/SegmentedSheet.h"

#include "platform/core/Parallel.h"
#include "table/SegmentQueue.h"
#include "table/SheetCells.h"
#include "table/SheetRowsParser.h"
#include "table/SheetSegment.h"
#include "table/SheetXmlReader.h"
#include "table/WorkbookError.h"
#include "table/XmlBounds.h"
#include "table/ZipArchive.h"

#include <QScopeGuard>
#include <QXmlStreamReader>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace korvant {

namespace {

using Token = QXmlStreamReader::TokenType;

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

std::optional<LoadedCounts> readSegmentedSheet(DataTable& table, const QString& path,
                                               ZipArchive& zip, const QString& part,
                                               const SheetContext& context, qsizetype segmentBytes)
{
    return SegmentedSheet(table, path, zip, part, context, segmentBytes).read();
}

} // namespace korvant
