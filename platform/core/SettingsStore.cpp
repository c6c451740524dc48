// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/SettingsStore.h"

#include "platform/core/Errors.h"
#include "platform/core/FileName.h"
#include "platform/core/NamedFile.h"
#include "platform/core/TextLineFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <unistd.h>

namespace korvant {

namespace {

// Reads settings in the registry's text format into a tree of keys and values, answers and changes
// them in memory, and writes the whole tree back. The SettingsStore constructor passes the file's
// bytes through parseSettingsBytes to Parser, which notes a problem for a bad line and goes on, so
// a damaged file still yields what could be read. Reads and writes then work on contents_ alone,
// and nothing reaches the disk before save() turns the tree into text with settingsLines. A key
// must exist, from the file or through createKey, before a value can be written under it.
const QLatin1StringView Header4("REGEDIT4");
const QLatin1StringView Header5("Windows Registry Editor Version 5.00");

// Key and value names match whatever their case, so "Width" and "width" are one value; the
// spelling met first is the one kept and written back.
bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Cuts only spaces and tabs, unlike QStringView::trimmed. The result is a view into the same
// characters, so it lives no longer than they do.
QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A quoted text with \\ and \" escapes at the start of `text`: the text
// without quotes, and `rest` after the closing quote. Nothing when the
// closing quote is missing.
std::optional<QString> quoted(QStringView text, QStringView& rest)
{
    if (text.isEmpty() || text[0] != u'"')
        return std::nullopt;
    QString out;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash makes the next character literal, whichever it is: "a\"b"=1 gives the name
        // a"b and leaves =1 in rest. A backslash at the very end has nothing to escape, and the
        // text then fails for want of a closing quote.
        if (c == u'\\' && i + 1 < text.size()) {
            out.append(text[++i]);
        } else if (c == u'"') {
            rest = text.sliced(i + 1);
            return out;
        } else {
            out.append(c);
        }
    }
    return std::nullopt;
}

// The inverse of quoted: C:\x becomes "C:\\x" with its quotes, which quoted reads back as C:\x.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out.append(u'"');
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            out.append(u'\\');
        out.append(c);
    }
    out.append(u'"');
    return out;
}

// hex:01,02 or hex(b):00,... with the bytes of every continued line.
bool isHexValue(QStringView value)
{
    // The caller has already matched "hex" in any case, so the check starts behind it.
    qsizetype i = 3; // after "hex"
    if (i < value.size() && value[i] == u'(') {
        const qsizetype close = value.indexOf(u')', i);
        // One to eight hex digits may stand between the parentheses: with i at 3, the closing one
        // lies from 5 to 12.
        if (close < 0 || close == i + 1 || close > i + 9)
            return false;
        for (qsizetype k = i + 1; k < close; ++k)
            if (!isHexDigit(value[k]))
                return false;
        i = close + 1;
    }
    if (i >= value.size() || value[i] != u':')
        return false;
    QString bytes;
    for (const QChar c : value.sliced(i + 1))
        if (!isBlank(c))
            bytes.append(c);
    // One comma at the end is allowed, so "hex:01,02," passes like "hex:01,02". No bytes at all is
    // a valid empty value, while "hex:1" fails because each byte needs two digits.
    if (bytes.endsWith(u','))
        bytes.chop(1);
    if (bytes.isEmpty())
        return true;
    for (const QStringView byte : QStringView(bytes).split(u','))
        if (byte.size() != 2 || !isHexDigit(byte[0]) || !isHexDigit(byte[1]))
            return false;
    return true;
}

// Goes over the lines once, with number_ as the line at hand and current_ as the key that takes
// the values. The lines are views, so the text must outlive the parser, and run() moves the result
// out, so it can be called only once.
class Parser
{
public:
    explicit Parser(QStringView text)
    {
        // Lines end at CR LF, CR or LF.
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != u'\r' && text[i] != u'\n')
                continue;
            lines_.append(text.sliced(start, i - start));
            // CR LF is one line end; without this step it would add an empty line and shift the
            // line numbers in the problems.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
        // Text after the last line end is a line of its own; a file that ends with a line end gets
        // no extra empty one.
        if (start < text.size())
            lines_.append(text.sliced(start));
    }

    SettingsParse run()
    {
        bool headerSeen = false;
        for (number_ = 0; number_ < lines_.size(); ++number_) {
            QStringView line = trimmed(lines_[number_]);
            // A byte order mark may stand before the first line; left there, it would keep the
            // header from matching.
            if (number_ == 0 && line.startsWith(QChar(0xFEFF)))
                line = trimmed(line.sliced(1));
            if (line.isEmpty() || line.startsWith(u';'))
                continue;
            // Only the first line that is neither blank nor a comment is tested as the header. If
            // it is something else, the problem is noted once and the line is still read as a key
            // or a value.
            if (!headerSeen) {
                headerSeen = true;
                if (line == Header4 || line == Header5)
                    continue;
                problem(QStringLiteral("the file does not begin with \"REGEDIT4\""));
            }
            if (line.startsWith(u'['))
                section(line);
            else
                value(line);
        }
        return std::move(result_);
    }

private:
    void problem(const QString& what)
    {
        // number_ counts from 0, the message from 1. After a continued hex value it is the last
        // line joined.
        result_.problems.append(QStringLiteral("line %1: %2").arg(number_ + 1).arg(what));
    }

    void section(QStringView line)
    {
        // Cleared first, so that values below a bad key line are reported as outside any key and
        // do not land in the key before it.
        current_ = -1;
        if (!line.endsWith(u']')) {
            problem(QStringLiteral("a key name without its closing \"]\""));
            return;
        }
        const QStringView path = trimmed(line.sliced(1, line.size() - 2));
        // In the registry format "[-path]" asks for a key to be deleted, which has no meaning
        // here.
        if (path.isEmpty() || path.startsWith(u'-')) {
            problem(QStringLiteral("not a key name"));
            return;
        }
        SettingsTree& tree = result_.tree;
        if (tree.findKey(path)) {
            problem(QStringLiteral("the key is written twice"));
            // Later values of the key still count where the first part lacks them.
        } else {
            tree.addKey(path.toString());
        }
        // Finds the key's index for both cases, the one just added and the one written earlier. An
        // index still holds when keys are added later.
        for (std::size_t k = 0; k < tree.keys.size(); ++k)
            if (sameName(tree.keys[k].path, path))
                current_ = qsizetype(k);
    }

    void value(QStringView line)
    {
        SettingsValue entry;
        QStringView rest;
        // "@" stands for the key's default value, kept under an empty name.
        if (line.startsWith(u'@')) {
            rest = line.sliced(1);
        } else {
            const std::optional<QString> name = quoted(line, rest);
            if (!name) {
                problem(QStringLiteral("not a value line"));
                return;
            }
            entry.name = *name;
        }
        rest = trimmed(rest);
        if (!rest.startsWith(u'=')) {
            problem(QStringLiteral("a value name without \"=\""));
            return;
        }
        QString data = trimmed(rest.sliced(1)).toString();
        if (data.startsWith(QLatin1StringView("hex"), Qt::CaseInsensitive)) {
            // Long binary values go on over lines ending in "\".
            while (data.endsWith(u'\\') && number_ + 1 < lines_.size()) {
                // Moves number_ past each joined line, so run() does not read it again: "hex:01,\"
                // followed by "02" becomes "hex:01,02". On the last line of the file the backslash
                // stays, and isHexValue then refuses the value.
                data.chop(1);
                data.append(trimmed(lines_[++number_]));
            }
        }
        if (!readData(data, entry))
            return;
        if (current_ < 0) {
            problem(QStringLiteral("a value outside any key"));
            return;
        }
        SettingsKey& key = result_.tree.keys[std::size_t(current_)];
        // The first of two values with the same name wins; the later one is only reported.
        for (const SettingsValue& known : key.values)
            if (sameName(known.name, entry.name)) {
                problem(QStringLiteral("the value \"%1\" is written twice").arg(entry.name));
                return;
            }
        key.values.push_back(std::move(entry));
    }

    bool readData(const QString& data, SettingsValue& entry)
    {
        if (data.startsWith(u'"')) {
            QStringView after;
            const std::optional<QString> text = quoted(data, after);
            // Only blanks may follow the closing quote.
            if (!text || !trimmed(after).isEmpty()) {
                problem(QStringLiteral("a text value cut short"));
                return false;
            }
            entry.type = SettingsValue::Type::String;
            entry.text = *text;
            return true;
        }
        if (data.startsWith(QLatin1StringView("dword:"), Qt::CaseInsensitive)) {
            const QStringView digits = QStringView(data).sliced(6);
            // At most eight hex digits, so the conversion below cannot overflow 32 bits:
            // "dword:0000000a" gives 10.
            bool ok = digits.size() >= 1 && digits.size() <= 8;
            for (const QChar c : digits)
                ok = ok && isHexDigit(c);
            if (!ok) {
                problem(QStringLiteral("not a 32-bit integer value"));
                return false;
            }
            entry.type = SettingsValue::Type::Integer;
            entry.number = digits.toUInt(nullptr, 16);
            return true;
        }
        if (data.startsWith(QLatin1StringView("hex"), Qt::CaseInsensitive) && isHexValue(data)) {
            entry.type = SettingsValue::Type::Other;
            // Kept as text, prefix included, so that settingsLines can write the value back
            // without understanding it.
            entry.text = data;
            return true;
        }
        problem(QStringLiteral("a value of an unknown type"));
        return false;
    }

    QList<QStringView> lines_;
    qsizetype number_ = 0;
    qsizetype current_ = -1; // the key the values belong to
    SettingsParse result_;
};

} // namespace

SettingsKey* SettingsTree::findKey(QStringView path)
{
    for (SettingsKey& key : keys)
        if (sameName(key.path, path))
            return &key;
    return nullptr;
}

const SettingsKey* SettingsTree::findKey(QStringView path) const
{
    // The shared search only reads, and the result is const again for the caller.
    return const_cast<SettingsTree*>(this)->findKey(path);
}

// Does not look for an existing key of that name; callers check with findKey first.
SettingsKey& SettingsTree::addKey(const QString& path)
{
    keys.push_back(SettingsKey{path, {}});
    return keys.back();
}

SettingsParse parseSettingsText(QStringView text)
{
    return Parser(text).run();
}

SettingsParse parseSettingsBytes(QByteArrayView bytes)
{
    const bool tooLarge = bytes.size() > MaxSettingsBytes;
    // Reading stops at the limit, which may cut the last line and add a problem of its own.
    const QStringList lines = decodeLines(tooLarge ? bytes.first(MaxSettingsBytes) : bytes);
    SettingsParse parse = parseSettingsText(lines.join(u'\n'));
    // Put first because SettingsStore::problem() shows only the first problem.
    if (tooLarge)
        parse.problems.prepend(QStringLiteral("the file is larger than %1 bytes; the rest was "
                                              "not read")
                                   .arg(MaxSettingsBytes));
    return parse;
}

QStringList settingsLines(const SettingsTree& tree)
{
    QStringList lines{Header4, QString()};
    for (const SettingsKey& key : tree.keys) {
        lines.append(QStringLiteral("[%1]").arg(key.path));
        for (const SettingsValue& value : key.values) {
            // The reverse of Parser::value: an empty name goes out as "@", any other in quotes
            // with escapes.
            const QString name = value.name.isEmpty() ? QStringLiteral("@") : escaped(value.name);
            switch (value.type) {
            case SettingsValue::Type::String:
                lines.append(name + u'=' + escaped(value.text));
                break;
            case SettingsValue::Type::Integer:
                // Padded to eight hex digits, so 10 is written as dword:0000000a.
                lines.append(
                    name + QStringLiteral("=dword:%1").arg(uint(value.number), 8, 16, QChar(u'0')));
                break;
            case SettingsValue::Type::Other:
                lines.append(name + u'=' + value.text);
                break;
            }
        }
        lines.append(QString());
    }
    return lines;
}

SettingsStore::SettingsStore(QString path) : path_(std::move(path))
{
    NamedFile file(path_);
    // A missing file is no failure: the store just starts empty. Any other reason for not opening
    // is kept in openFailure_ for problem().
    if (!file.open(QIODevice::ReadOnly)) {
        // Asked of the system itself: Qt's own test of existence can miss a
        // file that another program replaces at that moment.
        if (::access(fileNameBytes(path_).constData(), F_OK) != 0 && errno == ENOENT)
            return;
        openFailure_ = FileError::cannotOpen(path_, file.errorString()).message();
        return;
    }
    // One byte beyond the limit tells a file that is too large.
    const QByteArray bytes = file.read(MaxSettingsBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        openFailure_ = FileError::cannotOpen(path_, file.errorString()).message();
        return;
    }
    contents_ = parseSettingsBytes(bytes);
}

// Empty when all went well; a failure to open or read comes before damage found in the text.
QString SettingsStore::problem() const
{
    if (!openFailure_.isEmpty())
        return openFailure_;
    if (contents_.problems.isEmpty())
        return {};
    return QStringLiteral("The settings file \"%1\" is damaged (%2); what could be read is used, "
                          "and the next save writes it anew.")
        .arg(QDir::toNativeSeparators(path_), contents_.problems.first());
}

bool SettingsStore::keyExists(QStringView key) const
{
    return contents_.tree.findKey(key) != nullptr;
}

// Null when either the key or the value is missing. The pointer leads into contents_, so use it
// before the tree changes.
const SettingsValue* SettingsStore::find(QStringView key, QStringView name) const
{
    const SettingsKey* found = contents_.tree.findKey(key);
    if (!found)
        return nullptr;
    for (const SettingsValue& value : found->values)
        if (sameName(value.name, name))
            return &value;
    return nullptr;
}

// A missing key or value reads as an empty string, whereas readBool throws for it; both throw for
// a value of another type.
QString SettingsStore::readString(QStringView key, QStringView name) const
{
    const SettingsValue* value = find(key, name);
    if (!value)
        return {};
    if (value->type != SettingsValue::Type::String)
        throw RegistryError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value->text;
}

bool SettingsStore::readBool(QStringView key, QStringView name) const
{
    const SettingsValue* value = find(key, name);
    if (!value)
        throw RegistryError(QStringLiteral("Failed to get data for '%1'").arg(name));
    if (value->type != SettingsValue::Type::Integer)
        throw RegistryError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value->number != 0;
}

// Finds the value to overwrite, or appends a new one as an empty String that the caller fills in
// at once. Throws when the key does not exist, so createKey has to come first.
SettingsValue& SettingsStore::place(QStringView key, const QString& name)
{
    SettingsKey* found = contents_.tree.findKey(key);
    if (!found)
        throw RegistryError(QStringLiteral("Failed to write data for '%1'").arg(name));
    for (SettingsValue& value : found->values)
        if (sameName(value.name, name))
            return value;
    found->values.push_back(SettingsValue{name, SettingsValue::Type::String, {}, 0});
    return found->values.back();
}

void SettingsStore::writeString(QStringView key, const QString& name, const QString& value)
{
    SettingsValue& entry = place(key, name);
    // The type is set on each write, so a value that was an integer or binary before turns into
    // text.
    entry.type = SettingsValue::Type::String;
    entry.text = value;
}

void SettingsStore::writeBool(QStringView key, const QString& name, bool value)
{
    SettingsValue& entry = place(key, name);
    entry.type = SettingsValue::Type::Integer;
    entry.text.clear();
    entry.number = value ? 1 : 0;
}

void SettingsStore::createKey(const QString& key)
{
    // A key that exists under any case is left as it is. When readable() is false nothing is
    // added, and writing under a key that is still missing throws in place.
    if (readable() && !keyExists(key))
        contents_.tree.addKey(key);
}

void SettingsStore::save() const
{
    // The folder has to be there before the file is written into it. The tree is written whole, so
    // lines the parser refused and comments do not come back.
    makeFolders(QFileInfo(path_).absolutePath());
    saveLines(path_, settingsLines(contents_.tree));
}

} // namespace korvant
