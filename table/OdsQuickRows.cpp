// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/OdsQuickRows.h"

#include "table/SheetSegment.h"

#include <array>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace korvant {

namespace {

// Left for the XML reader.
struct NotQuick
{
};

bool nameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool nameChar(char c)
{
    return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// A qualified name split at its colon.
struct Name
{
    std::string_view prefix;
    std::string_view local;
    std::string_view whole;
};

class QuickRows
{
public:
    QuickRows(QByteArrayView piece, const OdsPrefixes& prefixes, std::int64_t characterLimit,
              const QString& path)
        : p_(piece.data()), end_(piece.data() + piece.size()), characterLimit_(characterLimit),
          path_(path)
    {
        stack_.reserve(32);
        // A handful of prefixes, compared in turn: quicker than a hash for
        // every element and attribute.
        for (auto at = prefixes.cbegin(); at != prefixes.cend(); ++at) {
            if (at.key().isEmpty())
                defaultNamespace_ = *at;
            else
                prefixes_.push_back({at.key().toStdString(), *at});
        }
    }

    OdsQuickPiece read()
    {
        while (p_ < end_ && !tableEnds_) {
            const char* text = p_;
            const void* tag = std::memchr(p_, '<', std::size_t(end_ - p_));
            p_ = tag ? static_cast<const char*>(tag) : end_;
            if (p_ > text)
                characters(std::string_view(text, std::size_t(p_ - text)));
            if (p_ < end_)
                element();
        }
        if (!stack_.empty() || inRow_)
            throw NotQuick{};
        return {std::move(rows_), tableEnds_};
    }

private:
    // Text between tags: the cell's when inside one of its paragraphs, else
    // only checked.
    void characters(std::string_view text)
    {
        const bool kept = inCell_ && paragraphDepth_ != 0 && skipDepth_ == 0;
        if (!kept) {
            if (text.find('&') != std::string_view::npos) {
                scratch_.resize(0);
                decode(text, scratch_, false);
            }
            return;
        }
        decode(text, text_, false);
    }

    // Appends text with its entities resolved; in an attribute value a
    // blank of any kind is a space, as the XML reader normalises it.
    static void decode(std::string_view text, QString& out, bool attribute)
    {
        std::size_t from = 0;
        while (from < text.size()) {
            const std::size_t amp = text.find('&', from);
            const std::string_view run = text.substr(from, amp - from);
            appendUtf8(run, out, attribute);
            if (amp == std::string_view::npos)
                return;
            const std::size_t semicolon = text.find(';', amp);
            if (semicolon == std::string_view::npos)
                throw NotQuick{};
            const std::string_view entity = text.substr(amp + 1, semicolon - amp - 1);
            if (entity == "lt")
                out += u'<';
            else if (entity == "gt")
                out += u'>';
            else if (entity == "amp")
                out += u'&';
            else if (entity == "quot")
                out += u'"';
            else if (entity == "apos")
                out += u'\'';
            else
                appendReference(entity, out);
            from = semicolon + 1;
        }
    }

    static void appendUtf8(std::string_view run, QString& out, bool attribute)
    {
        bool ascii = true;
        for (const char c : run)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        const qsizetype at = out.size();
        if (ascii)
            out.append(QLatin1StringView(run.data(), qsizetype(run.size())));
        else
            out.append(QString::fromUtf8(run.data(), qsizetype(run.size())));
        if (attribute)
            for (qsizetype i = at; i < out.size(); ++i)
                if (out[i] == u'\t' || out[i] == u'\n')
                    out[i] = u' ';
    }

    // &#NNN; or &#xHHH; of a character XML may hold.
    static void appendReference(std::string_view entity, QString& out)
    {
        if (entity.size() < 2 || entity[0] != '#')
            throw NotQuick{};
        const bool hex = entity[1] == 'x';
        const std::string_view digits = entity.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 8)
            throw NotQuick{};
        char32_t code = 0;
        for (const char c : digits) {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                throw NotQuick{};
            code = code * (hex ? 16 : 10) + char32_t(digit);
        }
        const bool allowed =
            code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
            (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!allowed)
            throw NotQuick{};
        out.append(QString::fromUcs4(&code, 1));
    }

    Name name()
    {
        const char* first = p_;
        if (p_ == end_ || !nameStart(*p_))
            throw NotQuick{};
        const char* colon = nullptr;
        while (p_ < end_ && (nameChar(*p_) || *p_ == ':')) {
            if (*p_ == ':') {
                if (colon)
                    throw NotQuick{};
                colon = p_;
            }
            ++p_;
        }
        const std::string_view whole(first, std::size_t(p_ - first));
        if (!colon)
            return {{}, whole, whole};
        if (colon + 1 == p_ || !nameStart(colon[1]))
            throw NotQuick{};
        return {std::string_view(first, std::size_t(colon - first)),
                std::string_view(colon + 1, std::size_t(p_ - colon - 1)), whole};
    }

    OdsNamespace elementNamespace(std::string_view prefix) const
    {
        if (prefix.empty())
            return defaultNamespace_;
        for (const auto& [name, ns] : prefixes_)
            if (name == prefix)
                return ns;
        throw NotQuick{}; // an undeclared prefix
    }

    OdsNamespace attributeNamespace(std::string_view prefix) const
    {
        return prefix.empty() ? OdsNamespace::Other : elementNamespace(prefix);
    }

    void skipBlanks()
    {
        while (p_ < end_ && blank(*p_))
            ++p_;
    }

    struct Attribute
    {
        Name name;
        std::string_view value; // as written, entities unresolved
    };

    // One tag from its '<'.
    void element()
    {
        ++p_;
        if (p_ < end_ && *p_ == '/') {
            ++p_;
            const Name closing = name();
            skipBlanks();
            if (p_ == end_ || *p_ != '>')
                throw NotQuick{};
            ++p_;
            if (stack_.empty() && closing.local == "table" &&
                elementNamespace(closing.prefix) == OdsNamespace::Table) {
                tableEnds_ = true;
                return;
            }
            if (stack_.empty() || stack_.back() != closing.whole)
                throw NotQuick{};
            endElement(closing);
            return;
        }
        const Name opening = name();
        std::array<Attribute, 16> attributes;
        std::size_t count = 0;
        bool selfClosing = false;
        for (;;) {
            const char* before = p_;
            skipBlanks();
            if (p_ == end_)
                throw NotQuick{};
            if (*p_ == '>') {
                ++p_;
                break;
            }
            if (*p_ == '/') {
                if (p_ + 1 == end_ || p_[1] != '>')
                    throw NotQuick{};
                p_ += 2;
                selfClosing = true;
                break;
            }
            if (p_ == before || count == attributes.size())
                throw NotQuick{}; // attributes stand apart by blanks
            const Name attributeName = name();
            if (attributeName.prefix == "xmlns" || attributeName.whole == "xmlns")
                throw NotQuick{}; // a namespace declared inside the table
            skipBlanks();
            if (p_ == end_ || *p_ != '=')
                throw NotQuick{};
            ++p_;
            skipBlanks();
            if (p_ == end_ || (*p_ != '"' && *p_ != '\''))
                throw NotQuick{};
            const char quote = *p_++;
            const char* value = p_;
            while (p_ < end_ && *p_ != quote && *p_ != '<')
                ++p_;
            if (p_ == end_ || *p_ != quote)
                throw NotQuick{};
            for (std::size_t i = 0; i < count; ++i)
                if (attributes[i].name.whole == attributeName.whole)
                    throw NotQuick{}; // given twice
            attributes[count++] = {attributeName, std::string_view(value, std::size_t(p_ - value))};
            ++p_;
        }
        if (stack_.size() > 256)
            throw NotQuick{};
        stack_.push_back(opening.whole);
        startElement(opening, std::span(attributes.data(), count));
        if (selfClosing)
            endElement(opening);
    }

    // The value of the attribute of that namespace and local name, decoded
    // into out; false when the element has none.
    bool value(std::span<const Attribute> attributes, OdsNamespace ns, std::string_view local,
               QString& out)
    {
        for (const Attribute& attribute : attributes) {
            if (attribute.name.local == local && attributeNamespace(attribute.name.prefix) == ns) {
                out.resize(0);
                decode(attribute.value, out, true);
                return true;
            }
        }
        return false;
    }

    void startElement(const Name& element, std::span<const Attribute> attributes)
    {
        // Every attribute value is checked, as the XML reader does.
        for (const Attribute& attribute : attributes) {
            attributeNamespace(attribute.name.prefix);
            if (attribute.value.find('&') != std::string_view::npos) {
                scratch_.resize(0);
                decode(attribute.value, scratch_, true);
            }
        }
        const OdsNamespace ns = elementNamespace(element.prefix);
        if (ns == OdsNamespace::Table && element.local == "table")
            throw NotQuick{}; // a table inside the table: where it ends is the XML reader's to tell
        if (!inCell_) {
            if (ns != OdsNamespace::Table)
                return;
            if (element.local == "table-row") {
                row_.repeat =
                    value(attributes, OdsNamespace::Table, "number-rows-repeated", scratch_)
                        ? odsRepeatCount(scratch_)
                        : 1;
                row_.runs.clear();
                row_.styledColumn = -1;
                column_ = 0;
                inRow_ = true;
            } else if (inRow_ &&
                       (element.local == "table-cell" || element.local == "covered-table-cell")) {
                startCell(attributes);
            }
            return;
        }
        const std::size_t depth = stack_.size() - cellLevel_;
        if (skipDepth_ != 0)
            return;
        const bool inText = ns == OdsNamespace::Text;
        if (paragraphDepth_ == 0) {
            if (depth == 1 && inText && (element.local == "p" || element.local == "h")) {
                if (paragraphs_++ > 0)
                    text_ += u' ';
                paragraphDepth_ = depth;
            }
        } else if (!inText || element.local == "note" || element.local == "ruby-text") {
            skipDepth_ = depth;
        } else if (element.local == "s") {
            const std::int64_t blanks =
                value(attributes, OdsNamespace::Text, "c", scratch_) && !scratch_.isEmpty()
                    ? odsRepeatCount(scratch_)
                    : 1;
            if (double(blanks) + double(text_.size()) > double(characterLimit_))
                throw NotQuick{}; // the XML reader refuses it
            text_.append(QString(qsizetype(blanks), u' '));
        } else if (element.local == "tab" || element.local == "line-break") {
            text_ += u' ';
        }
    }

    void startCell(std::span<const Attribute> attributes)
    {
        cell_ = OdsCell{};
        valueType_.resize(0);
        calcValueType_.resize(0);
        value_.resize(0);
        for (const Attribute& attribute : attributes) {
            const OdsNamespace ns = attributeNamespace(attribute.name.prefix);
            const std::string_view local = attribute.name.local;
            if (ns == OdsNamespace::Office) {
                if (local == "value-type") {
                    decode(attribute.value, valueType_, true);
                } else if (local == "value" || local == "date-value" || local == "time-value" ||
                           local == "boolean-value" || local == "string-value") {
                    // A cell holds the one value its type names.
                    if (!cell_.hasValue || local != "string-value") {
                        value_.resize(0);
                        decode(attribute.value, value_, true);
                        cell_.hasValue = true;
                        cell_.stringValue = local == "string-value";
                    }
                }
            } else if (ns == OdsNamespace::Table) {
                if (local == "number-columns-repeated") {
                    scratch_.resize(0);
                    decode(attribute.value, scratch_, true);
                    cell_.repeat = odsRepeatCount(scratch_);
                } else if (local == "style-name") {
                    scratch_.resize(0);
                    decode(attribute.value, scratch_, true);
                    cell_.styled = scratch_ != u"Default";
                }
            } else if (ns == OdsNamespace::CalcExt && local == "value-type") {
                decode(attribute.value, calcValueType_, true);
            }
        }
        inCell_ = true;
        cellLevel_ = stack_.size();
        text_.resize(0);
        paragraphs_ = 0;
        paragraphDepth_ = 0;
        skipDepth_ = 0;
    }

    void endElement(const Name& element)
    {
        if (inCell_) {
            const std::size_t depth = stack_.size() - cellLevel_;
            if (depth == 0) {
                cell_.valueType = valueType_;
                cell_.calcValueType = calcValueType_;
                cell_.value = value_;
                cell_.text = text_;
                cell_.paragraphs = paragraphs_;
                column_ = addOdsCell(row_, column_, cell_, path_);
                inCell_ = false;
            } else if (depth == skipDepth_) {
                skipDepth_ = 0;
            } else if (depth == paragraphDepth_) {
                paragraphDepth_ = 0;
            }
        } else if (inRow_ && element.local == "table-row" &&
                   elementNamespace(element.prefix) == OdsNamespace::Table) {
            inRow_ = false;
            rows_.push_back(std::move(row_));
            row_ = OdsRow{};
        }
        stack_.pop_back();
    }

    const char* p_;
    const char* end_;
    std::vector<std::pair<std::string, OdsNamespace>> prefixes_;
    OdsNamespace defaultNamespace_ = OdsNamespace::Other;
    std::int64_t characterLimit_;
    const QString& path_;
    std::vector<std::string_view> stack_; // the names of the open elements
    std::vector<OdsRow> rows_;
    bool tableEnds_ = false;
    OdsRow row_;
    bool inRow_ = false;
    std::int64_t column_ = 0;
    // The cell being read.
    bool inCell_ = false;
    std::size_t cellLevel_ = 0; // the open elements with the cell's own
    OdsCell cell_;
    QString valueType_;
    QString calcValueType_;
    QString value_;
    QString text_;
    int paragraphs_ = 0;
    std::size_t paragraphDepth_ = 0; // below the cell, 0 outside a paragraph
    std::size_t skipDepth_ = 0;      // an element inside a paragraph left out, 0 if none
    QString scratch_;
};

} // namespace

std::optional<OdsQuickPiece> quickOdsRows(QByteArrayView piece, const OdsPrefixes& prefixes,
                                          std::int64_t characterLimit, const QString& path)
{
    // One pass the compiler widens to vectors: CR and other control
    // characters are left to the XML reader, which normalises or refuses
    // them, as it checks UTF-8 beyond ASCII.
    unsigned char unusual = 0;
    unsigned char high = 0;
    for (const char c : piece) {
        const auto b = static_cast<unsigned char>(c);
        unusual |= static_cast<unsigned char>((b < 0x20) & (b != '\t') & (b != '\n'));
        high |= b;
    }
    const std::string_view all(piece.data(), std::size_t(piece.size()));
    if (unusual != 0 || all.find("]]>") != std::string_view::npos ||
        (high >= 0x80 && !validUtf8Text(all)))
        return std::nullopt;
    try {
        return QuickRows(piece, prefixes, characterLimit, path).read();
    } catch (const NotQuick&) {
        return std::nullopt;
    }
}

} // namespace korvant
