// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace korvant {

// Cannot read workbook "PATH". <reason> (a FormatError).
[[noreturn]] void throwWorkbookError(const QString& path, const QString& reason);

} // namespace korvant
