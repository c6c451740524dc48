// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/AboutBox.h"

namespace korvant::analysis {

// The analysis program's About box, in its window font; the language files
// replace its caption and credit lines.
AboutDesign aboutDesign();

} // namespace korvant::analysis
