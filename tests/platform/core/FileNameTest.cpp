// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/FileName.h"
#include "platform/core/AtomicSave.h"
#include "platform/core/Errors.h"
#include "platform/core/NamedFile.h"
#include "platform/core/SameFile.h"
#include "tests/support/ByteNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace korvant;

namespace {

struct NameCase
{
    const char* what;
    QByteArray bytes;
    QString name;
};

QString kept(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t unit : units)
        text += QChar(unit);
    return text;
}

// Names as the system holds them and as the program holds them: each way gives
// back what the other way took.
TEST(FileName, BytesAndNamesGiveEachOtherBack)
{
    const NameCase cases[] = {
        {"empty", "", ""},
        {"ASCII", "data/set 1.ksdb", "data/set 1.ksdb"},
        {"Latin in UTF-8", "caf\xC3\xA9.ksdb", QStringLiteral("caf\u00E9.ksdb")},
        {"Cyrillic", "\xD0\x94\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5.csv",
         QStringLiteral("\u0414\u0430\u043D\u043D\u044B\u0435.csv")},
        {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC.txt", QStringLiteral("\u65E5\u672C.txt")},
        // U+10080 is the pair D800 DC80: its second half is no kept byte.
        {"beyond U+FFFF", "\xF0\x90\x82\x80.ksdb", QStringLiteral("\U00010080.ksdb")},
        {"Latin-1 byte", "caf\xE9.ksdb", "caf" + kept({0xDCE9}) + ".ksdb"},
        {"bytes at both ends",
         "\xFF"
         "a\x80",
         kept({0xDCFF}) + "a" + kept({0xDC80})},
        // What a kept byte would be in UTF-8 is itself three bytes that are no UTF-8.
        {"a kept byte's UTF-8", "\xED\xB2\x80", kept({0xDCED, 0xDCB2, 0xDC80})},
        {"cut-off sequence", "a\xE6\x97", "a" + kept({0xDCE6, 0xDC97})},
        {"overlong slash", "\xC0\xAF", kept({0xDCC0, 0xDCAF})},
        {"UTF-8 after a bad byte", "\xE9\xC3\xA9", kept({0xDCE9}) + QStringLiteral("\u00E9")},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fileNameFromBytes(c.bytes), c.name);
        EXPECT_EQ(fileNameBytes(c.name), c.bytes);
        // A name that is UTF-8 reads as Qt has always read it.
        if (QString::fromUtf8(c.bytes).toUtf8() == c.bytes) {
            EXPECT_EQ(fileNameFromBytes(c.bytes), QFile::decodeName(c.bytes));
        }
    }
}

TEST(FileName, ArgumentsAfterTheProgramKeepTheirBytes)
{
    const char* argv[] = {"program", "--to", "caf\xE9.ksdb", nullptr};
    EXPECT_EQ(argumentsOf(3, argv), (QStringList{"--to", "caf" + kept({0xDCE9}) + ".ksdb"}));
}

// A kept byte shows as \xE9 in every message; a character beyond U+FFFF stays itself.
TEST(FileName, MessagesShowKeptBytesEscaped)
{
    const QString name = fileNameFromBytes("/data/caf\xE9\xFF.ksdb");
    EXPECT_EQ(readableNames(name), QStringLiteral("/data/caf\\xE9\\xFF.ksdb"));
    EXPECT_EQ(readableNames(QStringLiteral("\U00010080")), QStringLiteral("\U00010080"));
    EXPECT_EQ(FileError::cannotOpen(name, QStringLiteral("No such file or directory")).message(),
              QStringLiteral("Cannot open file \"/data/caf\\xE9\\xFF.ksdb\". No such file or "
                             "directory"));
    EXPECT_STREQ(FileError::cannotOpen(name, {}).what(),
                 "Cannot open file \"/data/caf\\xE9\\xFF.ksdb\". ");
}

class ByteName : public testing::Test
{
protected:
    ~ByteName() override { test::removeFilesIn(dir.path()); }
    QList<QByteArray> listed() const { return test::namesIn(dir.path()); }
    QString path(const QByteArray& name) const
    {
        return fileNameFromBytes(QFile::encodeName(dir.path()) + '/' + name);
    }
    QTemporaryDir dir;
};

// A Latin-1 name was "No such file or directory" on reading, and a save made a
// file of another name (U+FFFD in UTF-8) beside it.
TEST_F(ByteName, SavedReadAndComparedByItsBytes)
{
    const QString name = path("caf\xE9.ksdb");
    saveBytes(name, "1\r\n");
    saveBytes(name, "2\r\n"); // the second save replaces the first file, by its name
    EXPECT_EQ(listed(), QList<QByteArray>{"caf\xE9.ksdb"});

    NamedFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.errorString().toStdString();
    EXPECT_EQ(file.readAll(), "2\r\n");
    const FileStatus status = FileStatus::of(name);
    EXPECT_TRUE(status.exists && status.isFile && !status.isDir);
    EXPECT_EQ(status.size, 3);

    // The name as Qt would decode it is another name, of no file.
    const QString lossy = QFile::decodeName(QFile::encodeName(dir.path()) + "/caf\xE9.ksdb");
    EXPECT_FALSE(FileStatus::of(lossy).exists);
    EXPECT_FALSE(isSameFile(name, lossy));

    ASSERT_EQ(::symlink("caf\xE9.ksdb", fileNameBytes(path("link\xFF")).constData()), 0);
    EXPECT_TRUE(isSameFile(path("link\xFF"), name));
    try {
        refuseOutputOverInput(name, path("link\xFF"));
        ADD_FAILURE() << "the input was taken as the output";
    } catch (const FileError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("link\\xFF")))
            << error.message().toStdString();
    }
}

// Opening by bytes answers as QFile does for names it can spell.
TEST_F(ByteName, OpensAsQFileDoes)
{
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    saveBytes(path("full"), "old");
    struct Open
    {
        const char* name;
        QIODevice::OpenMode mode;
    };
    const Open opens[] = {
        {nullptr, QIODevice::ReadOnly}, // no name at all
        {"missing", QIODevice::ReadOnly},
        {"folder", QIODevice::ReadOnly},
        {"folder", QIODevice::WriteOnly},
        {"full", QIODevice::ReadOnly},
        {"full", QIODevice::WriteOnly},
        {"full", QIODevice::ReadWrite},
        {"full", QIODevice::WriteOnly | QIODevice::Append},
        {"full", QIODevice::WriteOnly | QIODevice::NewOnly},
        {"new", QIODevice::WriteOnly | QIODevice::ExistingOnly},
    };
    for (const Open& open : opens) {
        SCOPED_TRACE(open.name ? open.name : "");
        SCOPED_TRACE(int(open.mode));
        const QString name = open.name ? path(open.name) : QString();
        saveBytes(path("full"), "old");
        QFile plain(name);
        const bool plainOpened = plain.open(open.mode);
        const QString plainError = plain.errorString();
        const qint64 plainSize = plainOpened ? plain.size() : -1;
        plain.close();

        saveBytes(path("full"), "old");
        NamedFile named(name);
        const bool namedOpened = named.open(open.mode);
        EXPECT_EQ(namedOpened, plainOpened);
        if (!namedOpened)
            EXPECT_EQ(named.errorString(), plainError);
        else
            EXPECT_EQ(named.size(), plainSize);
    }
}

} // namespace
