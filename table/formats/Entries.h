// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/formats/FileFormat.h"

// One function a format, each in a file of its own; FormatTable lists them.

namespace korvant::formats {

FileFormat xls();
FileFormat xlsx();
FileFormat xlsb();
FileFormat ods();
FileFormat ksdb();
FileFormat textColumn();
FileFormat csv();
FileFormat project();

// The content test of every text format: Possible when the bytes are text.
ContentMatch textContent(const FileHead& head);
// A decoded text as UTF-8 with its byte-order mark, which the line readers
// take as UTF-8 and nothing else.
QByteArray markedUtf8(const QString& text);

} // namespace korvant::formats
