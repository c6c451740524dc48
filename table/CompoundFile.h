// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace korvant {

// The workbook stream of a compound file held in memory ("Workbook" or
// "Book", in any case). A file cut short is read as far as it goes. Throws
// the workbook error naming path: damaged, encrypted (a password-protected
// Office Open XML package is a compound file too), or no workbook inside.
QByteArray readWorkbookStream(const QByteArray& file, const QString& path);

} // namespace korvant
