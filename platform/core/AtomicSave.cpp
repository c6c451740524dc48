// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/AtomicSave.h"

#include "platform/core/Errors.h"
#include "platform/core/FileName.h"
#include "platform/core/Parallel.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <optional>
#include <signal.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace korvant {

namespace {

// An old file of this size or more is let go of on other threads (State::releaseOldAside).
constexpr off_t ReleaseAsideBytes = 8 << 20;
// Beyond this many links the system itself gives up (ELOOP).
constexpr int MaxLinks = 40;
// Room for "~PID~RANDOM.ktmp" and the ".XXXXXX" a library may add in a name
// of at most NAME_MAX bytes.
constexpr qsizetype MaxBaseBytes = NAME_MAX - 48;

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray baseOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Temporaries of one target start with ".NAME~" and go on with the pid of
// the process that made them, so a later save can tell a leftover of a
// process that is gone from the work of one that still runs.
QByteArray temporaryPrefix(const QByteArray& base)
{
    return '.' + base.left(MaxBaseBytes) + '~';
}

void clearLeftovers(const QByteArray& folder, const QByteArray& prefix)
{
    DIR* const dir = opendir(folder.constData());
    if (!dir)
        return;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (!name.startsWith(prefix))
            continue;
        const QByteArrayView rest = name.sliced(prefix.size());
        const qsizetype tilde = rest.indexOf('~');
        if (tilde <= 0)
            continue;
        bool ok = false;
        const qlonglong pid = rest.first(tilde).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == self || pid > std::numeric_limits<pid_t>::max())
            continue;
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat info
        {
        };
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != geteuid())
            continue;
        unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// The process's umask, read without changing it (umask(2) would set it for
// every thread for a moment).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    return 022;
}

// The file a chain of symbolic links ends at (the path itself when it is no link).
QByteArray followLinks(QByteArray path, int& error)
{
    error = 0;
    for (int i = 0; i <= MaxLinks; ++i) {
        struct stat info
        {
        };
        if (lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        QByteArray target(qsizetype(info.st_size > 0 ? info.st_size : PATH_MAX), Qt::Uninitialized);
        const ssize_t size = readlink(path.constData(), target.data(), std::size_t(target.size()));
        if (size < 0) {
            error = errno;
            return path;
        }
        target.truncate(qsizetype(size));
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    error = ELOOP;
    return path;
}

// Writes straight to a file descriptor through a buffer of its own, and keeps
// the first error: a short write (a full disk, a size limit) is an error
// here, never a silent success.
class FileSink : public QIODevice
{
public:
    explicit FileSink(int fd) : fd_(fd)
    {
        struct stat info
        {
        };
        seekable_ = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~FileSink() override { release(); }

    int handle() const { return fd_; }
    int error() const { return error_; }

    // Writes what is buffered; false (and the error kept) on failure.
    bool flushBuffer()
    {
        const bool ok = writeAll(buffer_.data(), qint64(buffer_.size()));
        buffer_.clear();
        return ok;
    }

    // Closes without writing what is buffered: commit flushes first.
    void release()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        QIODevice::close();
    }

    bool isSequential() const override { return !seekable_; }

    bool seek(qint64 position) override
    {
        if (!seekable_ || !flushBuffer())
            return false;
        if (lseek(fd_, off_t(position), SEEK_SET) < 0) {
            error_ = errno;
            setErrorString(systemReason(error_));
            return false;
        }
        return QIODevice::seek(position);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 size) override
    {
        if (error_ != 0 || fd_ < 0)
            return -1;
        // A large piece goes out as it is: copied into the buffer first, it would cost more
        // than its system call saves.
        const bool large = size >= BufferSize / 4;
        if ((large || qint64(buffer_.size()) + size > BufferSize) && !flushBuffer())
            return -1;
        if (large)
            return writeAll(data, size) ? size : -1;
        buffer_.insert(buffer_.end(), data, data + size);
        return size;
    }

private:
    static constexpr qint64 BufferSize = 1 << 16;
    static constexpr qint64 WriteBackBytes = 4 << 20;

    bool writeAll(const char* data, qint64 size)
    {
        if (error_ != 0)
            return false;
        for (qint64 done = 0; done < size;) {
            // In steps, so that the disk gets the first of a large write while the rest is copied.
            const qint64 step = std::min(size - done, WriteBackBytes);
            const ssize_t put = ::write(fd_, data + done, std::size_t(step));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                error_ = put < 0 ? errno : EIO;
                setErrorString(systemReason(error_));
                return false;
            }
            done += put;
            startWriteBack(put);
        }
        return true;
    }

    // A file's pages go to the disk while the writer still encodes, a few megabytes at a
    // time, so that the fsync of commit waits for the last of them only. The disk's answer
    // comes with that fsync.
    void startWriteBack(qint64 written)
    {
        if (!seekable_)
            return;
        unsent_ += written;
        if (unsent_ < WriteBackBytes)
            return;
        unsent_ = 0;
        sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    }

    int fd_;
    bool seekable_ = false;
    int error_ = 0;
    qint64 unsent_ = 0; // written since the disk was last asked to take the pages
    std::vector<char> buffer_;
};

} // namespace

struct AtomicSave::State
{
    enum class Use
    {
        Nothing,
        Device,
        Name
    };

    QString path;
    QByteArray target;   // the file written, links followed
    bool direct = false; // a device or FIFO, written in place
    bool exists = false;
    struct stat targetInfo
    {
    };
    mode_t mode = 0;
    QByteArray temporaryFolder;
    QByteArray prefix;
    QByteArray content; // the temporary that becomes the target
    std::vector<QByteArray> temporaries;
    std::unique_ptr<FileSink> file;
    std::unique_ptr<FileSink> staging; // a seekable stand-in for a device
    Use use = Use::Nothing;
    bool committed = false;
    int old = -1;                            // the target as it was, open to be let go of
    std::optional<BackgroundTask> releasing; // its pages, let go beside the writing

    // The pages a large old file holds in memory are let go on another thread while the new
    // one is written, and the file itself, once replaced, on another thread again: freed at
    // the rename, they would cost the writer some milliseconds (more where the disk is told
    // of every freed block). The old file's bytes on the disk stay as they are until the
    // rename.
    void releaseOldAside()
    {
        old = open(target.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (old < 0)
            return;
        struct stat opened
        {
        };
        if (fstat(old, &opened) != 0 || !S_ISREG(opened.st_mode) ||
            opened.st_ino != targetInfo.st_ino || opened.st_dev != targetInfo.st_dev) {
            closeOld();
            return;
        }
        const auto release = [fd = old] { posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED); };
        try {
            releasing.emplace(release);
        } catch (const std::system_error&) {
            closeOld(); // no thread to spare: the rename frees it, then
        }
    }

    // After the rename, the last of the old file goes on a thread of its own; before it (a
    // failed save), it stays where it is and only the descriptor goes.
    void closeOld(bool replaced = false)
    {
        releasing.reset();
        if (old < 0)
            return;
        if (replaced)
            runDetached([fd = old] { ::close(fd); });
        else
            ::close(old);
        old = -1;
    }

    [[noreturn]] void fail(int code) const
    {
        throw FileError::cannotCreate(path, systemReason(code));
    }

    // A new, empty file of this target's temporaries, open for writing.
    int createTemporary(QByteArray& name)
    {
        static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray random(6, Qt::Uninitialized);
            for (char& c : random)
                c = Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
            name = temporaryFolder + '/' + prefix + QByteArray::number(qint64(getpid())) + '~' +
                   random + ".ktmp";
            // Owner only while the data waits here; commit gives the target its mode.
            const int fd =
                open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
            if (fd >= 0) {
                temporaries.push_back(name);
                return fd;
            }
            if (errno != EEXIST)
                fail(errno);
        }
        fail(EEXIST);
    }

    static std::unique_ptr<FileSink> wrap(int fd) { return std::make_unique<FileSink>(fd); }

    void flushFile()
    {
        if (!file->flushBuffer())
            fail(file->error());
    }

    void syncByName(const QByteArray& name) const
    {
        const int fd = open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            fail(errno);
        const int result = fsync(fd);
        const int code = errno;
        ::close(fd);
        if (result != 0 && code != EINVAL)
            fail(code);
    }

    void copyInto(int out) const
    {
        const int in = open(content.constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            fail(errno);
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const ssize_t got = read(in, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                const int code = errno;
                ::close(in);
                if (got < 0)
                    fail(code);
                return;
            }
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = write(out, buffer.data() + done, std::size_t(got - done));
                if (put < 0 && errno == EINTR)
                    continue;
                if (put < 0) {
                    const int code = errno;
                    ::close(in);
                    fail(code);
                }
                done += put;
            }
        }
    }
};

AtomicSave::AtomicSave(const QString& path) : state_(std::make_unique<State>())
{
    State& s = *state_;
    s.path = path;
    if (path.isEmpty())
        s.fail(ENOENT);
    int linkError = 0;
    s.target = followLinks(fileNameBytes(path), linkError);
    if (linkError != 0)
        s.fail(linkError);

    if (stat(s.target.constData(), &s.targetInfo) == 0) {
        s.exists = true;
        if (S_ISDIR(s.targetInfo.st_mode))
            s.fail(EISDIR);
        if (!S_ISREG(s.targetInfo.st_mode)) {
            // A device, FIFO or socket is the target itself: write into it.
            const int fd = open(s.target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd < 0)
                s.fail(errno);
            s.direct = true;
            s.file = s.wrap(fd);
            s.temporaryFolder = fileNameBytes(QDir::tempPath());
            s.prefix = temporaryPrefix(baseOf(s.target));
            clearLeftovers(s.temporaryFolder, s.prefix);
            return;
        }
        // Refused before anything is written, so the target is never touched.
        if (faccessat(AT_FDCWD, s.target.constData(), W_OK, AT_EACCESS) != 0)
            s.fail(errno);
    } else if (errno != ENOENT) {
        s.fail(errno);
    }

    s.temporaryFolder = folderOf(s.target);
    s.prefix = temporaryPrefix(baseOf(s.target));
    // A writable file in a folder that takes no new files: the system's bare
    // "Permission denied" would seem to be about the file.
    if (s.exists &&
        faccessat(AT_FDCWD, s.temporaryFolder.constData(), W_OK | X_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM)) {
        throw FileError::cannotCreate(
            path, QStringLiteral("The folder \"%1\" does not allow new files, and a save writes "
                                 "the new file beside the old one before replacing it (%2)")
                      .arg(fileNameFromBytes(s.temporaryFolder), systemReason(errno)));
    }
    clearLeftovers(s.temporaryFolder, s.prefix);
    const int fd = s.createTemporary(s.content);
    // A new target gets the mode any new file gets.
    s.mode = s.exists ? (s.targetInfo.st_mode & 07777) : (0666 & ~currentUmask());
    s.file = s.wrap(fd);
    if (s.exists && s.targetInfo.st_size >= ReleaseAsideBytes)
        s.releaseOldAside();
}

AtomicSave::~AtomicSave()
{
    State& s = *state_;
    s.closeOld();
    if (s.file)
        s.file->release();
    if (s.staging)
        s.staging->release();
    // Only a committed regular target's content has become the target; a
    // device's staged content is a copy that must not outlive the save.
    for (const QByteArray& name : s.temporaries) {
        if (!(s.committed && !s.direct && name == s.content))
            unlink(name.constData());
    }
}

QString AtomicSave::path() const
{
    return state_->path;
}

QIODevice& AtomicSave::device()
{
    State& s = *state_;
    if (s.use == State::Use::Name)
        throw std::logic_error("AtomicSave: device() after fileName()");
    s.use = State::Use::Device;
    return *s.file;
}

QIODevice& AtomicSave::seekableDevice()
{
    State& s = *state_;
    if (!s.direct)
        return device();
    if (s.use == State::Use::Name)
        throw std::logic_error("AtomicSave: seekableDevice() after fileName()");
    if (!s.staging) {
        s.use = State::Use::Device;
        s.staging = s.wrap(s.createTemporary(s.content));
    }
    return *s.staging;
}

QString AtomicSave::fileName()
{
    State& s = *state_;
    if (s.use == State::Use::Device)
        throw std::logic_error("AtomicSave: fileName() after device()");
    if (s.use == State::Use::Nothing) {
        s.use = State::Use::Name;
        if (s.direct) {
            // The device stays open for the copy at commit; the content waits
            // in the temporary folder.
            ::close(s.createTemporary(s.content));
        } else {
            // The empty file keeps the name reserved; the writer replaces or fills it.
            s.file->release();
            s.file.reset();
        }
    }
    return fileNameFromBytes(s.content);
}

QString AtomicSave::scratchFileName()
{
    State& s = *state_;
    QByteArray name;
    ::close(s.createTemporary(name));
    return fileNameFromBytes(name);
}

void AtomicSave::commit()
{
    State& s = *state_;
    if (s.committed)
        return;
    if (s.direct) {
        if (s.staging) {
            if (!s.staging->flushBuffer())
                s.fail(s.staging->error());
            s.staging->release();
        }
        if (s.use == State::Use::Name || s.staging) {
            s.flushFile();
            s.copyInto(s.file->handle());
        }
        s.flushFile();
        s.file->release();
        s.file.reset();
        s.committed = true;
        return;
    }
    if (s.use == State::Use::Name) {
        s.syncByName(s.content);
    } else {
        s.flushFile();
        if (fsync(s.file->handle()) != 0)
            s.fail(errno);
        s.file->release();
        s.file.reset();
    }
    if (s.exists) {
        // Best effort: only root may give a file away; a group we belong to we may keep.
        struct stat made
        {
        };
        if (stat(s.content.constData(), &made) == 0 &&
            (made.st_uid != s.targetInfo.st_uid || made.st_gid != s.targetInfo.st_gid)) {
            if (chown(s.content.constData(), s.targetInfo.st_uid, s.targetInfo.st_gid) != 0)
                (void)!chown(s.content.constData(), uid_t(-1), s.targetInfo.st_gid);
        }
    }
    // After chown, which may clear the set-id bits.
    if (chmod(s.content.constData(), s.mode) != 0)
        s.fail(errno);
    if (rename(s.content.constData(), s.target.constData()) != 0)
        s.fail(errno);
    s.committed = true;
    s.closeOld(true);
}

void AtomicSave::fail(const QString& reason) const
{
    throw FileError::cannotCreate(state_->path, reason);
}

void saveFile(const QString& path, const std::function<void(QIODevice&)>& write)
{
    AtomicSave save(path);
    write(save.device());
    save.commit();
}

void saveBytes(const QString& path, QByteArrayView bytes)
{
    saveFile(path, [&](QIODevice& device) { device.write(bytes.data(), bytes.size()); });
}

QString systemReason(int code)
{
    return qt_error_string(code);
}

} // namespace korvant
