// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/TextLineFile.h"
#include "platform/core/Errors.h"
#include "platform/core/Windows1251.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace korvant;

namespace {

// Round-trips text files through the line readers and the writer. Loading tests write raw bytes
// into a temporary folder and compare the decoded lines with expected ones, whether the text comes
// whole, line by line through a visitor, or in pieces marked by workers. The whole-text result
// also serves as the reference for the piece reader. Saving tests go the other way: they check the
// exact bytes on disk, mostly load them again, and make sure a failed save leaves the folder
// unchanged.
class TextLineFileTest : public testing::Test
{
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Each call overwrites the same in.txt, so a returned path stands for the latest bytes only.
    // The QFile closes as the function returns, which flushes the data before the caller reads it.
    QString write(const QByteArray& bytes) const
    {
        const QString file = path(QStringLiteral("in.txt"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    }

    static QByteArray read(const QString& file)
    {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return in.readAll();
    }

    // Google Test builds a new fixture for each test, so each starts with an empty folder, which
    // is deleted together with its files afterwards.
    QTemporaryDir dir_;
};

QStringList lines(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

TEST_F(TextLineFileTest, LoadsLineBreaksAndEncodings)
{
    // A QByteArray made from a bare literal ends at the first NUL, so the UTF-16 rows pass their
    // length: 2 bytes of BOM and 4 units of 2 bytes make 10. A final break ends the last line and
    // opens no new one, while LF CR counts as two breaks with an empty line between them.
    const std::pair<QByteArray, QStringList> cases[] = {
        {"", {}},
        {"a", lines({"a"})},
        {"a\r\nb", lines({"a", "b"})},
        {"a\r\n", lines({"a"})},
        {"a\r\n\r\n", lines({"a", ""})},
        {"\n", lines({""})},
        {"a\rb\nc\r\n", lines({"a", "b", "c"})},
        {"a\n\rb", lines({"a", "", "b"})},
        {"\r\r\n", lines({"", ""})},
        {" 1,5 \t", lines({" 1,5 \t"})},
        // UTF-8 without BOM
        {"\xD0\x9F\xD1\x80\xD0\xB8\r\n", lines({"При"})},
        // UTF-8 with BOM, also when the rest is ASCII; a BOM alone is no line
        {"\xEF\xBB\xBF\xCE\xA9\r\nx", lines({"Ω", "x"})},
        {"\xEF\xBB\xBF", {}},
        // UTF-16 with BOM
        {QByteArray("\xFF\xFE\x1F\x04\r\0\n\0b\0", 10), lines({"П", "b"})},
        {QByteArray("\xFE\xFF\x04\x1F\0\r\0b\0\n", 10), lines({"П", "b"})},
        // not UTF-8: Windows-1251, a byte cut off from a UTF-8 pair too
        {"\xCF\xF0\xE8\xE2\xE5\xF2 \x88\xB9\r\n", lines({"Привет €№"})},
        {"\xA8\xB8\r\n\xD0", lines({"Ёё", "Р"})},
        // invalid only after a long valid stretch: still Windows-1251 throughout
        {"\xD0\x9F 1234567890\xC0", lines({"Рџ 1234567890А"})},
        // sequences of every length across eight-byte steps, one outside the BMP
        {"1234567\xCE\xA9\r\n123456\xE2\x82\xAC\r\n12345678\xF0\x9F\x98\x80",
         lines({"1234567Ω", "123456€", "12345678😀"})},
        // a UTF-8 line drops a leading U+FEFF, a Windows-1251 one keeps its bytes
        {"a\n\xEF\xBB\xBF\xCE\xA9", lines({"a", "Ω"})},
        {"a\n\xEF\xBB\xBF\xC0", lines({"a", "п»їА"})},
    };
    for (const auto& [bytes, expected] : cases) {
        // Many rows hold bytes that do not print, so a failing row is named by its hex dump.
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        EXPECT_EQ(loadLines(write(bytes)), expected);
    }
}

// Breaks are found eight characters at a time: a CR LF split across two
// steps is still one break, and every line's view lies inside the text.
TEST_F(TextLineFileTest, LineViewsAtEveryBreakPosition)
{
    for (const QByteArray lineBreak : {"\r\n", "\r", "\n"}) {
        // Lengths 0 to 17 cover two steps of eight and the start of a third. At length 7 the CR is
        // character 7 and the LF character 8, so the pair straddles the first step; length 15 does
        // the same at the second.
        for (int length = 0; length < 18; ++length) {
            const QByteArray first(length, 'x');
            SCOPED_TRACE(lineBreak.toHex().toStdString() + " after " + std::to_string(length));
            const TextLines read = loadTextLines(write(first + lineBreak + "y" + lineBreak));
            ASSERT_EQ(read.count(), 2);
            EXPECT_EQ(read.line(0), QString::fromLatin1(first));
            EXPECT_EQ(read.line(1), u"y");
            // A start is an offset into the text with its breaks kept: 7 characters and a CR LF
            // put the second line at 9, and the whole text is 7 + 1 + 4 = 12 long.
            EXPECT_EQ(qsizetype(read.starts[1]), length + lineBreak.size());
            EXPECT_EQ(read.text.size(), length + 1 + 2 * lineBreak.size());
        }
    }
}

// Files are read in pieces of 64 KiB: a character cut by a piece end still
// decodes, and a byte that is no UTF-8 far into the file makes all of it
// Windows-1251.
TEST_F(TextLineFileTest, LongFilesDecodeAcrossReadPieces)
{
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");
    for (const QByteArray bom : {"", "\xEF\xBB\xBF"}) {
        // The four-byte character starts at this file offset. At 65532 it just fits into the first
        // 65536 bytes, from 65533 to 65535 the piece end cuts it after 3, 2 or 1 bytes, and at
        // 65536 it opens the second piece.
        for (int before = 65532; before <= 65536; ++before) {
            SCOPED_TRACE(std::to_string(bom.size()) + " " + std::to_string(before));
            // The BOM counts towards the offset, so with it there are three letters fewer.
            const QByteArray ascii(before - bom.size(), 'a');
            const QStringList read = loadLines(write(bom + ascii + "\xF0\x9F\x98\x80\r\nb"));
            EXPECT_EQ(read, QStringList({QString::fromLatin1(ascii) + smiley, u"b"_qs}));
        }
    }
    // 70000 letters fill the first piece with valid UTF-8, so the odd byte turns up only in the
    // second one.
    const QByteArray ascii(70000, 'a');
    EXPECT_EQ(loadLines(write(ascii + "\xC0\nb")),
              QStringList({QString::fromLatin1(ascii) + u"А"_qs, u"b"_qs}));
    // A BOM settles the encoding: the bad byte becomes a replacement character instead of turning
    // the file into Windows-1251.
    EXPECT_EQ(
        loadLines(write("\xEF\xBB\xBF" + ascii + "\xC0\nb")),
        QStringList({QString::fromLatin1(ascii) + QChar(QChar::ReplacementCharacter), u"b"_qs}));
}

// The view owns no characters, so each line is copied before the visitor returns. Returning true
// asks for the next line.
QStringList visited(const QString& file)
{
    QStringList read;
    forEachLine(file, [&](QStringView line) {
        read.append(line.toString());
        return true;
    });
    return read;
}

// Gives the same list as visited should, but from the text loaded at once. The copies outlive the
// local text that the views point into.
QStringList wholeTextLines(const QString& file)
{
    const TextLines text = loadTextLines(file);
    QStringList read;
    for (qsizetype i = 0; i < text.count(); ++i)
        read.append(text.line(i).toString());
    return read;
}

// The visitor takes its lines from 64 KiB pieces (32 Ki units of UTF-16):
// a CR LF, a break or a character cut by a piece end, and a line longer than
// a piece, come out as the whole text gives them.
TEST_F(TextLineFileTest, VisitedLinesMatchTheWholeTextAcrossPieces)
{
    struct Encoding
    {
        const char* name;
        // Length of text that fills 64 KiB: 65536 one-byte characters, or 32768 UTF-16 units of
        // two bytes.
        qsizetype piece; // units
        QByteArray (*encode)(const QString&);
    };
    const Encoding encodings[] = {
        {"UTF-8", 65536, [](const QString& text) { return text.toUtf8(); }},
        {"UTF-8 BOM", 65536,
         [](const QString& text) { return QByteArray("\xEF\xBB\xBF") + text.toUtf8(); }},
        {"UTF-16 LE", 32768,
         [](const QString& text) {
             // The units are copied as they lie in memory, so the little-endian mark fits them on
             // a little-endian host.
             return QByteArray("\xFF\xFE") +
                    QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
         }},
        {"Windows-1251", 65536,
         [](const QString& text) {
             QByteArray bytes;
             appendWindows1251(text, bytes);
             return bytes;
         }},
    };
    for (const Encoding& encoding : encodings) {
        // 200000 is more than three times 65536, so this first line spans several pieces in every
        // encoding.
        std::vector<qsizetype> lengths{200000};
        // These lengths move the first break around the piece end. In Windows-1251, length 65535
        // makes the CR the last byte of the first piece and the LF the first byte of the second.
        for (qsizetype length = encoding.piece - 4; length <= encoding.piece + 3; ++length)
            lengths.push_back(length);
        for (const qsizetype length : lengths) {
            for (const QString& lineBreak : {u"\r\n"_qs, u"\r"_qs, u"\n"_qs}) {
                for (const bool finalBreak : {false, true}) {
                    SCOPED_TRACE(std::string(encoding.name) + " " + std::to_string(length) + " " +
                                 std::to_string(lineBreak.size()) + " " +
                                 std::to_string(finalBreak));
                    // "А" (0xC0) makes the Windows-1251 bytes no UTF-8.
                    const QStringList expected{u"А"_qs + QString(length - 1, u'x'), u"Жy"_qs,
                                               u""_qs, u"z"_qs};
                    // The empty third line puts two breaks side by side, and a final break must
                    // not add a fifth line.
                    const QString text =
                        expected.join(lineBreak) + (finalBreak ? lineBreak : QString());
                    const QString file = write(encoding.encode(text));
                    EXPECT_EQ(visited(file), expected);
                    EXPECT_EQ(wholeTextLines(file), expected);
                }
            }
        }
    }
}

// Collects the lines of every piece, and the marks the workers made.
class CollectedPieces final : public LinePieces
{
public:
    // The mark is the line's length modulo 251, which fits into a byte and can be worked out again
    // in take. That shows whether the marks arrived with the piece they belong to. The method is
    // const and writes only to the vector it is given.
    void mark(const TextLines& piece, std::vector<std::uint8_t>& marks) const override
    {
        marks.assign(std::size_t(piece.count()), 0);
        for (qsizetype i = 0; i < piece.count(); ++i)
            marks[std::size_t(i)] = std::uint8_t(piece.line(i).size() % 251);
    }
    bool take(const TextLines& piece, const std::vector<std::uint8_t>& marks) override
    {
        ++pieces;
        for (qsizetype i = 0; i < piece.count(); ++i) {
            lines.append(piece.line(i).toString());
            if (marks[std::size_t(i)] != piece.line(i).size() % 251)
                ++wrongMarks;
        }
        // The piece is counted before the test, so with stopAfter at 2 the second piece is still
        // collected and its call returns false.
        return pieces < stopAfter;
    }
    QStringList lines;
    int pieces = 0;
    int wrongMarks = 0;
    int stopAfter = 1 << 30;
};

// Pieces are cut at line breaks in the file's bytes; a CR LF or a lone CR
// at a cut must still make exactly the lines of the whole text.
TEST_F(TextLineFileTest, PiecesHoldExactlyTheLinesOfTheWholeText)
{
    // The order matters: the check on the number of pieces below picks out UTF-16 by its index 2.
    QByteArray (*const encodings[])(const QString&) = {
        [](const QString& text) { return text.toUtf8(); },
        [](const QString& text) { return QByteArray("\xEF\xBB\xBF") + text.toUtf8(); },
        [](const QString& text) {
            return QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        },
        [](const QString& text) {
            QByteArray bytes;
            appendWindows1251(text, bytes);
            return bytes;
        },
    };
    const QString breaks[] = {u"\r\n"_qs, u"\r"_qs, u"\n"_qs};
    // A fixed seed repeats the same texts on every run. The low eight bits are dropped because in
    // a generator modulo a power of two they repeat after short periods. The seed runs on from one
    // shift to the next, so a later text depends on the earlier ones having been built.
    std::uint32_t seed = 12345;
    const auto next = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int shift = 0; shift < 4; ++shift) {
        QString text(shift, u'x');
        while (text.size() < 1'200'000) {
            // About one line in nine may be up to 2999 characters long, the others up to 23. Zero
            // is possible, so breaks also follow each other directly.
            const std::uint32_t length = next(9) == 0 ? next(3000) : next(24);
            for (std::uint32_t i = 0; i < length; ++i)
                text += next(7) == 0 ? QChar(u'Ж') : QChar(char16_t(u'a' + next(26)));
            text += breaks[next(3)];
        }
        for (std::size_t e = 0; e < std::size(encodings); ++e) {
            SCOPED_TRACE("shift " + std::to_string(shift) + ", encoding " + std::to_string(e));
            const QString file = write(encodings[e](text));
            CollectedPieces pieces;
            readLinePieces(file, pieces);
            // The expected lines come from the whole-text reader, not from the generator: a CR, an
            // empty line and an LF are generated as two breaks but read as one CR LF.
            EXPECT_EQ(pieces.lines, loadLines(file));
            EXPECT_EQ(pieces.wrongMarks, 0);
            if (e != 2) { // UTF-16 is read as one piece
                // At least three pieces mean at least two cuts; a file read in one piece would
                // pass the comparison without testing any.
                EXPECT_GT(pieces.pieces, 2);
            }
        }
    }
}

TEST_F(TextLineFileTest, PieceReadingStopsAndPassesErrorsOn)
{
    QByteArray bytes;
    // The numbers and their breaks come to about 1.5 MB, enough for the reader to reach a second
    // piece.
    for (int i = 0; i < 200'000; ++i)
        bytes += QByteArray::number(i) + "\r\n";
    const QString file = write(bytes);
    CollectedPieces stopped;
    stopped.stopAfter = 2;
    readLinePieces(file, stopped);
    EXPECT_EQ(stopped.pieces, 2);

    // Throws on the first piece taken, and the exception has to reach the caller of readLinePieces
    // with its type intact.
    struct Throwing final : LinePieces
    {
        void mark(const TextLines&, std::vector<std::uint8_t>&) const override {}
        bool take(const TextLines&, const std::vector<std::uint8_t>&) override
        {
            throw FormatError(QStringLiteral("stop here"));
        }
    } throwing;
    EXPECT_THROW(readLinePieces(file, throwing), FormatError);
    CollectedPieces missing;
    EXPECT_THROW(readLinePieces(path(QStringLiteral("none.txt")), missing), FileError);
}

// A pipe tells no size: its bytes come in steps, and every step is kept.
TEST_F(TextLineFileTest, APipeIsReadWholeAcrossReadSteps)
{
    QByteArray text;
    for (int i = 0; text.size() < 3 * 1024 * 1024 + 77; ++i)
        text += QByteArray::number(i) + "\r\n";
    const QString fifo = path(QStringLiteral("pipe.txt"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::thread writer([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        for (qsizetype at = 0; fd >= 0 && at < text.size();) {
            // Uneven writes, so that reads come back short.
            const ssize_t n = ::write(fd, text.constData() + at,
                                      std::size_t(std::min<qsizetype>(70001, text.size() - at)));
            if (n <= 0)
                break;
            at += n;
        }
        if (fd >= 0)
            ::close(fd);
    });
    const QStringList lines = wholeTextLines(fifo);
    writer.join();
    EXPECT_EQ(lines, QString::fromLatin1(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
}

TEST_F(TextLineFileTest, VisitingStopsWhenTheVisitorSaysSo)
{
    // The three inputs are plain ASCII, UTF-8 with a BOM and an invalid byte, and Windows-1251.
    // The BOM literal is split because the letter a is a hex digit and would be read as part of
    // the escape before it.
    for (const QByteArray bytes : {"a\nb\nc",
                                   "\xEF\xBB\xBF"
                                   "a\nb\xC0\nc",
                                   "a\nb\xC0\nc"}) {
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        const QString file = write(bytes);
        QStringList read;
        forEachLine(file, [&](QStringView line) {
            read.append(line.toString());
            // True after the first line and false after the second, so the third must not be
            // visited.
            return read.size() < 2;
        });
        EXPECT_EQ(read, loadLines(file).first(2));
    }
}

TEST_F(TextLineFileTest, SavesWindows1251WhenEveryCharacterFits)
{
    const QString file = path(QStringLiteral("out.ksdb"));
    saveLines(file, lines({"Время", "1,5", "", "€"}));
    // Every line gets a CR LF, the last one too. The file can go without a BOM because 0xC2
    // followed by 0xF0 is no valid UTF-8, so loading falls back to Windows-1251.
    EXPECT_EQ(read(file), QByteArray("\xC2\xF0\xE5\xEC\xFF\r\n1,5\r\n\r\n\x88\r\n"));
    EXPECT_EQ(loadLines(file), lines({"Время", "1,5", "", "€"}));
}

TEST_F(TextLineFileTest, SavesUtf8WithBomWhenACharacterDoesNotFit)
{
    const QString file = path(QStringLiteral("out.ksdb"));
    saveLines(file, lines({"Время", "Ω"}));
    // Windows-1251 has no Ω, and one such character switches the whole file: the first line is
    // stored as UTF-8 as well.
    EXPECT_EQ(read(file), QByteArray("\xEF\xBB\xBF\xD0\x92\xD1\x80\xD0\xB5\xD0\xBC\xD1\x8F\r\n"
                                     "\xCE\xA9\r\n"));
    EXPECT_EQ(loadLines(file), lines({"Время", "Ω"}));
}

// 0xD2 0xB0 would read back as UTF-8 U+04B0.
// Windows-1251 bytes that read as valid UTF-8, or as the words of another
// code page, go out as UTF-8 with its BOM: a file reads back as written.
TEST_F(TextLineFileTest, SavesWindows1251ThatLooksLikeUtf8WithBom)
{
    for (const QStringList& saved :
         {lines({"Т°", "1"}), lines({"Rйunion", "Bцblingen;Gцppingen", "1"})}) {
        SCOPED_TRACE(saved.join(u' ').toStdString());
        const QString file = path(QStringLiteral("out.ksdb"));
        saveLines(file, saved);
        EXPECT_TRUE(read(file).startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(loadLines(file), saved);
    }
}

TEST_F(TextLineFileTest, SavesNoLinesAsAnEmptyFile)
{
    const QString file = path(QStringLiteral("empty.txt"));
    saveLines(file, {});
    EXPECT_TRUE(QFile::exists(file));
    // No lines means zero bytes, with neither a BOM nor a break, and the file is still created.
    EXPECT_EQ(read(file), QByteArray());
}

TEST_F(TextLineFileTest, MissingFileIsTheStandardOpenError)
{
    const QString file = path(QStringLiteral("none.txt"));
    try {
        loadLines(file);
        FAIL() << "no error";
    } catch (const FileError& error) {
        const QString start = QStringLiteral("Cannot open file \"%1\". ").arg(file);
        EXPECT_TRUE(error.message().startsWith(start)) << error.message().toStdString();
        // Some reason must follow the fixed beginning; its wording is left open.
        EXPECT_GT(error.message().size(), start.size());
    }
}

TEST_F(TextLineFileTest, SaveIntoAMissingFolderCreatesNothing)
{
    const QString file = path(QStringLiteral("missing/out.txt"));
    try {
        saveLines(file, lines({"a"}));
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_TRUE(
            error.message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(file)))
            << error.message().toStdString();
    }
    // Hidden entries count too, so a temporary file with a leading dot would be noticed.
    EXPECT_TRUE(QDir(dir_.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// A write that fails half-way (here: the file size limit, as a full disk
// would) leaves the old file as it was and no temporary file beside it.
TEST_F(TextLineFileTest, FailedSaveKeepsTheOldFile)
{
    const QString file = path(QStringLiteral("old.txt"));
    saveLines(file, lines({"old"}));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the save can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit goes down. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        // 100000 lines of 8 characters and a CR LF make 1000000 bytes, far above the limit of
        // 4096.
        saveLines(file, QStringList(100000, QStringLiteral("new line")));
    } catch (const FileError& error) {
        failed =
            error.message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(file));
    }
    // The limit holds for the whole process, so it is lifted before the results are checked, and
    // the outcome is kept in a flag until then.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(failed);
    EXPECT_EQ(read(file), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("old.txt")});
}

} // namespace
