// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;

namespace korvant {

// Writes a compound file (version 3, 512-byte sectors) that holds one
// stream. The stream's bytes are appended as they come and take the first
// sectors; the directory and the allocation tables follow at the end, and
// the header is written last.
class CompoundFileWriter
{
public:
    explicit CompoundFileWriter(QIODevice& device);

    bool append(const QByteArray& bytes);
    // Names the stream and writes the tables; false on a write error.
    bool finish(const QString& streamName);

private:
    QIODevice& device_;
    std::int64_t streamSize_ = 0;
    bool ok_ = true;
};

} // namespace korvant
