// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/AboutBox.h"

namespace korvant::sketch {

// Sketchwell's About box: its picture at its own size.
AboutDesign aboutDesign();

} // namespace korvant::sketch
