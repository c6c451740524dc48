// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/ProgramCommand.h"

namespace korvant {

// The batch form of "Save to file": opens the project as "Open project" would,
// replays it at once in a window of the designed size that is never shown on
// a screen, and writes the three pictures under the command's name. Needs the
// application object. Throws an Error of one line that names the file and
// the reason.
void savePicturesFromProject(const ProgramCommand& command);

} // namespace korvant
