// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/ProgramCommand.h"

#include <QTextStream>

namespace korvant {

// The batch form of "Save to file": opens the project as "Open project" would,
// replays it at once in a window of the designed size that is never shown on
// a screen, and writes the three pictures under the command's name. Needs the
// application object. Returns the exit status: 0, or 1 after one line naming
// the file and the reason on `errors`.
int savePicturesFromProject(const ProgramCommand& command, QTextStream& errors);

} // namespace korvant
