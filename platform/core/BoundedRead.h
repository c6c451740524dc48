// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;

namespace korvant {

// The bytes of an opened file from where it stands to its end, at most
// `limit` of them: a file with more gives limit + 1 bytes, for the caller to
// refuse. Pipes and devices tell no size, so the bytes come in steps and an
// endless one stops at the limit. A failing read and running out of memory
// are FileErrors that name `path`.
QByteArray readUpTo(QFileDevice& file, qint64 limit, const QString& path);

} // namespace korvant
