// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;

namespace korvant {

// One file saved so that a failure leaves the old file as it was.
//
// The content goes to a hidden temporary beside the target, which takes the
// target's place on commit() with the target's mode (and owner, where the
// system lets us). A symbolic link is followed: the file it names is
// replaced and the link stays. A device or a FIFO is written directly and
// never replaced. A target the user may not write is refused up front.
// Until commit() succeeds, the destructor removes every temporary; a save
// also clears the temporaries that an earlier, killed save of the same
// target left behind.
//
// Write either through device() (or seekableDevice()) or, for a library that
// writes a file by name, into fileName(); not both. Every failure throws FileError
// (Cannot create file "PATH". <the system's reason>).
class AtomicSave
{
public:
    explicit AtomicSave(const QString& path);
    ~AtomicSave();
    AtomicSave(const AtomicSave&) = delete;
    AtomicSave& operator=(const AtomicSave&) = delete;

    // The path as the caller gave it (used in error texts).
    QString path() const;

    // Buffered; write errors are kept by the device and thrown by commit().
    QIODevice& device();
    // The same, for a writer that goes back to fill in a header: for a
    // device target the content waits in a temporary file until commit().
    QIODevice& seekableDevice();
    // A file that does not exist yet; what the caller puts there is saved.
    QString fileName();
    // One more temporary file of the same target for the writer's own use,
    // removed with the save whether it succeeds or not.
    QString scratchFileName();

    // Puts the content in place.
    void commit();
    // Throws the file error for this target with `reason`; the destructor
    // then removes the temporaries.
    [[noreturn]] void fail(const QString& reason) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The file at `path` holds what `write` puts into the device, or stays as it
// was when `write` or the save throws.
void saveFile(const QString& path, const std::function<void(QIODevice&)>& write);
void saveBytes(const QString& path, QByteArrayView bytes);

// The system's text for an errno value ("No space left on device").
QString systemReason(int code);

} // namespace korvant
