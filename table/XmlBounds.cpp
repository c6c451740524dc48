// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/XmlBounds.h"

#include "table/WorkbookError.h"

#include <cstring>

namespace korvant {

namespace {

// The bytes inside a start tag that its bounds depend on.
inline bool isTagMark(char c)
{
    // A slash is no mark here: whether a tag is empty is settled at its '>' by looking one byte
    // back.
    return c == '=' || c == '>' || c == '"' || c == '\'';
}

} // namespace

// Both texts go in through one arg call, so a "%1" or "%2" inside a part's name is left as it is
// and not taken for a placeholder.
QString XmlBounds::problem(const QString& subject, const QString& what)
{
    return QStringLiteral("%1 %2, more than any workbook has: it is damaged or crafted to harm.")
        .arg(subject, what);
}

void XmlBounds::check(const char* data, std::size_t size, const QString& path, const QString& part)
{
    if (const QString what = scan(data, size); !what.isEmpty())
        throwWorkbookError(path, problem(QStringLiteral("The part \"%1\"").arg(part), what));
}

// A state machine whose whole position lives in members, so a piece may end anywhere, even inside
// a quoted value or halfway through "<![CDATA[". Each turn of the loop consumes bytes for the
// current state and may switch it; running out of bytes simply returns, and the next call resumes
// there. Pieces must therefore come in order, without gaps, and one object serves one part.
QString XmlBounds::scan(const char* data, std::size_t size)
{
    if (!passed_.isEmpty())
        return passed_;
    // An empty piece has no last byte to read below and leaves the kept one as it was.
    if (size == 0)
        return {};
    // The byte before the next piece's first, for a "/>" cut between pieces.
    struct KeepLast
    {
        // A reference to last_, written by the destructor, so that each later return from scan
        // stores the byte, while the checks in the loop still see the one from the piece before.
        char& last;
        char byte;
        ~KeepLast() { last = byte; }
    } keepLast{last_, data[size - 1]};
    const char* at = data;
    const char* const end = data + size;
    while (at < end) {
        switch (state_) {
        case State::Text: {
            const void* lt = std::memchr(at, '<', std::size_t(end - at));
            if (!lt)
                return {};
            at = static_cast<const char*>(lt) + 1;
            state_ = State::Open;
            break;
        }
        case State::Open: {
            const char c = *at++;
            if (c == '/') {
                state_ = State::EndTag;
            } else if (c == '!') {
                state_ = State::Bang;
                bangLength_ = 0;
            } else if (c == '?') {
                state_ = State::Skip;
                until_ = "?>";
                matched_ = 0;
            } else {
                // Counted at the '<', before the name is seen, so an empty element takes a level
                // too until its "/>". The element at depth 256 passes, the next one inside it does
                // not.
                if (++depth_ > MaxDepth)
                    return passed_ =
                               QStringLiteral("nests elements more than %1 deep").arg(MaxDepth);
                state_ = State::StartTag;
                attributes_ = 0;
                quote_ = 0;
            }
            break;
        }
        case State::Bang: {
            // Collected byte by byte because the piece may end here. The array cannot overflow: a
            // text that stops being a prefix of "--" or "[CDATA[" leaves this state at once, and
            // the longer of them has seven bytes.
            bang_[bangLength_++] = *at++;
            const std::string_view seen(bang_, std::size_t(bangLength_));
            if (seen == "--") {
                state_ = State::Skip;
                until_ = "-->";
            } else if (seen == "[CDATA[") {
                state_ = State::Skip;
                until_ = "]]>";
            } else if (std::string_view("--").substr(0, seen.size()) != seen &&
                       std::string_view("[CDATA[").substr(0, seen.size()) != seen) {
                // A declaration: what a reader refuses anyway, passed over to its end.
                state_ = State::Skip;
                until_ = ">";
                // The byte that ruled out the other two may itself be the end, as in "<!>";
                // skipping from there would swallow everything up to the next '>'.
                if (seen.back() == '>')
                    state_ = State::Text;
            }
            matched_ = 0;
            break;
        }
        case State::StartTag: {
            // The bytes between the marks that matter are passed over in tight loops: a sheet
            // is mostly tags, and this runs over all of it.
            while (at < end) {
                // Inside a value only the same quote counts, so '>' or '=' in it neither ends the
                // tag nor adds an attribute. If the piece ends first, quote_ stays set for the
                // next one.
                if (quote_ != 0) {
                    while (at < end && *at != quote_)
                        ++at;
                    if (at == end)
                        break;
                    quote_ = 0;
                    ++at;
                    continue;
                }
                const char* mark = at;
                while (mark < end && !isTagMark(*mark))
                    ++mark;
                if (mark == end) {
                    at = end;
                    break;
                }
                at = mark + 1;
                if (*mark == '=') {
                    // One '=' outside quotes stands for one attribute, so names need no parsing:
                    // the 1025th in a tag is refused.
                    if (++attributes_ > MaxAttributes)
                        return passed_ = QStringLiteral("gives an element more than %1 attributes")
                                             .arg(MaxAttributes);
                } else if (*mark == '>') {
                    // "<x/>" opens and closes at once.
                    if ((mark > data ? mark[-1] : last_) == '/')
                        --depth_;
                    state_ = State::Text;
                    break;
                } else {
                    quote_ = *mark;
                }
            }
            break;
        }
        case State::EndTag: {
            const void* gt = std::memchr(at, '>', std::size_t(end - at));
            if (!gt)
                return {};
            at = static_cast<const char*>(gt) + 1;
            // Names are not compared with the start tag's; only the level is counted.
            --depth_;
            state_ = State::Text;
            break;
        }
        case State::Skip: {
            const std::size_t length = std::strlen(until_);
            // matched_ outlives the piece: with "--" at the end of one and ">" at the start of the
            // next, the comment still ends.
            for (; at < end; ++at) {
                const char c = *at;
                if (c == until_[matched_]) {
                    if (std::size_t(++matched_) == length) {
                        state_ = State::Text;
                        ++at;
                        break;
                    }
                } else if (matched_ > 0 && c == until_[matched_ - 1] && c == until_[0]) {
                    // "--->" and "]]]>" still end where their last three bytes do.
                } else {
                    // A mismatch may itself begin the end mark, so it counts as one matched byte
                    // and not as none.
                    matched_ = c == until_[0] ? 1 : 0;
                }
            }
            break;
        }
        }
    }
    return {};
}

} // namespace korvant
