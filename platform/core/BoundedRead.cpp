// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/BoundedRead.h"

#include "platform/core/Errors.h"

#include <QFileDevice>
#include <algorithm>
#include <new>

namespace korvant {

QByteArray readUpTo(QFileDevice& file, qint64 limit, const QString& path)
{
    constexpr qint64 Step = 1024 * 1024;
    QByteArray bytes;
    try {
        while (bytes.size() <= limit) {
            const qint64 had = bytes.size();
            // Asks for one byte past the limit, which tells a full file from one too long: with a
            // limit of 10 and 10 bytes held, 1 more is wanted.
            const qint64 want = std::min(Step, limit + 1 - had);
            // Grows by half again each time it runs out, like an append.
            bytes.resize(had + want);
            const qint64 got = file.read(bytes.data() + had, want);
            // A negative result with no error set counts as the end, and the bytes already held
            // are returned.
            if (got < 0 && file.error() != QFileDevice::NoError)
                throw FileError::cannotOpen(path, file.errorString());
            // Drops the room the read left unfilled; a short read only leads to another round.
            bytes.resize(had + std::max<qint64>(got, 0));
            if (got <= 0)
                break;
        }
    } catch (const std::bad_alloc&) {
        throw FileError::outOfMemory(path, QStringLiteral("reading"));
    }
    return bytes;
}

} // namespace korvant
