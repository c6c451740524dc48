// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/FileBytes.h"

#include "platform/core/AtomicSave.h"

namespace korvant::textfile {

// Supplies the size error and the parallel read for loading a file whole. The team fills separate
// stretches of one buffer, then the calling thread goes through the results in file order and
// either throws or adds up the bytes.
FileError tooLarge(const QString& path)
{
    return FileError::cannotOpen(path, QStringLiteral("The file is larger than 4 GB"));
}

qsizetype readInParts(int fd, char* into, std::int64_t offset, qsizetype size, qsizetype part,
                      ParallelTeam& team, const QString& path)
{
    // Rounds up: 10 bytes in parts of 4 make 3 parts, the last of 2.
    const std::size_t parts = std::size_t((size + part - 1) / part);
    std::vector<qsizetype> got(parts, 0);
    std::vector<int> errors(parts, 0);
    team.run(parts, [&](std::size_t k) {
        const qsizetype begin = qsizetype(k) * part;
        const qsizetype length = std::min(part, size - begin);
        qsizetype have = 0;
        while (have < length) {
            // pread takes its own offset, so the threads share fd without moving a common
            // position.
            const ssize_t n = ::pread(fd, into + begin + have, std::size_t(length - have),
                                      off_t(offset + begin + have));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                errors[k] = errno;
                break;
            }
            if (n == 0)
                break;
            have += n;
        }
        got[k] = have;
    });
    qsizetype total = 0;
    for (std::size_t k = 0; k < parts; ++k) {
        if (errors[k] != 0)
            throw FileError::cannotOpen(path, systemReason(errors[k]));
        total += got[k];
        // Bytes after a short part would leave a gap, so they are not counted, nor are later
        // errors raised.
        if (got[k] < std::min(part, size - qsizetype(k) * part))
            break;
    }
    return total;
}

} // namespace korvant::textfile
