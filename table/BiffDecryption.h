// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace korvant {

// A BIFF8 workbook stream whose FILEPASS record encrypts it with RC4, of the
// plain or the CryptoAPI kind, under the password spreadsheet programs use
// for a file that is only protected against writing ("VelvetSweatshop"),
// and which they open without asking: the stream decrypted, its FILEPASS
// record left in place. None for a stream without FILEPASS, for another
// password and for another kind of encryption.
std::optional<QByteArray> decryptWithDefaultPassword(QByteArrayView stream);

} // namespace korvant
