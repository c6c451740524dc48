// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace korvant {

// File names as the system holds them: bytes, mostly UTF-8, but a name from an
// old archive or another system may hold bytes that are no UTF-8 at all
// ("caf\xE9.ksdb"). Qt turns such a byte into U+FFFD and the file can no longer
// be found; here each one is kept as the lone low surrogate U+DC00 + byte, which
// no well-formed text holds, so the name comes back as the very same bytes.

// The name of `bytes`: well-formed UTF-8 decoded as usual, every other byte kept.
QString fileNameFromBytes(QByteArrayView bytes);
// The bytes of `name`: the kept bytes as they were, the rest in UTF-8.
QByteArray fileNameBytes(QStringView name);

// A program's arguments after its name, each read as a file name would be, so
// that a name given on the command line finds its file whatever bytes it holds.
QStringList argumentsOf(int argc, const char* const* argv);

// `text` for a person to read: every kept byte as \xHH ("caf\xE9.ksdb").
QString readableNames(const QString& text);

} // namespace korvant
