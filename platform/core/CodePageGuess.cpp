// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/CodePageGuess.h"

#include "platform/core/Windows1251.h"

#include <QChar>
#include <QList>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <uchardet.h>

namespace korvant {

namespace {

constexpr qsizetype ScanBytes = CodePageScanBytes;
constexpr qsizetype SampleBytes = 16 * 1024;
// The bytes kept on each side of a byte above 0x7F in a long line.
constexpr qsizetype AroundBytes = 256;
constexpr qsizetype LongestWord = 64;

bool isHigh(char byte)
{
    return static_cast<unsigned char>(byte) >= 0x80;
}

bool isBreak(char byte)
{
    return byte == '\n' || byte == '\r';
}

// The first byte above 0x7F from p on, eight bytes at a time: a data base
// may hold a title in a megabyte of numbers.
const char* nextHigh(const char* p, const char* end)
{
    for (std::uint64_t word = 0; end - p >= 8; p += 8) {
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080u)
            break;
    }
    return std::find_if(p, end, isHigh);
}

// The lines that hold a byte above 0x7F, long ones cut around it, each
// ended by LF: what tells one code page from another, without the numbers
// between.
QByteArray sampleOf(QByteArrayView bytes)
{
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    const char* p = nextHigh(begin, end);
    const char* scanEnd = end - p > ScanBytes ? p + ScanBytes : end;
    QByteArray sample;
    while (p != scanEnd && sample.size() < SampleBytes) {
        const char* from = p;
        const char* floor = p - begin > AroundBytes ? p - AroundBytes : begin;
        while (from != floor && !isBreak(from[-1]))
            --from;
        // A line goes on while its high bytes come less than AroundBytes apart.
        const char* to = p;
        for (const char* last = p; to != end && !isBreak(*to) && to - last < AroundBytes; ++to)
            if (isHigh(*to))
                last = to;
        sample.append(from, to - from);
        sample.append('\n');
        p = to < scanEnd ? nextHigh(to, scanEnd) : scanEnd;
        begin = to;
    }
    return sample;
}

struct DetectorDeleter
{
    void operator()(uchardet* detector) const { uchardet_delete(detector); }
};

// uchardet's guess as a name Qt's converters know; empty when it has none
// or names no code page of one byte a character.
QByteArray statisticalGuess(const QByteArray& sample)
{
    const std::unique_ptr<uchardet, DetectorDeleter> detector(uchardet_new());
    if (!detector ||
        uchardet_handle_data(detector.get(), sample.constData(), std::size_t(sample.size())) != 0)
        return {};
    uchardet_data_end(detector.get());
    const QByteArray name = QByteArray(uchardet_get_charset(detector.get())).toUpper();
    // ISO 8859-1 is Windows-1252 less the printable characters of 0x80-0x9F.
    if (name == "ISO-8859-1")
        return "windows-1252";
    if (name == "MAC-CYRILLIC")
        return "x-mac-cyrillic";
    if (name == "MAC-CENTRALEUROPE")
        return "x-mac-ce";
    // Not the DOS code pages: their box-drawing characters part the words
    // of any text, which then look plausible.
    for (const char* prefix : {"WINDOWS-125", "ISO-8859-", "KOI8-"})
        if (name.startsWith(prefix))
            return name;
    return {};
}

enum class Script
{
    Latin,
    Greek,
    Cyrillic,
    Other,
};

Script scriptOf(char16_t c)
{
    if (c < 0x0250)
        return Script::Latin;
    if (c >= 0x0370 && c < 0x0400)
        return Script::Greek;
    if (c >= 0x0400 && c < 0x0530)
        return Script::Cyrillic;
    return Script::Other;
}

bool implausibleWord(QStringView word)
{
    const auto script = scriptOf(word[0].unicode());
    int ascii = 0;
    int accented = 0;
    int run = 0;
    int longestRun = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        if (scriptOf(c) != script)
            return true;
        if (c < 0x80) {
            ++ascii;
            run = 0;
        } else if (script == Script::Latin) {
            ++accented;
            longestRun = std::max(longestRun, ++run);
        }
        // A capital inside a word beside a small letter.
        if (c >= 0x80 && i > 0 && word.size() >= 3 && word[i].isUpper() &&
            (word[i - 1].isLower() || (i + 1 < word.size() && word[i + 1].isLower())))
            return true;
    }
    return (ascii == 0 && accented >= 2) || longestRun >= 3;
}

// A sign or superscript that no word holds between two letters ("M‡laga",
// "Wroc³aw"): the letter of another code page. Apostrophes, dashes, the
// soft hyphen and the middle dot ("кВт·ч") do stand inside words.
bool splitsWord(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (c < 0x80 || text[i].isLetter() || text[i].isMark() || text[i].isSpace() || c == 0x00AD ||
        c == 0x00B7 || c == 0x2018 || c == 0x2019 || c == 0x02BC || (c >= 0x2010 && c <= 0x2015))
        return false;
    return i > 0 && i + 1 < text.size() && text[i - 1].isLetter() && text[i + 1].isLetter();
}

} // namespace

QString SingleByteCodePage::decode(QByteArrayView bytes) const
{
    QString text(bytes.size(), Qt::Uninitialized);
    decode(bytes, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

SingleByteCodePage windows1251CodePage()
{
    SingleByteCodePage page{"windows-1251", {}};
    for (int byte = 0; byte < 256; ++byte) {
        const char c = char(byte);
        decodeWindows1251(QByteArrayView(&c, 1), &page.characters[std::size_t(byte)]);
    }
    return page;
}

std::optional<SingleByteCodePage> singleByteCodePage(const QByteArray& name)
{
    if (name.compare("windows-1251", Qt::CaseInsensitive) == 0)
        return windows1251CodePage();
    QStringDecoder decoder(name.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    SingleByteCodePage page{name, {}};
    std::array<char, 256> bytes{};
    for (int byte = 0; byte < 256; ++byte)
        bytes[std::size_t(byte)] = char(byte);
    // All at once when each byte makes one character, as they mostly do.
    const QString all = decoder.decode(QByteArrayView(bytes.data(), 256));
    for (int byte = 0; byte < 256; ++byte) {
        const char c = char(byte);
        const QString character =
            all.size() == 256 ? QString(all[byte]) : decoder.decode(QByteArrayView(&c, 1));
        // Control bytes stand for themselves in every code page we guess.
        if (byte < 0x80 && character != QChar(byte))
            return std::nullopt;
        page.characters[std::size_t(byte)] =
            character.size() == 1 && (character[0] != u'\x1A' || byte == 0x1A)
                ? character[0].unicode()
                : char16_t(QChar::ReplacementCharacter);
    }
    return page;
}

int implausibleWords(QStringView text)
{
    int count = 0;
    qsizetype wordStart = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool letter = i < text.size() && text[i].isLetter();
        if (letter && wordStart < 0)
            wordStart = i;
        // A run of letters longer than any word says nothing of a language.
        if (!letter && wordStart >= 0 && i - wordStart <= LongestWord) {
            count += implausibleWord(text.sliced(wordStart, i - wordStart)) ? 1 : 0;
            wordStart = -1;
        } else if (!letter) {
            wordStart = -1;
        }
        if (i < text.size() &&
            ((text[i] >= u'\x80' && text[i] < u'\xA0') ||
             text[i] == QChar(QChar::ReplacementCharacter) || splitsWord(text, i)))
            ++count;
    }
    return count;
}

SingleByteCodePage guessCodePage(QByteArrayView bytes)
{
    SingleByteCodePage ours = windows1251CodePage();
    const QByteArray sample = sampleOf(bytes);
    if (sample.isEmpty())
        return ours;
    const int oursImplausible = implausibleWords(ours.decode(sample));
    if (oursImplausible == 0)
        return ours;
    // Ties go to the first: the Western code page most files come in.
    const QByteArray guess = statisticalGuess(sample);
    std::optional<SingleByteCodePage> best;
    int fewest = oursImplausible;
    int guessImplausible = -1;
    QList<QByteArray> tried;
    for (const QByteArray& name : {QByteArray("windows-1252"), QByteArray("KOI8-R"), guess,
                                   QByteArray("windows-1250"), QByteArray("macintosh")}) {
        if (name.isEmpty() || tried.contains(name.toLower()))
            continue;
        tried.append(name.toLower());
        std::optional<SingleByteCodePage> page = singleByteCodePage(name);
        if (!page)
            continue;
        const int implausible = implausibleWords(page->decode(sample));
        if (name.compare(guess, Qt::CaseInsensitive) == 0)
            guessImplausible = implausible;
        if (implausible < fewest) {
            fewest = implausible;
            best = std::move(page);
        }
    }
    // One odd word is no proof on its own: the statistical guess must read
    // as well as the best.
    if (!best || (oursImplausible - fewest < 2 && guessImplausible != fewest))
        return ours;
    return *best;
}

} // namespace korvant
