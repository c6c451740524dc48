// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace korvant {

// The suite's ANSI code page, from our own table so that no conversion
// library decides it. Byte 0x98, unassigned, maps to U+0098 and back, so
// every byte survives a read and a write.
QString decodeWindows1251(QByteArrayView bytes);
// The same into room for bytes.size() units.
void decodeWindows1251(QByteArrayView bytes, char16_t* out);

// Appends the text in Windows-1251; false (out then holds a partial
// result) when a character does not fit.
bool appendWindows1251(QStringView text, QByteArray& out);

} // namespace korvant
