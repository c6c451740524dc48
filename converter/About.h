// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/AboutBox.h"

namespace korvant::converter {

// The converter's About box (its picture is registered on the way).
AboutDesign aboutDesign();

} // namespace korvant::converter
