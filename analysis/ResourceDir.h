// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace korvant {

// The folder of the program's language files or help pages ("Languages",
// "Help"): beside the program in the build tree, share/korvant/<folder> once
// installed. When none exists, the folder beside the program, so a message
// names the place where the files were expected.
QString resourceDir(const QString& folder);

// The same lookup for a program that lives in programDir; installedDataDir is
// the share/korvant folder the build was configured to install into.
QString resourceDir(const QString& folder, const QString& programDir,
                    const QString& installedDataDir);

} // namespace korvant
