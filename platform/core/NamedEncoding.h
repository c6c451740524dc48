// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace korvant {

// Bytes decoded in the encoding of that name, for a user who knows better
// than the guess: any name Qt's converters know, else any the C library's
// iconv knows. A byte sequence the encoding does not hold becomes U+FFFD.
// None for a name neither knows.
std::optional<QString> decodeNamed(QByteArrayView bytes, const QByteArray& name);

} // namespace korvant
