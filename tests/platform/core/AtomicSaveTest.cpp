// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/AtomicSave.h"
#include "platform/core/Errors.h"
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace korvant;

namespace {

// An open failure returns a marker text rather than an empty array, so a missing file cannot pass
// for an empty one and the failed comparison shows what happened.
QByteArray contents(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<unreadable>");
}

// ASSERT_TRUE returns from this helper only, so after a failed open the caller still runs on. The
// bytes reach the file at the latest when out is destroyed at the end.
void put(const QString& file, const QByteArray& bytes)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

// With follow the call describes what a link points to, without it the link itself. A failed call
// is recorded as a test failure and the caller still gets a struct back.
struct stat statOf(const QString& file, bool follow = true)
{
    // The word struct is needed because the function stat hides the type of the same name. The
    // empty braces zero the fields, so a failed call does not return stray memory.
    struct stat info
    {
    };
    const QByteArray name = QFile::encodeName(file);
    EXPECT_EQ(follow ? stat(name.constData(), &info) : lstat(name.constData(), &info), 0);
    return info;
}

// Hidden is needed to see temporaries whose names begin with a dot, and System to see FIFOs.
// Sorting by name lets callers compare the whole list at once.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Only FileError is turned into text; other exceptions pass through to the caller. When nothing is
// thrown, the marker differs from every expected message, so a save that wrongly succeeds is
// noticed.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const FileError& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

QString cannotCreate(const QString& path, const char* reason)
{
    // Both arguments are filled in by one call, in a single pass, so a %1 inside the reason
    // survives for the caller to fill in later.
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, QLatin1String(reason));
}

// The ways a writer hands over its content: streamed, streamed with a
// header filled in last, or as a file by name.
enum class Way
{
    Device,
    Seekable,
    ByName
};

// Runs one whole save, from construction to commit. An exception on the way leaves through the
// destructor of save with commit() not reached.
void saveWay(const QString& path, const QByteArray& bytes, Way way)
{
    AtomicSave save(path);
    if (way == Way::Device) {
        save.device().write(bytes);
    } else if (way == Way::Seekable) {
        // A header of the first half, filled in after the rest.
        QIODevice& device = save.seekableDevice();
        // For "abc" head is 1: "?" and "bc" are written, then the seek back lets "a" replace the
        // mark. For a single byte head is 0, so the byte goes out in the second write and the
        // header is empty.
        const qsizetype head = bytes.size() / 2;
        device.write(QByteArray(head, '?'));
        device.write(bytes.sliced(head));
        // The device and FIFO tests come through here too, and a pipe cannot be rewound, so
        // seekableDevice() has to accept a seek whatever the target is.
        if (!device.seek(0))
            save.fail(device.errorString());
        device.write(bytes.first(head));
    } else {
        // This is a second handle, separate from save. It must go out of scope before commit()
        // below, because closing it is what flushes its buffered bytes to the file.
        QFile out(save.fileName());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            save.fail(out.errorString());
        out.write(bytes);
    }
    save.commit();
}

class AtomicSaveTest : public testing::TestWithParam<Way>
{
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Each test gets a new, empty folder, which is why the tests can compare its full listing and
    // catch any extra file.
    QTemporaryDir dir_;
};

INSTANTIATE_TEST_SUITE_P(Ways, AtomicSaveTest,
                         testing::Values(Way::Device, Way::Seekable, Way::ByName),
                         [](const testing::TestParamInfo<Way>& info) {
                             // Test names must be unique, so a new Way needs its own branch here;
                             // otherwise it would also be called ByName.
                             return info.param == Way::Device     ? "Device"
                                    : info.param == Way::Seekable ? "Seekable"
                                                                  : "ByName";
                         });

TEST_P(AtomicSaveTest, NewFileTakesTheUmaskModeAndLeavesNoTemporary)
{
    // The umask belongs to the whole process, so it is put back right after the save. A new file
    // gets 0666 without the bits of 027, which is 0640.
    const mode_t previous = umask(027);
    const QString file = path(QStringLiteral("new.txt"));
    saveWay(file, "abc", GetParam());
    umask(previous);
    EXPECT_EQ(contents(file), "abc");
    EXPECT_EQ(statOf(file).st_mode & 07777, 0640u);
    EXPECT_EQ(entries(dir_.path()), QStringList{QStringLiteral("new.txt")});
}

// A save used to give the replaced file the mode of a fresh temporary.
TEST_P(AtomicSaveTest, ReplacedFileKeepsItsModeAndOwner)
{
    const QString file = path(QStringLiteral("old.txt"));
    put(file, "old");
    // An unusual mode, different from the 0600 of a waiting temporary and from the common 0644, so
    // the check below passes only if the mode was really carried over.
    ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0604), 0);
    const bool root = geteuid() == 0;
    // Only root can give a file to another user. Without root the owner checks compare the ids of
    // the current user.
    if (root) {
        ASSERT_EQ(chown(QFile::encodeName(file).constData(), test::NobodyUid, test::NobodyGid), 0);
    }
    const struct stat before = statOf(file);

    saveWay(file, "new", GetParam());
    const struct stat after = statOf(file);
    EXPECT_EQ(contents(file), "new");
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not rewritten in place";
    EXPECT_EQ(entries(dir_.path()), QStringList{QStringLiteral("old.txt")});
}

// A symbolic link as target was replaced by a regular file.
TEST_P(AtomicSaveTest, WritesThroughSymbolicLinksAndKeepsThem)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("data")));
    const QString real = path(QStringLiteral("data/real.txt"));
    put(real, "old");
    // A relative link to a relative link; and one whose file does not exist yet.
    ASSERT_EQ(symlink("data/real.txt", QFile::encodeName(path("first")).constData()), 0);
    ASSERT_EQ(symlink("first", QFile::encodeName(path("second")).constData()), 0);
    // The link's target is missing at this point, so the save has to create data/later.txt instead
    // of putting a file where the link is.
    ASSERT_EQ(symlink("data/later.txt", QFile::encodeName(path("dangling")).constData()), 0);

    saveWay(path(QStringLiteral("second")), "new", GetParam());
    saveWay(path(QStringLiteral("dangling")), "made", GetParam());

    EXPECT_EQ(contents(real), "new");
    EXPECT_EQ(contents(path(QStringLiteral("data/later.txt"))), "made");
    for (const char* link : {"first", "second", "dangling"})
        EXPECT_TRUE(S_ISLNK(statOf(path(QLatin1String(link)), false).st_mode)) << link;
    // The real targets live in this folder, so a temporary left beside them would show up here.
    EXPECT_EQ(entries(path(QStringLiteral("data"))),
              (QStringList{QStringLiteral("later.txt"), QStringLiteral("real.txt")}));
}

// As root, a device target was turned into a regular file and the save
// reported as done.
TEST_P(AtomicSaveTest, DeviceIsWrittenDirectlyAndStaysADevice)
{
    // /dev/full refuses each write for lack of space. One byte may sit in a buffer until it is
    // flushed, so the error has to surface by commit() at the latest.
    EXPECT_EQ(errorOf([&] { saveWay(QStringLiteral("/dev/full"), "x", GetParam()); }),
              cannotCreate(QStringLiteral("/dev/full"), "No space left on device"));
    EXPECT_TRUE(S_ISCHR(statOf(QStringLiteral("/dev/full")).st_mode));
    saveWay(QStringLiteral("/dev/null"), "x", GetParam());
    EXPECT_TRUE(S_ISCHR(statOf(QStringLiteral("/dev/null")).st_mode));
}

// A save to a device left a full copy of the data, readable by everyone, in
// the temporary folder.
TEST_P(AtomicSaveTest, DeviceSaveLeavesNoCopyInTheTemporaryFolder)
{
    const QByteArray previous = qgetenv("TMPDIR");
    // Points temporary files at the test's own folder, where a leftover copy from either the
    // successful or the failing save can be listed.
    qputenv("TMPDIR", QFile::encodeName(dir_.path()));
    saveWay(QStringLiteral("/dev/null"), "secret", GetParam());
    EXPECT_THROW(saveWay(QStringLiteral("/dev/full"), "secret", GetParam()), FileError);
    qputenv("TMPDIR", previous);
    EXPECT_EQ(entries(dir_.path()), QStringList{});
}

TEST(AtomicSaveTemporaries, AreReadableByTheOwnerOnlyUntilCommitted)
{
    QTemporaryDir dir;
    const mode_t previous = umask(022);
    {
        AtomicSave save(dir.filePath(QStringLiteral("new.txt")));
        save.device().write("data");
        // The target does not exist before commit(), so the single entry is the temporary. Its
        // mode must be 0600 although the umask of 022 would allow 0644.
        const QStringList waiting = entries(dir.path());
        ASSERT_EQ(waiting.size(), 1);
        EXPECT_EQ(statOf(dir.filePath(waiting.front())).st_mode & 07777, 0600u);
        save.commit();
    }
    umask(previous);
    EXPECT_EQ(statOf(dir.filePath(QStringLiteral("new.txt"))).st_mode & 07777, 0644u);
}

TEST_P(AtomicSaveTest, FifoIsWrittenDirectly)
{
    const QString fifo = path(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    // The reader needs its own thread: opening a FIFO for writing waits for a reader, and a full
    // pipe blocks the writer until it is drained. readAll() ends once the writing side is closed.
    std::thread reader([&] {
        QFile in(fifo);
        if (in.open(QIODevice::ReadOnly))
            received = in.readAll();
    });
    const QByteArray bytes(200000, 'z'); // more than a pipe holds
    saveWay(fifo, bytes, GetParam());
    // Joining first makes it safe to read received, which the other thread fills.
    reader.join();
    EXPECT_EQ(received, bytes);
    EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));
    EXPECT_EQ(entries(dir_.path()), QStringList{QStringLiteral("pipe")});
}

TEST_P(AtomicSaveTest, FailingWriterLeavesTheOldFileAndNoTemporary)
{
    const QString file = path(QStringLiteral("old.txt"));
    put(file, "old");
    // The throw skips commit(), so destroying save must do the cleaning up. Asking for the scratch
    // name as well puts that file under the same check.
    EXPECT_THROW(
        {
            AtomicSave save(file);
            if (GetParam() == Way::Device)
                save.device().write("half");
            else
                put(save.fileName(), "half");
            (void)save.scratchFileName();
            throw std::runtime_error("writer failed");
        },
        std::runtime_error);
    EXPECT_EQ(contents(file), "old");
    EXPECT_EQ(entries(dir_.path()), QStringList{QStringLiteral("old.txt")});
}

// A large old file is let go of beside the writing: it must stay whole when the save fails
// and be replaced whole when it succeeds.
TEST_P(AtomicSaveTest, LargeOldFileStaysOrIsReplacedWhole)
{
    const QString file = path(QStringLiteral("large.bin"));
    const QByteArray old(9 << 20, 'o');
    put(file, old);
    EXPECT_THROW(
        {
            AtomicSave save(file);
            throw std::runtime_error("writer failed");
        },
        std::runtime_error);
    EXPECT_EQ(contents(file), old);
    // At 5 MiB and 3 bytes this is shorter than the 9 MiB old file, so a tail left from the old
    // content would make the comparison fail.
    const QByteArray replacement = QByteArray(5 << 20, 'n') + "end";
    saveWay(file, replacement, GetParam());
    EXPECT_EQ(contents(file), replacement);
    EXPECT_EQ(entries(dir_.path()), QStringList{QStringLiteral("large.bin")});
}

// A target the user may not write was replaced all the same and the save
// reported as done. Run without root, which may write anything.
TEST(AtomicSaveRefusal, ReadOnlyTargetsAreRefusedAndLeftUntouched)
{
    // The lambda collects its findings in the returned string, and an empty string means that all
    // checks held.
    const std::string failure = test::inUnprivilegedChild([]() -> std::string {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/refusal-XXXXXX"));
        if (!dir.isValid())
            return "no temporary folder";
        const QString readOnly = dir.filePath(QStringLiteral("ro.txt"));
        put(readOnly, "old");
        chmod(QFile::encodeName(readOnly).constData(), 0444);
        const QString lockedFolder = dir.filePath(QStringLiteral("locked"));
        QDir(dir.path()).mkdir(QStringLiteral("locked"));
        // Mode 0555 lets the folder be entered and listed but allows no new entries.
        chmod(QFile::encodeName(lockedFolder).constData(), 0555);
        const QString inLocked = lockedFolder + QStringLiteral("/new.txt");
        const QString missingFolder = dir.filePath(QStringLiteral("missing/new.txt"));

        struct Case
        {
            QString path;
            const char* reason;
        };
        std::string failures;
        for (const Case& c :
             {Case{readOnly, "Permission denied"}, Case{inLocked, "Permission denied"},
              Case{missingFolder, "No such file or directory"},
              Case{dir.path(), "Is a directory"}}) {
            const QString error = errorOf([&] { saveBytes(c.path, "new"); });
            if (error != cannotCreate(c.path, c.reason))
                failures += error.toStdString() + "\n";
        }
        // A writable file in such a folder was said to be denied itself.
        const QString writableInLocked = lockedFolder + QStringLiteral("/old.txt");
        // The folder is opened just long enough to place a writable file in it, then locked again,
        // so the refusal comes from the folder and not from the file.
        chmod(QFile::encodeName(lockedFolder).constData(), 0755);
        put(writableInLocked, "old");
        chmod(QFile::encodeName(lockedFolder).constData(), 0555);
        const QString lockedError = errorOf([&] { saveBytes(writableInLocked, "new"); });
        const QString expected =
            cannotCreate(writableInLocked,
                         "The folder \"%1\" does not allow new files, and a save writes the "
                         "new file beside the old one before replacing it (Permission denied)");
        // Fills the %1 that the reason still carries with the folder's path.
        if (lockedError != expected.arg(lockedFolder))
            failures += lockedError.toStdString() + "\n";
        if (contents(writableInLocked) != "old")
            failures += "the file in the locked folder changed\n";
        if (contents(readOnly) != "old" || (statOf(readOnly).st_mode & 07777) != 0444)
            failures += "the read-only file changed\n";
        if (entries(dir.path()) !=
                QStringList{QStringLiteral("locked"), QStringLiteral("ro.txt")} ||
            entries(lockedFolder) != QStringList{QStringLiteral("old.txt")})
            failures += "a file was left: " + entries(dir.path()).join(u' ').toStdString() + "\n";
        // The folder must be writable again, or the temporary directory could not delete old.txt
        // inside it.
        chmod(QFile::encodeName(lockedFolder).constData(), 0755);
        return failures;
    });
    EXPECT_EQ(failure, "");
}

// A save killed half-way left its temporary beside the target for good.
TEST(AtomicSaveLeftovers, NextSaveClearsTheTemporariesOfDeadSaves)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.ksdb"));
    // No process has this id (above any pid_max); the parent process is alive.
    const QString dead = QStringLiteral("2147483000");
    const QString alive = QString::number(getppid());
    const QStringList leftovers{QStringLiteral(".out.ksdb~%1~abc123.ktmp").arg(dead),
                                QStringLiteral(".out.ksdb~%1~abc123.ktmp.Zx81qa").arg(dead)};
    // Each name misses one condition for removal: the first has a living process, the second has
    // no process id, and the third belongs to another target.
    const QStringList kept{QStringLiteral(".out.ksdb~%1~def456.ktmp").arg(alive),
                           QStringLiteral(".out.ksdb.bak"),
                           QStringLiteral(".other.ksdb~%1~abc123.ktmp").arg(dead)};
    for (const QString& name : leftovers + kept)
        put(dir.filePath(name), "x");

    saveBytes(file, "new");
    QStringList expected = kept;
    expected << QStringLiteral("out.ksdb");
    // Brings the list into name order, as entries() returns it.
    expected.sort();
    EXPECT_EQ(entries(dir.path()), expected);
}

} // namespace
