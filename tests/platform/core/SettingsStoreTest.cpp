// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/SettingsStore.h"
#include "platform/core/Errors.h"
#include "platform/core/FileName.h"
#include "platform/core/SettingsFiles.h"
#include "tests/support/ByteNames.h"
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace korvant;

namespace {

// Exercises a settings store that keeps registry-style values in a text file, together with the
// copying of a default file on first start. Most tests write raw bytes to a file in a temporary
// folder, load a store from it, and change and save values. They then load a second store from the
// same path, so that what is checked comes from disk and not from the first store's memory. Later
// tests turn to concurrent saves, a home folder whose name is not UTF-8, and a folder without
// write permission. Writing a value needs its key to exist already, so the tests that write start
// from a file holding this key.
const QString Key = QStringLiteral("HKEY_CURRENT_USER\\SoftWare\\Korvant System");

// GoogleTest builds a new fixture for each test, so every test gets its own empty folder and no
// settings carry over from one to the next.
class SettingsStoreTest : public testing::Test
{
protected:
    // Only names the file. A test that does not call write() first starts with no settings file at
    // all.
    QString path() const { return dir_.filePath(QStringLiteral("settings.reg")); }

    // WriteOnly truncates, so repeated calls in a loop replace the previous case's file. The QFile
    // closes on return, which puts the bytes on disk before a store opens the path.
    void write(const QByteArray& bytes) const
    {
        QFile out(path());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // Uses EXPECT where write() uses ASSERT, because a fatal assertion can only return from a void
    // function.
    QByteArray read() const
    {
        QFile in(path());
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return in.readAll();
    }

    // An empty result means that nothing was thrown. Only RegistryError is turned into text;
    // another exception type passes through and fails the test.
    static QString errorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const RegistryError& error) {
            return error.message();
        }
        return {};
    }

    QTemporaryDir dir_;
};

TEST_F(SettingsStoreTest, KeepsTypesAndMatchesNamesWithoutCase)
{
    // One file mixes the harder syntax: a hex value continued over a line end by a backslash, a
    // value name with escaped quotes, and an escaped backslash in a string.
    write("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SoftWare\\Korvant System]\r\n"
          "\"Languages\"=\"Rus\"\r\n\"PPlegend\"=dword:00000001\r\n"
          "\"Blob\"=hex:01,02,\\\r\n  03\r\n\r\n[HKEY_CURRENT_USER\\SoftWare\\Other]\r\n"
          "\"Quoted \\\"name\\\"\"=\"a\\\\b\"\r\n");
    SettingsStore store(path());
    EXPECT_EQ(store.problem(), QString());
    EXPECT_TRUE(store.keyExists(u"hkey_current_user\\software\\KORVANT SYSTEM"));
    EXPECT_EQ(store.readString(Key, u"languages"), QStringLiteral("Rus"));
    EXPECT_TRUE(store.readBool(Key, u"PPLegend"));
    // The writer's spelling lands on the reader's value, not beside it.
    store.writeBool(Key, QStringLiteral("PPLegend"), false);
    // HT is not in the file, so this adds a value to an existing key, while the write before it
    // changes one.
    store.writeBool(Key, QStringLiteral("HT"), true);
    store.save();

    const SettingsStore again(path());
    EXPECT_EQ(again.problem(), QString());
    EXPECT_FALSE(again.readBool(Key, u"pplegend"));
    EXPECT_TRUE(again.readBool(Key, u"HT"));
    EXPECT_EQ(again.readString(Key, u"Languages"), QStringLiteral("Rus"));
    const QString other = QStringLiteral("HKEY_CURRENT_USER\\SoftWare\\Other");
    EXPECT_EQ(again.readString(other, u"Quoted \"name\""), QStringLiteral("a\\b"));
    // A value of a type the program never reads survives its saves.
    EXPECT_EQ(errorOf([&] { again.readBool(Key, u"Blob"); }),
              QStringLiteral("Invalid data type for 'Blob'"));
    // The continued hex value comes back on a single line: its bytes are kept, its line layout is
    // not.
    EXPECT_TRUE(read().contains("\"Blob\"=hex:01,02,03\r\n")) << read().toStdString();
    // Sums both spellings, since either may be the one kept; a total of 2 would mean that the
    // write had added a second value.
    EXPECT_EQ(read().count("PPlegend") + read().count("PPLegend"), 1);
}

TEST_F(SettingsStoreTest, ReadsReportTheRegistryErrors)
{
    write("REGEDIT4\n[HKEY_CURRENT_USER\\SoftWare\\Korvant System]\n\"Zero\"=dword:00000000\n"
          "\"Big\"=dword:ffffffff\n\"Short\"=dword:1\n\"Text\"=\"1\"\n\"Bin\"=hex(b):01,00\n");
    const SettingsStore store(path());
    ASSERT_EQ(store.problem(), QString());
    // The expected text is either the boolean or the error message, so one table covers both
    // outcomes. Any nonzero dword reads as true, even ffffffff or the one-digit 1. A missing
    // value, a string and a binary value each raise an error.
    const std::pair<const char16_t*, QString> cases[] = {
        {u"Zero", QStringLiteral("false")},
        {u"Big", QStringLiteral("true")},
        {u"Short", QStringLiteral("true")},
        {u"HT", QStringLiteral("Failed to get data for 'HT'")},
        {u"Text", QStringLiteral("Invalid data type for 'Text'")},
        {u"Bin", QStringLiteral("Invalid data type for 'Bin'")},
    };
    for (const auto& [key, expected] : cases) {
        // A copy the lambda can capture: clang 14 captures no structured binding.
        const char16_t* const name = key;
        QString got;
        const QString error = errorOf([&] {
            got = store.readBool(Key, name) ? QStringLiteral("true") : QStringLiteral("false");
        });
        // got stays empty when readBool throws, so the error text is compared instead.
        EXPECT_EQ(error.isEmpty() ? got : error, expected)
            << QStringView(name).toString().toStdString();
    }
    // A missing string reads as empty without an error, unlike a missing boolean; only a value of
    // the wrong type throws here.
    EXPECT_EQ(store.readString(Key, u"Missing"), QString());
    EXPECT_EQ(errorOf([&] { store.readString(Key, u"Zero"); }),
              QStringLiteral("Invalid data type for 'Zero'"));
}

// Damaged files are read as far as they are valid, reported, and saved whole.
TEST_F(SettingsStoreTest, DamagedFilesKeepEveryValidValue)
{
    const QByteArray head = "REGEDIT4\r\n[HKEY_CURRENT_USER\\SoftWare\\Korvant System]\r\n"
                            "\"Before\"=dword:00000001\r\n";
    const QByteArray tail = "\"After\"=dword:00000001\r\n";
    const std::pair<const char*, QByteArray> cases[] = {
        {"garbage line", "\x01\xff\xfe garbage )(*&\r\n"},
        {"truncated text", "\"Languages\"=\"En\r\n"},
        {"truncated dword", "\"HT\"=dword:\r\n"},
        {"dword too long", "\"HT\"=dword:000000001\r\n"},
        {"unknown type", "\"HT\"=qword:0000000000000001\r\n"},
        {"broken hex", "\"HT\"=hex:1,zz\r\n"},
        {"value written twice", "\"Before\"=dword:00000000\r\n"},
        {"key written twice", "[HKEY_CURRENT_USER\\SoftWare\\Korvant System]\r\n"},
        {"name without equals", "\"HT\" dword:00000001\r\n"},
        {"key without bracket", "[HKEY_CURRENT_USER\\SoftWare\r\n"},
        {"deleted key", "[-HKEY_CURRENT_USER\\SoftWare\\Korvant System]\r\n"},
        {"nul bytes", QByteArray(64, '\0') + "\r\n"},
    };
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        write(head + damage + tail);
        SettingsStore store(path());
        EXPECT_TRUE(store.problem().contains(QStringLiteral("line 4")))
            << store.problem().toStdString();
        // In the case that writes Before twice, the second line says 0, so reading true shows that
        // the first value wins.
        EXPECT_TRUE(store.readBool(Key, u"Before"));
        // In these two cases the damaged line is a key header, so it is open which key the tail
        // belongs to, and After is not checked.
        if (QByteArray(name) != "key without bracket" && QByteArray(name) != "deleted key") {
            EXPECT_TRUE(store.readBool(Key, u"After"));
        }
        // Several cases damage HT itself. Writing it must still work, and the reload below must
        // find the new value.
        store.writeBool(Key, QStringLiteral("HT"), true);
        store.save();
        // An empty problem after reloading shows that the save wrote only what had been understood
        // and did not carry the damaged line along.
        const SettingsStore saved(path());
        EXPECT_EQ(saved.problem(), QString()) << read().toStdString();
        EXPECT_TRUE(saved.readBool(Key, u"Before"));
        EXPECT_TRUE(saved.readBool(Key, u"HT"));
    }
}

TEST_F(SettingsStoreTest, FilesWithoutTheHeaderOrBeyondTheLimitAreReported)
{
    write("\"HT\"=dword:00000001\r\n");
    // Without the header even a well-formed value line is not accepted, and no key comes into
    // being.
    EXPECT_TRUE(SettingsStore(path()).problem().contains(QStringLiteral("REGEDIT4")));
    EXPECT_FALSE(SettingsStore(path()).keyExists(Key));

    // A valid start, then 10 MB of one endless line.
    QByteArray huge = "REGEDIT4\r\n[HKEY_CURRENT_USER\\SoftWare\\Korvant System]\r\n"
                      "\"HT\"=dword:00000001\r\n\"Junk\"=\"";
    huge.append(QByteArray(10 * 1024 * 1024, 'x'));
    write(huge);
    SettingsStore store(path());
    EXPECT_TRUE(store.problem().contains(QStringLiteral("larger")))
        << store.problem().toStdString();
    EXPECT_TRUE(store.readBool(Key, u"HT"));
    store.save();
    // The three valid lines take 10 + 45 + 21 = 76 bytes, so a file under 200 bytes cannot contain
    // the 10 MB junk value.
    EXPECT_LT(read().size(), 200);
    EXPECT_EQ(SettingsStore(path()).problem(), QString());
}

TEST_F(SettingsStoreTest, ReadsExportsInOtherEncodingsAndLineEnds)
{
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\n\n[%1]\n"
                                        "\"Languages\"=\"Русский\"\n\"HT\"=dword:00000001\n")
                             .arg(Key);
    // FF FE is the little-endian byte order mark. utf16() gives units in the machine's own order,
    // so the two agree on a little-endian machine; each unit is two bytes, hence size() * 2.
    QByteArray utf16("\xff\xfe");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // This variant ends its lines with a bare CR and spells the Russian word in seven windows-1251
    // bytes, which are not valid UTF-8.
    QByteArray cp1251 = "REGEDIT4\r[" + Key.toLatin1() +
                        "]\r\"Languages\"=\"\xd0\xf3\xf1\xf1\xea\xe8\xe9\"\r"
                        "\"HT\"=dword:00000001\r";
    for (const QByteArray& bytes : {utf16, cp1251, text.toUtf8()}) {
        write(bytes);
        const SettingsStore store(path());
        EXPECT_EQ(store.problem(), QString());
        EXPECT_EQ(store.readString(Key, u"Languages"), QStringLiteral("Русский"));
        EXPECT_TRUE(store.readBool(Key, u"HT"));
    }
}

TEST_F(SettingsStoreTest, WritingNeedsTheKeyAndAnUnreadableFileIsNoKey)
{
    SettingsStore empty(path());
    EXPECT_FALSE(empty.keyExists(Key));
    // Writing does not create a missing key; it throws, and the message names the value.
    EXPECT_EQ(errorOf([&] { empty.writeBool(Key, QStringLiteral("HT"), true); }),
              QStringLiteral("Failed to write data for 'HT'"));

    // A folder where the file should be cannot be read.
    QDir(dir_.path()).mkdir(QStringLiteral("settings.reg"));
    const SettingsStore folder(path());
    EXPECT_FALSE(folder.keyExists(Key));
    EXPECT_TRUE(folder.problem().startsWith(QStringLiteral("Cannot open file \"%1\"").arg(path())))
        << folder.problem().toStdString();
}

// Two programs closing at once: whoever saves last wins, and a reader at any
// moment finds one complete file, never a mix or an empty one.
TEST_F(SettingsStoreTest, SimultaneousSavesLeaveOneCompleteFile)
{
    // The key has to be there before the writers start, since writeBool throws without it.
    write("REGEDIT4\r\n[HKEY_CURRENT_USER\\SoftWare\\Korvant System]\r\n");
    std::atomic<bool> done = false;
    std::atomic<int> badReads = 0;
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < 200; ++i) {
                SettingsStore store(path());
                // Writer 0 sets all eleven values to false and writer 1 sets them all to true, so
                // a file mixing two saves would show unequal values.
                for (int v = 0; v < 11; ++v)
                    store.writeBool(Key, QStringLiteral("V%1").arg(v), w == 1);
                store.save();
            }
        });
    std::thread reader([&] {
        while (!done) {
            const SettingsStore store(path());
            if (!store.problem().isEmpty() || !store.keyExists(Key))
                ++badReads;
        }
    });
    for (std::thread& writer : writers)
        writer.join();
    // Set only after both writers have finished, so the reader keeps loading during all 400 saves;
    // without it the join below would wait forever.
    done = true;
    reader.join();
    EXPECT_EQ(badReads, 0);
    const SettingsStore last(path());
    // Which writer came last is not fixed, so V0 is taken as found and the other ten must equal
    // it.
    const bool first = last.readBool(Key, u"V0");
    for (int v = 1; v < 11; ++v)
        EXPECT_EQ(last.readBool(Key, QStringLiteral("V%1").arg(v)), first);
    // The saves must also leave no additional file beside the settings.
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files) == QStringList{"settings.reg"});
}

TEST_F(SettingsStoreTest, FirstStartCopiesTheDefaultOnce)
{
    const QString defaults = dir_.filePath(QStringLiteral("default-settings.reg"));
    {
        QFile out(defaults);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("REGEDIT4\r\n[HKEY_CURRENT_USER\\SoftWare\\Korvant System]\r\n"
                  "\"Languages\"=\"Eng\"\r\n");
    }
    // Neither config nor korvant exists yet, so providing the user's file has to create the
    // folders as well.
    const SettingsFiles files{dir_.filePath(QStringLiteral("config/korvant/settings.reg")),
                              defaults};
    files.provideUserFile();
    EXPECT_EQ(SettingsStore(files.user).readString(Key, u"Languages"), QStringLiteral("Eng"));

    // The user's own file is never replaced by the default.
    SettingsStore mine(files.user);
    mine.writeString(Key, QStringLiteral("Languages"), QStringLiteral("Rus"));
    mine.save();
    files.provideUserFile();
    EXPECT_EQ(SettingsStore(files.user).readString(Key, u"Languages"), QStringLiteral("Rus"));
    EXPECT_EQ(QDir(dir_.filePath(QStringLiteral("config/korvant"))).entryList(QDir::Files),
              QStringList{QStringLiteral("settings.reg")});

    // Neither file: nothing is made.
    const SettingsFiles none{dir_.filePath(QStringLiteral("none/settings.reg")),
                             dir_.filePath(QStringLiteral("missing.reg"))};
    none.provideUserFile();
    EXPECT_FALSE(QFile::exists(none.user));
}

// A home folder named in Latin-1 ("jos\xE9"): the first start copied no default
// there, and every close failed to save the settings.
TEST_F(SettingsStoreTest, AHomeFolderThatIsNoUtf8HoldsTheSettings)
{
    // The path is built as bytes because a lone E9 is not valid UTF-8 and would be lost in an
    // ordinary QString conversion.
    const QByteArray home = QFile::encodeName(dir_.path()) + "/jos\xE9";
    ASSERT_EQ(::mkdir(home.constData(), 0700), 0);
    const QString defaults = dir_.filePath(QStringLiteral("default-settings.reg"));
    {
        QFile out(defaults);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("REGEDIT4\r\n[HKEY_CURRENT_USER\\SoftWare\\Korvant System]\r\n"
                  "\"Languages\"=\"Eng\"\r\n");
    }
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home);
    // With this variable unset, the standard location falls back to .config under HOME, which is
    // the folder under test.
    qunsetenv("XDG_CONFIG_HOME");
    const SettingsFiles files = SettingsFiles::standard(defaults);
    // The environment is restored before the first check on the result, so that a failure there
    // cannot leave later tests with the changed HOME.
    qputenv("HOME", oldHome);
    // qgetenv returns a null array for an unset variable, which keeps unset apart from set but
    // empty.
    if (!oldConfig.isNull())
        qputenv("XDG_CONFIG_HOME", oldConfig);
    EXPECT_EQ(fileNameBytes(files.user), home + "/.config/korvant/settings.reg");

    files.provideUserFile();
    SettingsStore store(files.user);
    EXPECT_EQ(store.readString(Key, u"Languages"), QStringLiteral("Eng"));
    store.writeString(Key, QStringLiteral("Languages"), QStringLiteral("Rus"));
    store.save();
    EXPECT_EQ(SettingsStore(files.user).readString(Key, u"Languages"), QStringLiteral("Rus"));
    EXPECT_EQ(test::namesIn(fileNameFromBytes(home + "/.config/korvant")),
              QList<QByteArray>{"settings.reg"});

    // Cleans up by byte name, then removes the folders from the innermost outwards, since rmdir
    // takes only empty ones; the final empty suffix stands for the home folder itself.
    test::removeFilesIn(fileNameFromBytes(home + "/.config/korvant"));
    for (const char* folder : {"/.config/korvant", "/.config", ""})
        ::rmdir(home + folder);
}

// A settings folder the user may not write: the close reports the file
// error and leaves the file as it was; a first start cannot copy the default
// and says so instead of going on as if it had. Run without root.
TEST(SettingsStoreRefusal, AFolderThatMayNotBeWrittenIsReported)
{
    // Root ignores permission bits, so the checks need an unprivileged process. Failures are
    // collected as text and returned, and an empty string means success.
    const std::string failure = test::inUnprivilegedChild([]() -> std::string {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/settings-XXXXXX"));
        if (!dir.isValid())
            return "no temporary folder";
        const QString path = dir.filePath(QStringLiteral("settings.reg"));
        const QByteArray old = "REGEDIT4\r\n[" + Key.toLatin1() + "]\r\n\"HT\"=dword:00000000\r\n";
        {
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(old) != old.size())
                return "no settings file";
        }
        // The default must be copied before the folder loses its write permission below.
        const QString defaults = dir.filePath(QStringLiteral("default.reg"));
        QFile::copy(path, defaults);
        ::chmod(QFile::encodeName(path).constData(), 0444);
        ::chmod(QFile::encodeName(dir.path()).constData(), 0555);

        std::string failures;
        SettingsStore store(path);
        store.writeBool(Key, QStringLiteral("HT"), true);
        try {
            store.save();
            failures += "a read-only settings file was saved\n";
        } catch (const FileError& error) {
            // The old HT is 0 and the store holds 1, so a save that went through would also show
            // in the byte comparison that follows.
            if (!error.message().startsWith(QStringLiteral("Cannot create file \"%1\"").arg(path)))
                failures += error.message().toStdString() + "\n";
        }
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly) || in.readAll() != old)
            failures += "the settings file changed\n";

        // The korvant folder does not exist and cannot be made inside the locked one, so the copy
        // must fail with an error naming it.
        const SettingsFiles files{dir.filePath(QStringLiteral("korvant/settings.reg")), defaults};
        try {
            files.provideUserFile();
            failures += "the default was reported copied into a locked folder\n";
        } catch (const FileError& error) {
            if (!error.message().contains(QStringLiteral("korvant")))
                failures += error.message().toStdString() + "\n";
        }
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        // Write permission is back by now, so the temporary folder can delete its contents when it
        // goes out of scope.
        return failures;
    });
    EXPECT_EQ(failure, "");
}

} // namespace
